// Labels at one point stack downwards instead of overprinting; labels elsewhere stay.
#include "library/view/label_placement.h"

#include <gtest/gtest.h>

namespace kx::view {
namespace {

TEST(PlaceLabelApart, LabelsAtOnePointStackInsteadOfOverlapping)
{
    std::vector<LabelBox> placed;
    std::vector<LabelBox> boxes;
    for (int k = 0; k < 4; ++k) // four labels 40 x 12 placed at one point
        boxes.push_back(placeLabelApart({100, 50, 140, 62}, placed));
    for (std::size_t a = 0; a < boxes.size(); ++a) {
        EXPECT_EQ(boxes[a].bottom - boxes[a].top, 12);
        EXPECT_EQ(boxes[a].left, 100);
        for (std::size_t b = 0; b < a; ++b)
            EXPECT_TRUE(boxes[a].top >= boxes[b].bottom || boxes[b].top >= boxes[a].bottom)
                << a << " over " << b;
    }
    EXPECT_EQ(boxes[3].top, 86);
    // A label elsewhere stays where it is.
    EXPECT_EQ(placeLabelApart({300, 50, 340, 62}, placed), (LabelBox{300, 50, 340, 62}));
}

// Two labels side by side that overlap by a few pixels (neighbouring value points) part too.
TEST(PlaceLabelApart, NeighboursThatOverlapSidewaysPart)
{
    std::vector<LabelBox> placed;
    placeLabelApart({100, 50, 180, 62}, placed);
    EXPECT_EQ(placeLabelApart({130, 50, 210, 62}, placed), (LabelBox{130, 62, 210, 74}));
}

} // namespace
} // namespace kx::view
