// Invariant: a mouse on an edge of the drawing window scrolls one line that way and goes back one
// pixel inside; anywhere inside nothing scrolls. The side edges win in a corner.

#include "pre/geometry_editor/edge_scroll.h"

#include <string>

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

namespace kx::pre::draw {
namespace {
using kx::testing_support::operator<<;

using Way = EdgeScroll::Way;

struct EdgeCase
{
    std::string name;
    model::DevicePoint mouse;
    int width, height;
    Way way;
    model::DevicePoint inside;
};

class EdgeScrolls : public ::testing::TestWithParam<EdgeCase>
{
};

TEST_P(EdgeScrolls, OneLineTowardsTheEdgeAndOnePixelBack)
{
    const EdgeCase &c = GetParam();
    const EdgeScroll e = edgeScrollAt(c.mouse, c.width, c.height);
    EXPECT_EQ(e.way, c.way);
    if (c.way != Way::None) {
        EXPECT_EQ(e.inside, c.inside);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeScrolls,
    ::testing::Values(EdgeCase{"Inside", {200, 150}, 400, 300, Way::None, {}},
                      EdgeCase{"OnePixelInside", {1, 298}, 400, 300, Way::None, {}},
                      EdgeCase{"LeftEdge", {0, 150}, 400, 300, Way::Left, {1, 150}},
                      EdgeCase{"BeyondTheRightEdge", {450, 150}, 400, 300, Way::Right, {398, 150}},
                      EdgeCase{"TopEdge", {200, 0}, 400, 300, Way::Up, {200, 1}},
                      EdgeCase{"BottomEdge", {200, 299}, 400, 300, Way::Down, {200, 298}},
                      EdgeCase{"CornerGoesSideways", {399, 0}, 400, 300, Way::Right, {398, 0}},
                      EdgeCase{"WindowOnePixelWide", {0, 5}, 1, 300, Way::Left, {0, 5}}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre::draw
