/*
 * Decides which menu commands a result window has and whether each is enabled, checkable and
 * checked. The rules are constant tables of rows, one table per window plus one common to them
 * all; a row pairs a command id with an enable rule, a check rule and one number that both rules
 * may read. The state comes in as a WindowFacts: modelWindowFacts fills the part that depends on
 * the model, and the caller adds what the window itself knows. evaluateWindowCommand then finds
 * the row and applies its two rules to those facts, while windowCommandIds gathers the ids of the
 * same tables.
 */
#include "post/views/window_commands.h"

#include "post/core/frame_commands.h"
#include "post/views/axis_band.h"
#include "post/views/axis_lines.h"
#include "post/views/section_input.h"
#include "post/views/section_sampling.h"
#include "post/views/value_selection.h"
#include "post/views/window_command_ids.h"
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
    {cmd::Magnification, E::Loaded},
    {cmd::ArrowSettings, E::Loaded},
    {cmd::MeshColours, E::Always},
};

// Each row carries its component number as the argument, which serves both the existence test and
// the check mark: c = 3 gives id 132 + 3 = 135 with argument 3.
constexpr std::array<WindowCommandRow, 7> components()
{
    std::array<WindowCommandRow, 7> rows{};
    for (int c = 0; c < 7; ++c)
        rows[std::size_t(c)] = {cmd::component(c), E::Component, C::Current, c};
    return rows;
}

constexpr WindowCommandRow kHenkei[] = {
    {cmd::DisplayScale, E::Loaded},
    {cmd::ScaleMode, E::Loaded},
    {cmd::Vectors, E::Loaded, C::Toggle},
    {cmd::DisplayOptions, E::Loaded},
};

constexpr WindowCommandRow kOhryoku[] = {
    {cmd::DisplayScale, E::Loaded},
};

constexpr auto kComponents = components();

// The contour and colour map windows: components, levels, legend, and their own command. The
// legend's switch is always there: without solid elements it only keeps the choice.
template <std::size_t N>
constexpr auto componentWindow(WindowCommandRow levels, int legend, WindowCommandRow own)
{
    // N must equal the seven component rows plus the three passed in, hence 10 at both uses. A
    // smaller N fails to compile, since the constant evaluation would write past the array; a
    // larger one would leave blank rows at the end that windowCommandIds would also collect.
    std::array<WindowCommandRow, N> rows{};
    std::size_t n = 0;
    for (const WindowCommandRow &r : kComponents)
        rows[n++] = r;
    rows[n++] = levels;
    rows[n++] = {legend, E::Always, C::Toggle};
    rows[n++] = own;
    return rows;
}

constexpr auto kConter = componentWindow<10>({cmd::ContourLevels, E::Solids}, cmd::ContourLegend,
                                             {cmd::DeleteTags, E::Loaded});
// The colour map's levels also need materials; its scheme, a model with solid elements.
constexpr auto kColor = componentWindow<10>({cmd::ColourLevels, E::Regions}, cmd::ColourLegend,
                                            {cmd::ColourScheme, E::Solids});

// The display scale is offered before a section exists: it then says to lay one first.
constexpr WindowCommandRow kDanmen[] = {
    {cmd::DisplayScale, E::Loaded},
    {cmd::component(0), E::Component, C::Current, 0},
    {cmd::component(1), E::Component, C::Current, 1},
    {cmd::component(2), E::Component, C::Current, 2},
    {cmd::component(3), E::Component, C::Current, 3},
    {cmd::component(4), E::Component, C::Current, 4},
    {cmd::component(5), E::Component, C::Current, 5},
    {cmd::HorizontalSection, E::Regions, C::Kind, int(SectionKind::Horizontal)},
    {cmd::VerticalSection, E::Regions, C::Kind, int(SectionKind::Vertical)},
    {cmd::InclinedSection, E::Regions, C::Kind, int(SectionKind::Inclined)},
    {cmd::SectionByValues, E::Busy},
    {cmd::SectionPointHere, E::Busy},
    {cmd::AbortSection, E::Loaded},
    {cmd::SectionUx, E::Solids, C::Current, kSectionUx},
    {cmd::SectionUy, E::Solids, C::Current, kSectionUy},
    {cmd::GraphMaximum, E::HasValues},
};

