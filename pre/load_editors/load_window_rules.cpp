/*
 * Turns the window's state, the selection and the last clicked segment into a yes or no for each
 * command. menuFacts copies what matters from the model into a plain MenuFacts, and isEnabled runs
 * the command's row of loadCommands on it. The rules see only those facts, so they must be
 * gathered again after the model, selection or state changes.
 */
#include "pre/load_editors/load_window_rules.h"

#include "pre/core/geometry_ops/lookups.h"
#include "pre/load_editors/load_commands.h"

#include <span>

namespace kx::pre::loadwnd {

State nextState(State s, Event e)
{
    switch (e) {
    case Event::PickReset:
        return s == State::SamplingPoints ? s : State::Idle;
    case Event::DialogOpened:
        return State::SamplingPoints;
    case Event::DialogClosed:
        // A close without an open dialog changes nothing; from Idle it must not lead to
        // AfterSampling, which would offer Unload.
        return s == State::SamplingPoints ? State::AfterSampling : s;
    }
    return s;
}

MenuFacts menuFacts(const model::ModelData &d, const std::vector<model::ObjRef> &sel, State state,
                    int clickedSegment)
{
    MenuFacts f;
    f.state = state;
    f.arbitraryLoadFits = loadcmd::arbitraryLoadFits(d);
    // Filled before the selection is judged, so it holds for an empty or multiple selection too.
    // An index out of range leaves -1 and false.
    if (clickedSegment >= 0 && clickedSegment < d.segmentCount) {
        f.clickedSegment = clickedSegment;
        f.clickedSegmentLoaded = loadcmd::segmentHasLoad(d, clickedSegment);
    }
    if (sel.size() != 1)
        return f;
    const model::ObjRef &o = sel[0];
    if (o.kind == model::kObjKeyPoint) {
        f.keyPoint = o.index;
    } else if (o.kind == model::kObjSegment && o.index >= 0 && o.index < d.segmentCount) {
        f.segment = o.index;
    }
    return f;
}

std::span<const LoadCommand> loadCommands()
{
    // Every command of the load window in menu order.
    static constexpr LoadCommand rows[] = {
        {PointLoad, [](const MenuFacts &f) { return f.keyPoint >= 0; }},
        {LinearLoad, [](const MenuFacts &f) { return f.segment >= 0; }},
        // The command itself refuses a segment that cannot take one.
        {ArbitraryLoad, [](const MenuFacts &f) { return f.arbitraryLoadFits; }},
        // Unloading the segment the closed dialog worked on.
        {Unload,
         [](const MenuFacts &f) {
             return f.state == State::AfterSampling && f.clickedSegmentLoaded;
         }},
        // The deletions tell what they cannot delete.
        {DeletePointLoad, [](const MenuFacts &) { return true; }},
        {DeleteSegmentLoad, [](const MenuFacts &) { return true; }},
    };
    return rows;
}

bool isEnabled(int id, const MenuFacts &f)
{
    return ruleOf(loadCommands(), id)(f);
}

} // namespace kx::pre::loadwnd
