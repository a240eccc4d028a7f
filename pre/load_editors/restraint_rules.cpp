/*
 * Ties the commands of the boundary-condition window to the conditions that enable them: a command
 * id is looked up in one fixed table, and the rule found there is then checked against the model
 * and the selection.
 */
#include "pre/load_editors/restraint_rules.h"

#include "pre/load_editors/restraint_commands.h"

namespace kx::pre::conditions {

std::span<const RestraintCommand> restraintCommands()
{
    using R = RestraintRule;
    static constexpr RestraintCommand rows[] = {
        {prsc::SurfaceX, R::RestrainableSegment},
        {prsc::SurfaceY, R::RestrainableSegment},
        {prsc::SurfaceXY, R::RestrainableSegment},
        {prsc::PointX, R::UnpinnedKeyPoint},
        {prsc::PointY, R::UnpinnedKeyPoint},
        {prsc::PointXY, R::UnpinnedKeyPoint},
        {prsc::Pin, R::BeamSegment},
        {prsc::Release, R::Releasable},
        {prsc::Auto, R::Always},
    };
    // The span points at static storage, so it stays valid after the return.
    return rows;
}

const RestraintRule &restraintRuleOf(int id)
{
    return ruleOf(restraintCommands(), id);
}

bool restraintRuleHolds(RestraintRule rule, const RestraintFacts &f)
{
    switch (rule) {
    case RestraintRule::RestrainableSegment:
        return hasRestrainableSegment(f.model, f.selection, f.ctrlShift);
    case RestraintRule::UnpinnedKeyPoint:
        return hasUnpinnedKeyPoint(f.model, f.selection);
    case RestraintRule::BeamSegment:
        return chosenBeams(f.model, f.selection).any();
    case RestraintRule::Releasable:
        return canRelease(f.model, f.selection, f.ctrlShift);
    case RestraintRule::Always:
        return true;
    }
    // Reached only by a value outside the enumerators, which counts as a rule not met.
    return false;
}

} // namespace kx::pre::conditions
