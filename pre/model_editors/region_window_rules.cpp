/*
 * Holds the window's command table and turns a command's rule plus the window's current facts into
 * its enabled and checked state. A caller looks up the rule by command id or walks the rows, then
 * evaluates it; nothing is kept between calls, so the state has to be asked for again when the
 * facts change.
 */
#include "pre/model_editors/region_window_rules.h"

namespace kx::pre::regionwnd {

std::span<const RegionCommand> regionCommands()
{
    using namespace fukcmd;
    using R = RegionRule;
    // Static because the returned span refers to these rows after the call has ended.
    static constexpr RegionCommand rows[] = {
        {Select, R::SelectMode},
        {MethodBand, R::BandMode},
        {ClickInside, R::ClickMode},
        {RecognizeAll, R::Always},
        {AssignMaterial, R::RegionsChosen},
        {DeleteRegions, R::RegionsChosen},
        {Wire, R::SegmentsChosen},
        {Beam, R::SegmentsChosen},
        {CancelMembers, R::SegmentsChosen},
        {StepBack, R::Always},
        {Abort, R::Always},
        {PhysicalModel, R::Always},
        {Convergence, R::Always},
        {MaterialValues, R::Always},
        {WireSets, R::WireSetsExist},
        {BeamSets, R::BeamSetsExist},
    };
    return rows;
}

const RegionRule &regionRuleOf(int id)
{
    return ruleOf(regionCommands(), id);
}

CommandState regionRuleState(RegionRule rule, const RegionFacts &f)
{
    // Mode commands stay enabled in every mode; the current mode decides only the check mark.
    const auto checkedIn = [&f](int m) {
        CommandState s;
        s.checkable = true;
        s.checked = f.mode == m;
        return s;
    };
    switch (rule) {
    case RegionRule::Always:
        return {};
    case RegionRule::RegionsChosen:
        return CommandState::enabledIf(f.chosenRegions > 0);
    case RegionRule::SegmentsChosen:
        return CommandState::enabledIf(f.chosenSegments > 0);
    case RegionRule::BandMode: {
        // Checked only while no vertex is picked yet.
        CommandState s = checkedIn(mode::Band);
        s.checked = s.checked && f.vertices == 0;
        return s;
    }
    case RegionRule::SelectMode:
        return checkedIn(mode::Select);
    case RegionRule::ClickMode:
        return checkedIn(mode::Click);
    case RegionRule::WireSetsExist:
        return CommandState::enabledIf(f.wireSets > 0);
    case RegionRule::BeamSetsExist:
        return CommandState::enabledIf(f.beamSets > 0);
    }
    // The switch names every rule and has no default, so a compiler can warn when a new one lacks
    // its case.
    return {};
}

} // namespace kx::pre::regionwnd
