// Invariant: numeric input asks for what the current command takes next: nothing without a
// command, a radius once a circle or a crossing circle has its centre, the target of a move or copy
// that waits for it, the axis point (with its direction) of a mirror copy, a rotation's angle once
// its centre is taken, and a point otherwise.

#include "pre/geometry_editor/numeric_input.h"

#include <string>
#include <vector>

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

#include "pre/geometry_editor/range_commands.h"
#include "pre/geometry_editor/testing/drawing.h"

namespace kx::pre::draw {
namespace {
using kx::testing_support::operator<<;

struct NumericCase
{
    std::string name;
    int command;                            // selected, or run as a range command
    std::vector<model::DevicePoint> clicks; // then clicked
    NumericInput asked;
};

class NumericInputs : public ::testing::TestWithParam<NumericCase>
{
protected:
    NumericInputs()
    {
        // Two lines, (100, 100)-(200, 100) and (100, 200)-(200, 200), the first one selected.
        testing::internal::twoLinesAndAPoint(d.model());
        d.model().takePendingChanges();
        d.controller.selectCommand(cmd::RangeSelect);
        d.editor.selection.segments = {0};
    }

    testing::Drawing d;
    RangeCommands range{d.store, d.editor, d.controller, d.view, {}};
};

TEST_P(NumericInputs, AskForWhatTheCommandTakesNext)
{
    const NumericCase &c = GetParam();
    if (c.command == cmd::None)
        d.controller.reset();
    else if (range.run(c.command).next == RangeCommands::Next::NotRange)
        d.controller.selectCommand(c.command);
    for (model::DevicePoint p : c.clicks)
        d.controller.click(p);
    EXPECT_EQ(numericInputFor(d.controller), c.asked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumericInputs,
    ::testing::Values(
        NumericCase{"NoCommand", cmd::None, {}, NumericInput::Nothing},
        NumericCase{"RangeSelection", cmd::RangeSelect, {}, NumericInput::Point},
        NumericCase{"SegmentFirstPoint", cmd::Segment, {}, NumericInput::Point},
        NumericCase{"SegmentSecondPoint", cmd::Segment, {{50, 50}}, NumericInput::Point},
        NumericCase{"CircleCentre", cmd::Circle, {}, NumericInput::Point},
        NumericCase{"CircleRadius", cmd::Circle, {{50, 50}}, NumericInput::Radius},
        NumericCase{"CrossingCircleCentre", cmd::CrossingCircle, {}, NumericInput::Point},
        NumericCase{
            "CrossingCircleRadius", cmd::CrossingCircle, {{150, 150}}, NumericInput::Radius},
        NumericCase{"MoveTarget", cmd::MoveRange, {}, NumericInput::Target},
        NumericCase{"CopyTarget", cmd::CopyRange, {}, NumericInput::Target},
        NumericCase{"MirrorAxisPoint", cmd::MirrorCopy, {}, NumericInput::MirrorAxis},
        NumericCase{"RotationCentre", cmd::RotateRange, {}, NumericInput::Point},
        NumericCase{"RotationAngle", cmd::RotateRange, {{100, 300}}, NumericInput::RotationAngle}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre::draw
