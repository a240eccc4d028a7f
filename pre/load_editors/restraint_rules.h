#pragma once
// The boundary-condition window's commands and the named rules that enable them, apart from the
// window: the window asks its table which rule a command follows and gives the facts.

#include "library/utilities/command_state.h"
#include "model/model_data.h"

#include <optional>
#include <span>
#include <vector>

namespace kx::pre {

namespace prsc {
constexpr int Release = 2500;
constexpr int SurfaceX = 2502;
constexpr int SurfaceY = 2503;
constexpr int SurfaceXY = 2504;
constexpr int Escape = 2505;
constexpr int PointX = 2507;
constexpr int PointY = 2508;
constexpr int PointXY = 2509;
constexpr int Pin = 2513;
constexpr int Auto = 2516;
} // namespace prsc

namespace conditions {

enum class RestraintRule {
    RestrainableSegment, // a chosen segment may take a surface restraint
    UnpinnedKeyPoint,    // a chosen key point is no pinned beam end
    BeamSegment,         // a chosen segment is a beam
    Releasable,          // something chosen carries a restraint or a pin
    Always,
};

// What the rules look at.
struct RestraintFacts
{
    const model::ModelData &model;
    const std::vector<model::ObjRef> &selection;
    bool ctrlShift = false; // Ctrl and Shift held: inner segments count as well
};

using RestraintCommand = CommandRule<RestraintRule>;

// The window's popup, in menu order (a separator after each group of three directions).
std::span<const RestraintCommand> restraintCommands();
// The rule of command `id`; a failed check for an id the window does not have.
const RestraintRule &restraintRuleOf(int id);
bool restraintRuleHolds(RestraintRule rule, const RestraintFacts &facts);

} // namespace conditions
} // namespace kx::pre
