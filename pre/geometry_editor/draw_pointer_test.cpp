// Invariant: in the drawing window a left press goes to a running click tool first, then to the
// range rectangle or drag of range selection, else it is a click of the current command; the
// right button opens the menu and holds nothing. Moves follow a click tool always, a range
// rectangle or drag only while it is open, and a command's sequence only while no left button
// is held. Only the left release that ends a range rectangle or drag counts as its end.

#include "pre/geometry_editor/draw_pointer.h"

#include <string>
#include <vector>

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

namespace kx::pre::draw {
namespace {
using kx::testing_support::operator<<;

using Button = DrawPointer::Button;
using Held = DrawPointer::Held;
using Press = DrawPointer::Press;
using Move = DrawPointer::Move;

constexpr PointerFacts kIdle{};
// Fields in order: rangeTool, takesPressAndRelease, sequenceOpen. The sequence is open here too,
// so a move that checked it before the click tool would answer FollowSequence and fail.
constexpr PointerFacts kClickTool{true, false, true};
// Range selection before a press has opened anything; kRangeOpen differs only in sequenceOpen,
// which decides between DragRange and Nothing for a held range.
constexpr PointerFacts kRangeSelect{false, true, false};
constexpr PointerFacts kRangeOpen{false, true, true};
constexpr PointerFacts kSequenceOpen{false, false, true};

struct PressCase
{
    std::string name;
    Button button;
    PointerFacts facts;
    Press press;
    Held held;
};

class Presses : public ::testing::TestWithParam<PressCase>
{
};

// Runs one press on a new DrawPointer per case, so Held::Nothing in the table means the press left
// the initial value alone.
TEST_P(Presses, GoToTheToolThatTakesThem)
{
    const PressCase &c = GetParam();
    DrawPointer p;
    EXPECT_EQ(p.press(c.button, c.facts), c.press);
    EXPECT_EQ(p.held(), c.held);
}

// ClickToolWinsOverRangeSelection sets both rangeTool and takesPressAndRelease, so it depends on
// press testing the click tool first: otherwise it would get RangeStart. MiddleButton runs under
// range selection to show that takesPressAndRelease matters for the left button only.
INSTANTIATE_TEST_SUITE_P(
    Cases, Presses,
    ::testing::Values(PressCase{"LeftUnderAClickTool", Button::Left, kClickTool,
                                Press::RangeToolPoint, Held::Nothing},
                      PressCase{"ClickToolWinsOverRangeSelection",
                                Button::Left,
                                {true, true, false},
                                Press::RangeToolPoint,
                                Held::Nothing},
                      PressCase{"LeftUnderRangeSelection", Button::Left, kRangeSelect,
                                Press::RangeStart, Held::RangeRectangleOrDrag},
                      PressCase{"LeftUnderADrawingCommand", Button::Left, kIdle, Press::ToolPoint,
                                Held::DrawingClick},
                      PressCase{"LeftInAnOpenSequence", Button::Left, kSequenceOpen,
                                Press::ToolPoint, Held::DrawingClick},
                      PressCase{"RightUnderAClickTool", Button::Right, kClickTool, Press::RightMenu,
                                Held::RightMenu},
                      PressCase{"RightUnderRangeSelection", Button::Right, kRangeSelect,
                                Press::RightMenu, Held::RightMenu},
                      PressCase{"MiddleButton", Button::Other, kRangeSelect, Press::Nothing,
                                Held::Nothing}),
    kx::testing_support::CaseName{});

struct MoveCase
{
    std::string name;
    std::vector<Button> pressed; // presses before the move, each under `facts`
    PointerFacts facts;
    bool leftHeld;
    Move move;
};

class Moves : public ::testing::TestWithParam<MoveCase>
{
};

// The presses only set up what is held, so their answers are ignored; an empty list tests a move
// on a fresh object.
TEST_P(Moves, FollowOnlyWhatIsOpen)
{
    const MoveCase &c = GetParam();
    DrawPointer p;
    for (Button b : c.pressed)
        p.press(b, c.facts);
    EXPECT_EQ(p.move(c.facts, c.leftHeld), c.move);
}

// With a range held, leftHeld is true and the answer is still DragRange, since move tests the held
// range before leftHeld; the same press with no open sequence gives Nothing.
// RangeSelectionWithoutAPress has nothing held, so it falls through to the sequence rule and gives
// FollowSequence. RightMenuHeldStillFollows does the same, because move looks for a held range and
// not for a held menu.
INSTANTIATE_TEST_SUITE_P(
    Cases, Moves,
    ::testing::Values(
        MoveCase{"ClickToolFollowsWithoutAPress", {}, kClickTool, false, Move::FollowRangeTool},
        MoveCase{"ClickToolFollowsWithTheButtonHeld",
                 {Button::Left},
                 kClickTool,
                 true,
                 Move::FollowRangeTool},
        MoveCase{"OpenRangeRectangleIsDragged", {Button::Left}, kRangeOpen, true, Move::DragRange},
        MoveCase{"RangePressThatOpenedNothing", {Button::Left}, kRangeSelect, true, Move::Nothing},
        MoveCase{"RangeSelectionWithoutAPress", {}, kRangeOpen, false, Move::FollowSequence},
        MoveCase{"OpenSequenceFollows", {}, kSequenceOpen, false, Move::FollowSequence},
        MoveCase{"OpenSequenceWithTheLeftButtonHeld",
                 {Button::Left},
                 kSequenceOpen,
                 true,
                 Move::Nothing},
        MoveCase{"NoSequenceOpen", {}, kIdle, false, Move::Nothing},
        MoveCase{"RightMenuHeldStillFollows",
                 {Button::Right},
                 kSequenceOpen,
                 false,
                 Move::FollowSequence}),
    kx::testing_support::CaseName{});

struct ReleaseCase
{
    std::string name;
    Button pressed;
    PointerFacts facts;
    Button released;
    bool endsRange;
    Held held; // after the release
};

class Releases : public ::testing::TestWithParam<ReleaseCase>
{
};

TEST_P(Releases, EndTheRangeOnlyWithItsOwnButton)
{
    const ReleaseCase &c = GetParam();
    DrawPointer p;
    p.press(c.pressed, c.facts);
    EXPECT_EQ(p.release(c.released), c.endsRange);
    EXPECT_EQ(p.held(), c.held);
    // Holds for both buttons: a left release has already reset the record to Nothing, and a right
    // one answers false without looking at it.
    EXPECT_FALSE(p.release(c.released)) << "a second release ends nothing";
}

// RightKeepsTheRangeHeld releases the other button: release returns before its reset, so the range
// stays held. In the last two cases the left release answers false, as the record before it was
// DrawingClick or Nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, Releases,
    ::testing::Values(ReleaseCase{"LeftEndsTheRange", Button::Left, kRangeSelect, Button::Left,
                                  true, Held::Nothing},
                      ReleaseCase{"RightKeepsTheRangeHeld", Button::Left, kRangeSelect,
                                  Button::Right, false, Held::RangeRectangleOrDrag},
                      ReleaseCase{"DrawingClickEndsNoRange", Button::Left, kIdle, Button::Left,
                                  false, Held::Nothing},
                      ReleaseCase{"ClickToolPointEndsNoRange", Button::Left, kClickTool,
                                  Button::Left, false, Held::Nothing}),
    kx::testing_support::CaseName{});

TEST(RightMenu, ShownWithoutWaitingLeavesNothingHeld)
{
    DrawPointer p;
    p.press(Button::Left, kRangeSelect);
    // The menu press replaces the range in the single held record, so a left release can no longer
    // end that range. ASSERT stops the test here because the checks below mean nothing without the
    // menu press.
    ASSERT_EQ(p.press(Button::Right, kRangeSelect), Press::RightMenu);
    p.rightMenuShown();
    EXPECT_EQ(p.held(), Held::Nothing);
    EXPECT_FALSE(p.release(Button::Left)) << "the range's press was overtaken by the menu";
}

struct ConfineCase
{
    std::string name;
    model::DevicePoint p;
    int width, height;
    model::DevicePoint confined;
};

class Confined : public ::testing::TestWithParam<ConfineCase>
{
};

TEST_P(Confined, PointsOutsideCountAsTheNearestPixelInside)
{
    const ConfineCase &c = GetParam();
    EXPECT_EQ(confinedPoint(c.p, c.width, c.height), c.confined);
}

// The last pixel is one less than the size, so (400, 300) in a 400 by 300 window becomes (399,
// 299). FarBeyond moves x alone, as the axes are clamped separately. EmptyWindow has both upper
// bounds held at 0, so 7 and -7 both end at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Confined,
    ::testing::Values(ConfineCase{"Inside", {10, 20}, 400, 300, {10, 20}},
                      ConfineCase{"LeftOfAndAbove", {-5, -1}, 400, 300, {0, 0}},
                      ConfineCase{"OnTheFarEdges", {400, 300}, 400, 300, {399, 299}},
                      ConfineCase{"FarBeyond", {100000, 150}, 400, 300, {399, 150}},
                      ConfineCase{"EmptyWindow", {7, -7}, 0, 0, {0, 0}}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre::draw
