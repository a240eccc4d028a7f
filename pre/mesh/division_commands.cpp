/*
 * Ties each command of the division window to a named rule and decides from the given facts
 * whether that rule holds.
 */
#include "pre/mesh/division_commands.h"

namespace kx::mesh {

std::span<const DivisionCommand> divisionCommands()
{
    // Static, because the returned span points into this array after the call ends.
    static constexpr DivisionCommand rows[] = {
        {divcmd::SetCount, DivisionRule::LabelsChosen},
        {divcmd::OverallLevel, DivisionRule::OneStep},
    };
    return rows;
}

const DivisionRule &divisionRuleOf(int id)
{
    return ruleOf(divisionCommands(), id);
}

bool divisionRuleHolds(DivisionRule rule, const DivisionFacts &facts)
{
    switch (rule) {
    case DivisionRule::LabelsChosen:
        return facts.chosenLabels > 0;
    case DivisionRule::OneStep:
        return facts.stepCount == 1;
    }
    return false;
}

} // namespace kx::mesh
