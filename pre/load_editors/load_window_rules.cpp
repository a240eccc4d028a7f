#include "pre/load_editors/load_window_rules.h"

#include "pre/core/geometry_ops/lookups.h"
#include "pre/load_editors/load_commands.h"

#include <algorithm>

namespace kx::pre::loadwnd {

State nextState(State s, Event e)
{
    switch (e) {
    case Event::PickReset:
        return s == State::SamplingPoints ? s : State::Idle;
    case Event::DialogOpened:
        return State::SamplingPoints;
    case Event::DialogClosed:
        return s == State::SamplingPoints ? State::AfterSampling : s;
    }
    return s;
}

MenuFacts menuFacts(const model::ModelData &d, const std::vector<model::ObjRef> &sel, State state)
{
    MenuFacts f;
    f.state = state;
    if (sel.size() != 1)
        return f;
    const model::ObjRef &o = sel[0];
    if (o.kind == model::kObjKeyPoint) {
        f.keyPoint = o.index;
        f.keyPointLoaded = loadcmd::loadOn(d, o) != nullptr;
    } else if (o.kind == model::kObjSegment && o.index >= 0 && o.index < d.segmentCount) {
        f.segment = o.index;
        f.segmentLoaded = loadcmd::segmentHasLoad(d, o.index);
        f.segmentArbitrary = FindArbitraryLoad(d, o.index) >= 0;
    }
    f.arbitraryLoadFits = loadcmd::arbitraryLoadFits(d);
    return f;
}

namespace {

struct CommandRule
{
    int id;
    bool (*enabled)(const MenuFacts &);
};

// Every command of the load window in menu order.
constexpr CommandRule kRules[] = {
    {PointLoad, [](const MenuFacts &f) { return f.keyPoint >= 0; }},
    {LinearLoad, [](const MenuFacts &f) { return f.segment >= 0; }},
    // A segment's own arbitrary load can always be edited; a new one must fit.
    {ArbitraryLoad,
     [](const MenuFacts &f) {
         return f.segment >= 0 && (f.segmentArbitrary || f.arbitraryLoadFits);
     }},
    // Unloading the segment the closed dialog worked on.
    {Unload,
     [](const MenuFacts &f) {
         return f.state == State::AfterSampling && f.segment >= 0 && f.segmentLoaded;
     }},
    {DeletePointLoad, [](const MenuFacts &f) { return f.keyPoint >= 0 && f.keyPointLoaded; }},
    {DeleteSegmentLoad, [](const MenuFacts &f) { return f.segment >= 0; }},
};

} // namespace

bool isEnabled(int id, const MenuFacts &f)
{
    const auto r = std::find_if(std::begin(kRules), std::end(kRules),
                                [id](const CommandRule &c) { return c.id == id; });
    return r != std::end(kRules) && r->enabled(f);
}

} // namespace kx::pre::loadwnd
