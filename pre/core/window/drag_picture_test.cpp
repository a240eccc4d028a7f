// Invariant: a dragged picture's work area holds the picture and the cursor wherever the cursor
// starts, only the part inside the client area is drawn, a move to the same place repaints
// nothing, and the drag's Begin, Move and End are taken only in their order.

#include "pre/core/window/drag_picture.h"

#include <string>

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

namespace kx::pre::draw {
namespace {

struct WorkCase
{
    std::string name;
    model::DevicePoint cursor, position;
    model::DeviceRect area;
    model::DevicePoint imageOffset, cursorOffset;
};
using kx::testing_support::operator<<;

class DragWorkArea : public ::testing::TestWithParam<WorkCase>
{
};

TEST_P(DragWorkArea, HoldsPictureAndCursor)
{
    const WorkCase &c = GetParam();
    const DragWork w = dragWorkArea(c.cursor, c.position, {16, 8}, {32, 32});
    EXPECT_EQ(w.area, c.area);
    EXPECT_EQ(w.imageOffset, c.imageOffset);
    EXPECT_EQ(w.cursorOffset, c.cursorOffset);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DragWorkArea,
    ::testing::Values(
        WorkCase{
            "CursorInsideThePicture", {105, 102}, {100, 100}, {100, 100, 137, 134}, {0, 0}, {5, 2}},
        WorkCase{"CursorAboveLeft", {90, 95}, {100, 100}, {90, 95, 122, 127}, {10, 5}, {0, 0}},
        WorkCase{"CursorLeftOnly", {90, 100}, {100, 100}, {90, 100, 122, 132}, {10, 0}, {0, 0}}),
    kx::testing_support::CaseName{});

TEST(DragPicture, OnlyThePartInsideTheClientIsDrawn)
{
    const model::DeviceRect client{0, 0, 200, 100};
    EXPECT_EQ(visiblePicturePart({10, 10}, {16, 8}, client), (model::DeviceRect{0, 0, 16, 8}));
    EXPECT_EQ(visiblePicturePart({-6, 95}, {16, 8}, client), (model::DeviceRect{6, 0, 16, 5}));
    EXPECT_EQ(visiblePicturePart({195, -3}, {16, 8}, client), (model::DeviceRect{0, 3, 5, 8}));
    const model::DeviceRect none = visiblePicturePart({300, 10}, {16, 8}, client);
    EXPECT_LE(none.right, none.left);
}

TEST(DragPicture, MovesRepaintTheOldAndNewAreaOnlyWhenThePlaceChanges)
{
    DragPicture d;
    EXPECT_TRUE(d.move({5, 5}).empty()) << "no drag yet";
    EXPECT_FALSE(d.end().has_value()) << "no drag yet";
    ASSERT_TRUE(d.begin({100, 100}, {16, 8}, {104, 104}, {32, 32}));
    EXPECT_FALSE(d.begin({0, 0}, {16, 8}, {0, 0}, {32, 32})) << "a drag is on";
    EXPECT_TRUE(d.move({100, 100}).empty());
    const std::vector<model::DeviceRect> r = d.move({110, 90});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0], (model::DeviceRect{100, 100, 136, 136}));
    EXPECT_EQ(r[1], (model::DeviceRect{110, 90, 146, 126}));
    EXPECT_EQ(d.position(), (model::DevicePoint{110, 90}));
    EXPECT_EQ(d.end(), (std::optional<model::DeviceRect>{model::DeviceRect{110, 90, 146, 126}}));
    EXPECT_FALSE(d.dragging());
}

} // namespace
} // namespace kx::pre::draw
