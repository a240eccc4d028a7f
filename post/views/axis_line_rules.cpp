#include "post/views/axis_line_rules.h"
#include "post/views/window_command_ids.h"

#include <algorithm>

namespace kx::post {

namespace {

// One row a member kind: its command, the colour of its axis and what it needs.
struct AxisKindRule
{
    int kind;
    int command;
    int entry;
    bool (*offered)(const AxisLineFacts &);
};

constexpr int kChosenBeamEntry = 28, kUnchosenBeamEntry = 48;

constexpr AxisKindRule kKinds[] = {
    {kMemberWire, cmd::WireMembers, 29, [](const AxisLineFacts &f) { return f.wires > 0; }},
    {kMemberBeam, cmd::BeamMembers, kChosenBeamEntry,
     [](const AxisLineFacts &f) { return f.beams > 0; }},
    {kMemberContact, cmd::ContactMembers, 27,
     [](const AxisLineFacts &f) { return f.contactElements > 0 && f.contactChains; }},
    // A band is picked from the solid elements, which every model has.
    {kMemberBand, cmd::BandMembers, kChosenBeamEntry, [](const AxisLineFacts &) { return true; }},
};

const AxisKindRule *ruleOf(int kind)
{
    const auto *it = std::find_if(std::begin(kKinds), std::end(kKinds),
                                  [&](const AxisKindRule &r) { return r.kind == kind; });
    return it == std::end(kKinds) ? nullptr : it;
}

} // namespace

AxisLineFacts axisLineFacts(const PostModel &m, bool loaded)
{
    return {
        loaded, m.mode, m.wireCount, m.beamCount, contactElementCount(m), !m.chainsAsRead.empty()};
}

bool axisKindAvailable(int kind, const AxisLineFacts &f)
{
    const AxisKindRule *r = ruleOf(kind);
    return r && f.loaded && f.mode == ResultMode::Stress && r->offered(f);
}

int axisKindOfCommand(int id)
{
    for (const AxisKindRule &r : kKinds)
        if (r.command == id)
            return r.kind;
    return 0;
}

int axisMemberEntry(int kind, bool chosen)
{
    // Beams (and a band turned into one) are drawn by whether they are chosen.
    const AxisKindRule *r = ruleOf(kind);
    if (r && kind != kMemberBeam && kind != kMemberBand)
        return r->entry;
    return chosen ? kChosenBeamEntry : kUnchosenBeamEntry;
}

std::optional<std::pair<std::size_t, std::size_t>> extremeLabelPoints(const AxisCurve &c)
{
    if (c.points.size() < 3)
        return std::nullopt;
    // Between the first and the last point: an open chain's axis ends, a ring's first key point
    // and its last record, a closed band's first sample twice.
    const std::size_t first = 1, end = c.points.size() - 1;
    std::size_t hi = first, lo = first;
    for (std::size_t i = first; i < end; ++i) {
        if (c.points[i].value > c.points[hi].value)
            hi = i;
        if (c.points[i].value < c.points[lo].value)
            lo = i;
    }
    return std::pair{hi, lo};
}

} // namespace kx::post
