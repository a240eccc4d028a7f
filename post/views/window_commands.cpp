#include "post/views/window_commands.h"

#include "post/core/frame_commands.h"
#include "post/views/axis_band.h"
#include "post/views/axis_lines.h"
#include "post/views/section_input.h"
#include "post/views/section_sampling.h"
#include "post/views/value_selection.h"
#include "post/views/window_rules.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>

namespace kx::post {

namespace {

using E = WndEnable;
using C = WndCheck;

// Every window: magnification, arrow settings, mesh colours.
constexpr WindowCommandRow kEveryWindow[] = {
    {115, E::Loaded},
    {147, E::Loaded},
    {419, E::Always},
};

constexpr std::array<WindowCommandRow, 7> components()
{
    std::array<WindowCommandRow, 7> rows{};
    for (int c = 0; c < 7; ++c)
        rows[std::size_t(c)] = {132 + c, E::Component, C::Current, c};
    return rows;
}

constexpr WindowCommandRow kHenkei[] = {
    {131, E::Loaded},
    {2500, E::Loaded},
    {148, E::Loaded, C::Toggle},
    {402, E::Loaded},
};

constexpr WindowCommandRow kOhryoku[] = {
    {131, E::Loaded},
};

constexpr auto kComponents = components();

// The contour and colour map windows: components, levels, legend, and their own command.
template <std::size_t N>
constexpr auto componentWindow(int levels, int legend, WindowCommandRow own)
{
    std::array<WindowCommandRow, N> rows{};
    std::size_t n = 0;
    for (const WindowCommandRow &r : kComponents)
        rows[n++] = r;
    rows[n++] = {levels, E::Solids};
    rows[n++] = {legend, E::Solids, C::Toggle};
    rows[n++] = own;
    return rows;
}

constexpr auto kConter = componentWindow<10>(1700, 1701, {4520, E::Loaded});
constexpr auto kColor = componentWindow<10>(1302, 1303, {4524, E::Always});

constexpr WindowCommandRow kDanmen[] = {
    {131, E::HasValues},
    {132, E::Component, C::Current, 0},
    {133, E::Component, C::Current, 1},
    {134, E::Component, C::Current, 2},
    {135, E::Component, C::Current, 3},
    {136, E::Component, C::Current, 4},
    {137, E::Component, C::Current, 5},
    {2101, E::Regions, C::Kind, int(SectionKind::Horizontal)},
    {2100, E::Regions, C::Kind, int(SectionKind::Vertical)},
    {2102, E::Regions, C::Kind, int(SectionKind::Inclined)},
    {2106, E::Busy},
    {2105, E::Busy},
    {2103, E::Loaded},
    {139, E::Solids, C::Current, kSectionUx},
    {140, E::Solids, C::Current, kSectionUy},
    {141, E::HasValues},
    {2107, E::HasValues},
    {3708, E::HasValues},
    {3707, E::HasValues},
};

constexpr WindowCommandRow kLCurve[] = {
    {131, E::Loaded},
    {427, E::Busy},
    {426, E::Loaded},
    {402, E::Loaded},
    {2107, E::HasValues},
    {3708, E::HasValues},
    {3707, E::HasValues},
    {2900, E::Available, C::Kind, kMemberWire},
    {2901, E::Available, C::Kind, kMemberBeam},
    {2902, E::Available, C::Kind, kMemberContact},
    {2903, E::Available, C::Kind, kMemberBand},
    {3204, E::Always, C::Toggle},
    {878, E::KindIs, C::None, kMemberBeam},
    {879, E::KindIs, C::None, kMemberBeam},
    {2904, E::KindIs, C::None, kMemberBeam},
};

constexpr WindowCommandRow kValue[] = {
    {402, E::Loaded},
    {kPickDisplacement, E::Loaded, C::Current, kPickDisplacement},
    {kPickGauss, E::Solids, C::Current, kPickGauss},
    {kPickWire, E::Wires, C::Current, kPickWire},
    {kPickBeam, E::Beams, C::Current, kPickBeam},
    {3710, E::Nodes},
    {3705, E::Loaded},
    {3706, E::Loaded},
    {3708, E::HasValues},
    {3707, E::Loaded},
};

constexpr WindowCommandRow kCondition[] = {
    {421, E::Regions, C::Current, RegionSelection::ByMaterial},
    {422, E::Regions, C::Current, RegionSelection::ByRegion},
    {425, E::Busy},
    {427, E::Busy},
    {426, E::Loaded},
    {402, E::Loaded},
};

std::span<const WindowCommandRow> ownRows(int window)
{
    switch (window) {
    case WndHenkei:
        return kHenkei;
    case WndOhryoku:
        return kOhryoku;
    case WndConter:
        return kConter;
    case WndColor:
        return kColor;
    case WndDanmen:
        return kDanmen;
    case WndLCurve:
        return kLCurve;
    case WndValue:
        return kValue;
    case WndCondition:
        return kCondition;
    default:
        return {};
    }
}

bool componentExists(int component, const WindowFacts &f)
{
    // No zz strain in a plane analysis; the seventh needs the Gauss-point results.
    if (component == 3)
        return f.mode == ResultMode::Stress || !f.planeAnalysis;
    if (component == 6)
        return f.gaussResults;
    return true;
}

bool enabled(const WindowCommandRow &r, const WindowFacts &f)
{
    switch (r.enable) {
    case E::Always:
        return true;
    case E::Loaded:
        return f.loaded;
    case E::Solids:
        return f.loaded && f.solids;
    case E::Regions:
        return f.loaded && f.solids && f.materials;
    case E::Component:
        return f.loaded && f.solids && componentExists(r.arg, f);
    case E::Busy:
        return f.busy;
    case E::HasValues:
        return f.hasValues;
    case E::Available:
        return std::find(f.available.begin(), f.available.end(), r.arg) != f.available.end();
    case E::Nodes:
        return f.loaded && f.nodes;
    case E::Wires:
        return f.loaded && f.mode == ResultMode::Stress && f.wires;
    case E::Beams:
        return f.loaded && f.mode == ResultMode::Stress && f.beams;
    case E::KindIs:
        return f.kind == r.arg;
    }
    return false;
}

} // namespace

WindowFacts modelWindowFacts(const PostModel &model, bool loaded)
{
    WindowFacts f;
    f.loaded = loaded;
    f.mode = model.mode;
    f.planeAnalysis = std::abs(model.analysisType) < 3;
    f.gaussResults = !model.gauss.empty();
    f.solids = model.continuumCount > 0;
    f.materials = model.materialCount > 0;
    f.nodes = model.nodeCount > 0;
    f.wires = model.wireCount > 0;
    f.beams = model.beamCount > 0;
    return f;
}

CommandState evaluateWindowCommand(int window, int id, const WindowFacts &f)
{
    const WindowCommandRow *row = nullptr;
    const std::array<std::span<const WindowCommandRow>, 2> tables = {ownRows(window), kEveryWindow};
    for (std::span<const WindowCommandRow> rows : tables)
        for (const WindowCommandRow &r : rows)
            if (!row && r.id == id)
                row = &r;
    if (!row)
        return CommandState::absent();
    CommandState s;
    s.enabled = enabled(*row, f);
    s.checkable = row->check != C::None;
    switch (row->check) {
    case C::None:
        break;
    case C::Toggle:
        s.checked = f.toggled;
        break;
    case C::Current:
        s.checked = f.current == row->arg;
        break;
    case C::Kind:
        s.checked = f.kind == row->arg;
        break;
    }
    return s;
}

} // namespace kx::post
