// Labels at one point stack the picture's way instead of overprinting; labels elsewhere stay.
#include "library/view/label_placement.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

namespace kx::view {
namespace {

using kx::testing_support::operator<<;

TEST(PlaceLabelApart, LabelsAtOnePointStackInsteadOfOverlapping)
{
    struct Case
    {
        LabelStack way;
        int fourthTop; // four labels 40 x 12 placed at one point
    };
    for (const Case &c : {Case{LabelStack::Down, 86}, Case{LabelStack::Up, 14}}) {
        SCOPED_TRACE(c.way == LabelStack::Down ? "down" : "up");
        std::vector<LabelBox> placed;
        std::vector<LabelBox> boxes;
        for (int k = 0; k < 4; ++k)
            boxes.push_back(placeLabelApart({100, 50, 140, 62}, placed, c.way));
        for (std::size_t a = 0; a < boxes.size(); ++a) {
            EXPECT_EQ(boxes[a].bottom - boxes[a].top, 12);
            EXPECT_EQ(boxes[a].left, 100);
            for (std::size_t b = 0; b < a; ++b)
                EXPECT_TRUE(boxes[a].top >= boxes[b].bottom || boxes[b].top >= boxes[a].bottom)
                    << a << " over " << b;
        }
        EXPECT_EQ(boxes[3].top, c.fourthTop);
        // A label elsewhere stays where it is.
        EXPECT_EQ(placeLabelApart({300, 50, 340, 62}, placed, c.way), (LabelBox{300, 50, 340, 62}));
    }
}

// Two labels side by side that overlap by a few pixels (neighbouring value points) part too.
TEST(PlaceLabelApart, NeighboursThatOverlapSidewaysPart)
{
    std::vector<LabelBox> placed;
    placeLabelApart({100, 50, 180, 62}, placed, LabelStack::Up);
    EXPECT_EQ(placeLabelApart({130, 50, 210, 62}, placed, LabelStack::Up),
              (LabelBox{130, 38, 210, 50}));
}

// In a picture's room: labels stay inside its box and a blank apart, whichever way they stack.
struct RoomCase
{
    const char *name;
    LabelStack way;
    std::vector<LabelBox> before; // labels already placed
    LabelBox wanted;
    LabelBox expected;
    std::vector<LabelBox> marks = {}; // drawn arrows
    int reach = 0;
};
class PlaceLabelInRoom : public ::testing::TestWithParam<RoomCase>
{
};

TEST_P(PlaceLabelInRoom, StaysInsideAndApart)
{
    const LabelRoom room{LabelBox{0, 0, 200, 100}, 4, GetParam().marks, GetParam().reach};
    std::vector<LabelBox> placed;
    for (const LabelBox &b : GetParam().before)
        placeLabelApart(b, placed, GetParam().way, room);
    const LabelBox got = placeLabelApart(GetParam().wanted, placed, GetParam().way, room);
    EXPECT_EQ(got, GetParam().expected)
        << got.left << "," << got.top << " " << got.right << "," << got.bottom;
    EXPECT_TRUE(got.left >= 0 && got.top >= 0 && got.right <= 200 && got.bottom <= 100);
}

// A row of load arrows along the top of a block, pointing down at it: 9 pixels wide, 28 tall.
std::vector<LabelBox> arrowRow(int top)
{
    std::vector<LabelBox> row;
    for (int x = 20; x < 200; x += 30)
        row.push_back({x - 4, top, x + 5, top + 28});
    return row;
}
INSTANTIATE_TEST_SUITE_P(Cases, PlaceLabelInRoom,
                         ::testing::Values(RoomCase{"stacking_up_past_the_top_goes_down",
                                                    LabelStack::Up,
                                                    {{100, 10, 140, 22}},
                                                    {100, 10, 140, 22},
                                                    {100, 26, 140, 38}},
                                           RoomCase{"stacking_down_past_the_bottom_goes_up",
                                                    LabelStack::Down,
                                                    {{100, 80, 140, 92}},
                                                    {100, 80, 140, 92},
                                                    {100, 64, 140, 76}},
                                           RoomCase{"a_label_above_the_box_comes_inside",
                                                    LabelStack::Up,
                                                    {},
                                                    {100, -30, 140, -18},
                                                    {100, 0, 140, 12}},
                                           RoomCase{"a_label_past_the_right_edge_comes_inside",
                                                    LabelStack::Up,
                                                    {},
                                                    {180, 50, 240, 62},
                                                    {140, 50, 200, 62}},
                                           RoomCase{"touching_neighbours_part_by_the_blank",
                                                    LabelStack::Up,
                                                    {{100, 50, 180, 62}},
                                                    {180, 50, 260, 62},
                                                    {120, 34, 200, 46}},
                                           RoomCase{"a_full_column_leaves_the_label_at_its_place",
                                                    LabelStack::Up,
                                                    {{100, 0, 140, 48}, {100, 52, 140, 100}},
                                                    {100, 40, 140, 60},
                                                    {100, 40, 140, 60}},
                                           // The labels of the block's top corner, kept inside
                                           // the picture, come down onto its arrows.
                                           RoomCase{"a_label_over_a_row_of_arrows_goes_past_them",
                                                    LabelStack::Up,
                                                    {},
                                                    {90, -20, 150, -8},
                                                    {90, 42, 150, 54},
                                                    arrowRow(10)},
                                           RoomCase{"past_the_arrows_it_keeps_off_the_labels_too",
                                                    LabelStack::Up,
                                                    {{90, 42, 150, 54}},
                                                    {90, -20, 150, -8},
                                                    {90, 58, 150, 70},
                                                    arrowRow(10)},
                                           RoomCase{"a_label_clipping_one_arrow_steps_aside",
                                                    LabelStack::Up,
                                                    {},
                                                    {100, 50, 140, 62},
                                                    {92, 50, 132, 62},
                                                    {{136, 40, 142, 80}}},
                                           RoomCase{"a_label_a_blank_above_the_arrows_stays",
                                                    LabelStack::Up,
                                                    {},
                                                    {90, 28, 150, 40},
                                                    {90, 28, 150, 40},
                                                    arrowRow(40)},
                                           RoomCase{"no_place_clear_of_the_arrows_keeps_its_place",
                                                    LabelStack::Up,
                                                    {},
                                                    {100, 50, 140, 62},
                                                    {100, 50, 140, 62},
                                                    {{0, 0, 200, 100}}},
                                           RoomCase{"a_clear_place_out_of_reach_is_not_taken",
                                                    LabelStack::Up,
                                                    {},
                                                    {90, -20, 150, -8},
                                                    {90, 0, 150, 12},
                                                    arrowRow(10),
                                                    30}),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::view
