#pragma once
// The division window's commands and the named rules that enable them, apart from the window:
// the window asks its table which rule a command follows and gives the facts.

#include "library/utilities/command_state.h"

#include <cstddef>
#include <optional>
#include <span>

namespace kx::mesh {

namespace divcmd {
constexpr int SetCount = 2602;
constexpr int OverallLevel = 2615;
} // namespace divcmd

enum class DivisionRule {
    LabelsChosen, // a count is set for chosen segments only
    OneStep,      // the whole model's level changes counts that every construction step shares
};

// What the rules look at.
struct DivisionFacts
{
    std::size_t chosenLabels = 0;
    int stepCount = 1;
};

using DivisionCommand = CommandRule<DivisionRule>;

// The window's popup, in menu order.
std::span<const DivisionCommand> divisionCommands();
// The rule of command `id`; a failed check for an id the window does not have.
const DivisionRule &divisionRuleOf(int id);
bool divisionRuleHolds(DivisionRule rule, const DivisionFacts &facts);

} // namespace kx::mesh