// The member kind rows use their argument twice: it must be among the available kinds to enable
// the item, and equal the current kind to check it. In the last three rows it only enables, so
// those items work for beams alone and carry no check mark.
constexpr WindowCommandRow kLCurve[] = {
    {cmd::DisplayScale, E::Loaded},
    {cmd::Decide, E::Always},
    {cmd::Abort, E::Loaded},
    {cmd::DisplayOptions, E::Loaded},
    {cmd::WireMembers, E::Available, C::Kind, kMemberWire},
    {cmd::BeamMembers, E::Available, C::Kind, kMemberBeam},
    {cmd::ContactMembers, E::Available, C::Kind, kMemberContact},
    {cmd::BandMembers, E::Available, C::Kind, kMemberBand},
    {cmd::ReverseSide, E::Always, C::Toggle},
    {cmd::InvertBeams, E::KindIs, C::None, kMemberBeam},
    {cmd::ClearBeams, E::KindIs, C::None, kMemberBeam},
    {cmd::ReverseCurves, E::KindIs, C::None, kMemberBeam},
};

// The pick rows repeat their id as the argument, so the current value in the facts must be the
// pick kind itself for its item to show as checked.
constexpr WindowCommandRow kValue[] = {
    {cmd::DisplayOptions, E::Loaded},
    {kPickDisplacement, E::Loaded, C::Current, kPickDisplacement},
    {kPickGauss, E::Solids, C::Current, kPickGauss},
    {kPickWire, E::Wires, C::Current, kPickWire},
    {kPickBeam, E::Beams, C::Current, kPickBeam},
    {cmd::NextLabel, E::Nodes},
    {cmd::SaveSelection, E::Loaded},
    {cmd::LoadSelection, E::Loaded},
    {cmd::CopyValues, E::HasValues},
    {cmd::PrintValues, E::Listable},
};

// Selecting all and deciding outside a choice end nothing: they are always offered.
constexpr WindowCommandRow kCondition[] = {
    {cmd::SelectByMaterial, E::Regions},
    {cmd::SelectByRegion, E::Regions},
    {cmd::SelectAll, E::Always},
    {cmd::Decide, E::Always},
    {cmd::Abort, E::Loaded},
    {cmd::DisplayOptions, E::Loaded},
};

// The spans point into constant tables that last as long as the program, so callers may keep them.
// An unknown window number gives an empty span, which leaves it only the common commands.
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

// Component 3 is missing only when a plane analysis shows something other than stress; component 6
// needs Gauss-point results in either mode.
bool componentExists(int component, const WindowFacts &f)
{
    // No zz strain in a plane analysis; the seventh needs the Gauss-point results.
    if (component == 3)
        return f.mode == ResultMode::Stress || !f.planeAnalysis;
    if (component == 6)
        return f.gaussResults;
    return true;
}

// Rules about the model also require it to be loaded, because the counts alone don't show that.
// Busy, HasValues, Available and KindIs look at nothing but the window's own facts, so the caller
// must keep those right when no model is loaded.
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
    case E::Listable:
        return f.loaded && !f.listWithheld;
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

// Sets only what the model can tell. The busy, value, list, available, kind, current and toggled
// facts belong to the window and must be filled in afterwards, before the commands are evaluated.
WindowFacts modelWindowFacts(const PostModel &model, bool loaded)
{
    WindowFacts f;
    f.loaded = loaded;
    f.mode = model.mode;
    // The sign of the analysis type is ignored: -2 and 2 both count as plane, -3 and 3 do not.
    f.planeAnalysis = std::abs(model.analysisType) < 3;
    f.gaussResults = !model.gauss.empty();
    f.solids = model.continuumCount > 0;
    f.materials = model.materialCount > 0;
    f.nodes = model.nodeCount > 0;
    f.wires = model.wireCount > 0;
    f.beams = model.beamCount > 0;
    return f;
}

// Ids come out in order of first appearance, the common ones first and then window by window. An
// id shared by several tables, such as DisplayScale, is listed once.
std::vector<int> windowCommandIds()
{
    std::vector<int> ids;
    const auto add = [&ids](std::span<const WindowCommandRow> rows) {
        for (const WindowCommandRow &r : rows)
            if (std::find(ids.begin(), ids.end(), r.id) == ids.end())
                ids.push_back(r.id);
    };
    add(kEveryWindow);
    for (int n = 0; n < ResultWndCount; ++n)
        add(ownRows(n));
    return ids;
}

// The window's own table is searched before the common one and the first match is kept, so a
// window can override a common command by listing the same id. An id in neither table gives the
// absent state, which is distinct from a disabled command.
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
    // The check mark doesn't depend on the enable rule, so a disabled item can still show as
    // checked.
    switch (row->check) {
    case C::None:
        break;
    // The facts hold a single toggle flag, which is enough while no table has more than one Toggle
    // row; a second one in the same window would show the same state unless the caller set the
    // flag for each id.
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
