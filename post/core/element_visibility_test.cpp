// What a result window draws, without a window: an element whose corner box meets the shown area
// (a box of no width included, by its extra pixel), every element for a target that draws
// everything, nothing for an element without corners; Gauss points only of the selected
// quadrilaterals and triangles, and only where the target shows them.
#include "post/core/element_visibility.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

namespace kx::post {
namespace {

using testing_support::operator<<;

// 10 pixels per unit, y up from the bottom of a 100-pixel client area: world (x, y) lies at
// pixel (10 x, 100 - 10 y).
ViewTransform view()
{
    ViewTransform v;
    v.scale = 10.0f;
    v.width = 100;
    v.height = 100;
    return v;
}

Element element(int type, std::initializer_list<std::int16_t> nodes)
{
    Element e;
    e.type = std::int16_t(type);
    std::copy(nodes.begin(), nodes.end(), e.nodes.begin());
    return e;
}

// A unit quadrilateral at (1..2, 1..2), a triangle at (5..6, 1..2) and an infinite element whose
// last rows (not corners) lie far off; each element's Gauss points at its centre.
PostModel threeElements()
{
    PostModel m;
    m.x = {1, 2, 2, 1, 5, 6, 5, 8, 8, 90, 90};
    m.y = {1, 1, 2, 2, 1, 1, 2, 5, 6, 90, 95};
    m.nodeCount = int(m.x.size());
    m.elements = {element(Quad8, {1, 2, 3, 4}), element(Tri6, {5, 6, 7}),
                  element(Infinite5, {8, 9, 8, 10, 11})};
    m.continuumCount = 3;
    m.gauss.assign(std::size_t(kGaussSlots * m.continuumCount), Record{});
    const double centres[3][2] = {{1.5, 1.5}, {5.5, 1.5}, {8, 5.5}};
    for (int e = 0; e < 3; ++e)
        for (int k = 0; k < kGaussSlots; ++k) {
            m.gauss[std::size_t(kGaussSlots * e + k)][0] = centres[e][0];
            m.gauss[std::size_t(kGaussSlots * e + k)][1] = centres[e][1];
        }
    return m;
}

// A rectangle of pixels, corners included; or everything.
class RectArea : public ShownArea
{
public:
    RectArea(int left, int top, int right, int bottom, bool all = false)
        : m_r{left, top, right, bottom}, m_all(all)
    {}
    bool everything() const override { return m_all; }
    bool meets(const ScreenRect &b) const override
    {
        return b.left <= m_r.right && b.right >= m_r.left && b.top <= m_r.bottom &&
               b.bottom >= m_r.top;
    }
    bool shows(int x, int y) const override
    {
        return x >= m_r.left && x <= m_r.right && y >= m_r.top && y <= m_r.bottom;
    }

private:
    ScreenRect m_r;
    bool m_all;
};

struct ElementCase
{
    const char *name;
    int element;
    RectArea area;
    bool shown;
};

// The quadrilateral covers pixels (10..20, 80..90), the triangle (50..60, 80..90), the infinite
// element's corners (80, 40..50).
const ElementCase kElementCases[] = {
    {"QuadInsideTheArea", 0, {0, 0, 99, 99}, true},
    {"QuadRightOfTheArea", 0, {0, 0, 8, 99}, false},
    {"BoxMeetsByItsExtraPixelOnTheRight", 0, {21, 0, 40, 99}, true},
    {"BoxDoesNotGrowToTheLeft", 1, {0, 0, 48, 99}, false},
    {"TriangleCornerOnTheAreasEdge", 1, {0, 0, 50, 99}, true},
    {"InfiniteElementSpansOnlyItsFirstThreeRows", 2, {0, 0, 99, 30}, false},
    {"EverythingForAVectorCopy", 2, {0, 0, 1, 1, true}, true},
    {"ElementWithoutCornersIsNotDrawn", 7, {0, 0, 99, 99}, false},
};

class ElementShown : public testing::TestWithParam<ElementCase>
{
};

TEST_P(ElementShown, WhereItsCornerBoxMeetsTheShownArea)
{
    const ElementCase &c = GetParam();
    EXPECT_EQ(elementShown(threeElements(), c.element, view(), c.area), c.shown);
}

INSTANTIATE_TEST_SUITE_P(PostVisibility, ElementShown, testing::ValuesIn(kElementCases),
                         testing_support::CaseName{});

TEST(PostVisibility, ElementBoxIsTheBoxOfItsCornersOnTheScreen)
{
    const auto box = elementScreenBox(threeElements(), 0, view());
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ((std::array{box->left, box->top, box->right, box->bottom}),
              (std::array{10, 80, 20, 90}));
}

TEST(PostVisibility, GaussPointsOfTheSelectedQuadsAndTrianglesWhereTheTargetShowsThem)
{
    const PostModel m = threeElements();
    const std::vector<std::uint8_t> elementFlags = {1, 0, 1};
    std::vector<std::uint8_t> gaussFlags(std::size_t(kGaussSlots * 3), 9);
    std::vector<std::uint8_t> flags(gaussFlags.size(), 7);
    const RectArea area(0, 0, 99, 99);
    selectShownGaussPoints(m, elementFlags, gaussFlags, flags,
                           [&](int g) { return gaussPointShown(m, gaussFlags, g, view(), area); });
    // The quadrilateral's four points; the triangle is not selected; the infinite element has
    // no points to select and keeps its window flags.
    EXPECT_EQ(gaussFlags, (std::vector<std::uint8_t>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(flags, (std::vector<std::uint8_t>{1, 1, 1, 1, 0, 0, 0, 7, 7, 7, 7, 7}));

    // A target that shows only the right part: the quadrilateral's points are off it.
    const RectArea right(30, 0, 99, 99);
    EXPECT_FALSE(gaussPointShown(m, gaussFlags, 0, view(), right));
    EXPECT_TRUE(gaussPointShown(m, gaussFlags, 0, view(), area));
    EXPECT_FALSE(gaussPointShown(m, gaussFlags, kGaussSlots * 3, view(), area)); // past the end
}

TEST(PostVisibility, EveryFlagOfTheWindowsUnit)
{
    const PostModel m = threeElements();
    std::vector<std::uint8_t> elements(5, 0), points(20, 0);
    setAllFlags(m, elements, false, 1);
    setAllFlags(m, points, true, 1);
    EXPECT_EQ(elements, (std::vector<std::uint8_t>{1, 1, 1, 0, 0}));
    EXPECT_EQ(std::count(points.begin(), points.end(), 1), kGaussSlots * 3);
    EXPECT_EQ(points.back(), 0);
}

} // namespace
} // namespace kx::post
