#pragma once
// The analysis-region window's commands and the named rules that enable or check them, apart from
// the window: the window asks its table which rule a command follows and gives the facts.

#include "library/utilities/command_state.h"

#include <cstddef>
#include <optional>
#include <span>

namespace kx::pre {

// Command ids of the window and of the analysis settings it gives the frame.
namespace fukcmd {
constexpr int Abort = 4201;
constexpr int StepBack = 4202;
constexpr int DeleteRegions = 4203;
constexpr int AssignMaterial = 4204;
constexpr int MethodBand = 4206;
constexpr int Select = 4208;
constexpr int Wire = 4209;
constexpr int Beam = 4210;
constexpr int CancelMembers = 4212;
constexpr int ClickInside = 4219;
constexpr int RecognizeAll = 4233;
constexpr int PhysicalModel = 4123;
constexpr int MaterialValues = 4128;
constexpr int WireSets = 4129;
constexpr int BeamSets = 4130;
constexpr int Convergence = 4138;
} // namespace fukcmd

namespace regionwnd {

// The window's interaction modes.
namespace mode {
constexpr int Band = 0;   // regions from a dragged band or picked vertices
constexpr int Select = 3; // regions and segments are selected
constexpr int Click = 4;  // a region recognised around a clicked point
} // namespace mode

enum class RegionRule {
    Always,
    RegionsChosen,
    SegmentsChosen,
    BandMode, // checked in its mode before the first vertex
    SelectMode,
    ClickMode,
    WireSetsExist,
    BeamSetsExist,
};

// What the rules look at.
struct RegionFacts
{
    int mode = mode::Select;
    std::size_t vertices = 0;
    std::size_t chosenRegions = 0;
    std::size_t chosenSegments = 0;
    int wireSets = 0;
    int beamSets = 0;
};

using RegionCommand = CommandRule<RegionRule>;

// The window's commands in menu order, then the analysis settings it gives the frame.
std::span<const RegionCommand> regionCommands();
// The rule of command `id`; a failed check for an id the window does not have.
const RegionRule &regionRuleOf(int id);
CommandState regionRuleState(RegionRule rule, const RegionFacts &facts);

} // namespace regionwnd
} // namespace kx::pre
