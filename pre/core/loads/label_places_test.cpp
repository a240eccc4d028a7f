// Where the load labels stand: centred above their own value points, and where they must move
// off an arrow or another label, away from the regions (up off a crest, down under a lining,
// sideways off a wall face), never onto a region's fill.
#include "pre/core/loads/label_places.h"

#include "library/view/polygon_contains.h"
#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kx::pre::drawing {
namespace {

using kx::testing_support::operator<<;
using view::LabelBox;

constexpr int kWidth = 84; // "Fσ=40.000000" in a small font
constexpr int kStep = 14;
constexpr int kGap = 4;
// The furthest a label may stand from its point: three arrow lengths.
constexpr double kReach = 3 * (kArrowLength + kArrowHead);

std::vector<DeviceF> rectangle(double l, double t, double r, double b)
{
    return {{l, t}, {r, t}, {r, b}, {l, b}};
}

// An embankment whose crest runs from x 150 to 450 at y 200, on the ground below y 300.
std::vector<std::vector<DeviceF>> embankment()
{
    return {{{150, 200}, {450, 200}, {550, 300}, {50, 300}}, rectangle(0, 300, 600, 400)};
}

// A load along the crest drawn as arrows 18 pixels long, 30 apart, pointing down onto it.
std::vector<Arrow> crestArrows()
{
    std::vector<Arrow> a;
    for (double x = 150; x <= 450; x += 30)
        a.push_back({{x, 182}, {x, 200}});
    return a;
}

enum class Expect {
    AtThePartsPlace, // centred, its bottom kLabelLift above the point
    AboveItsPoint,   // centred, higher than that
    AboveTheCrest,   // anywhere above the crest line (y 200)
    BelowItsPoint,   // centred, its top below the point
    RightOfItsPoint, // its left edge right of the point, at about the point's height
};

struct Scene
{
    const char *name;
    LoadDrawing drawing;
    LabelBox bounds;
    Expect expect;
    bool offTheArrows = true; // false: no room beside them, so a label may cross one
};

// The inner value points of a distributed load (40 and 30) and a point load (-50) on the crest,
// `apart` pixels from one another.
LoadDrawing threeLoadsOnTheCrest(bool arrows, double apart = 60)
{
    LoadDrawing l;
    l.regions = embankment();
    if (arrows) {
        l.normal = crestArrows();
        l.point.push_back({{370, 182}, {370, 200}});
        l.squares.push_back({370, 200});
    }
    l.labels = {{{370 - 2 * apart, 200}, {"Fσ=40.000000"}},
                {{370 - apart, 200}, {"Fσ=30.000000"}},
                {{370, 200}, {"Fy=-50.000000"}}};
    return l;
}

// The crest under a slab 50 pixels above it: a label goes aside under the slab, not over it.
LoadDrawing threeLoadsOnTheCrestUnderASlab()
{
    LoadDrawing l = threeLoadsOnTheCrest(true);
    l.regions.push_back(rectangle(100, 100, 500, 150));
    return l;
}

LoadDrawing underALining()
{
    LoadDrawing l;
    l.regions = {rectangle(100, 100, 500, 130)};
    l.normal = {{{300, 148}, {300, 130}}}; // pushing up onto the lining's underside
    l.labels = {{{300, 130}, {"Fσ=40.000000"}}};
    return l;
}

LoadDrawing onAWallFace()
{
    LoadDrawing l;
    l.regions = {rectangle(100, 50, 300, 350)};
    l.normal = {{{318, 200}, {300, 200}}}; // pushing left onto the face
    l.labels = {{{300, 200}, {"Fσ=40.000000"}}};
    return l;
}

Scene scenes[] = {
    {"FreePointsOnACrest",
     threeLoadsOnTheCrest(false, 100),
     {0, 0, 600, 400},
     Expect::AtThePartsPlace},
    {"ThreeLoadsOnACrest", threeLoadsOnTheCrest(true), {0, 0, 600, 400}, Expect::AboveItsPoint},
    // Room for one row of labels above the arrows: the others go aside, not down.
    {"ThreeLoadsOnACrestUnderThePicturesTop",
     threeLoadsOnTheCrest(true),
     {0, 160, 600, 400},
     Expect::AboveTheCrest},
    {"ThreeLoadsOnACrestUnderASlab",
     threeLoadsOnTheCrestUnderASlab(),
     {0, 0, 600, 400},
     Expect::AboveTheCrest},
    // No room above the arrows: the labels cross them, as at their plain place, and stay by
    // their points above the crest rather than go down onto the embankment or off along it.
    {"ThreeLoadsOnACrestWithNoRoomAboveTheArrows",
     threeLoadsOnTheCrest(true),
     {0, 175, 600, 400},
     Expect::AboveTheCrest,
     false},
    {"ThreeLoadsOnACrestWithTheirLabelsTouchingIt",
     threeLoadsOnTheCrest(true),
     {0, 185, 600, 400},
     Expect::AboveTheCrest,
     false},
    {"UnderALining", underALining(), {0, 0, 600, 400}, Expect::BelowItsPoint},
    {"OnAWallFace", onAWallFace(), {0, 0, 600, 400}, Expect::RightOfItsPoint},
};

// Even-odd, as the fill is drawn.
bool inside(const std::vector<DeviceF> &o, double x, double y)
{
    return view::polygonContains(o, DeviceF{x, y});
}

bool overFill(const LabelBox &b, const std::vector<DeviceF> &region)
{
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x)
            if (inside(region, x + 0.5, y + 0.5))
                return true;
    return false;
}

bool overlap(const LabelBox &a, double l, double t, double r, double b)
{
    return a.left < r && l < a.right && a.top < b && t < a.bottom;
}

class LoadLabelPlaces : public ::testing::TestWithParam<Scene>
{
};

TEST_P(LoadLabelPlaces, StandByTheirPointsOffTheArrowsTheRegionsAndEachOther)
{
    const Scene &s = GetParam();
    const LoadDrawing &l = s.drawing;
    const LabelLayout layout{s.bounds, kStep, kGap, 3};
    const std::vector<std::optional<LabelBox>> boxes =
        placeLoadLabels(l, std::vector<int>(l.labels.size(), kWidth), layout);
    ASSERT_EQ(boxes.size(), l.labels.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        ASSERT_TRUE(boxes[i]) << "label " << i << " placed";
        const LabelBox &b = *boxes[i];
        const DeviceF p = l.labels[i].p;
        const std::string at = "label " + std::to_string(i) + " at " + std::to_string(b.left) +
                               "," + std::to_string(b.top) + "-" + std::to_string(b.right) + "," +
                               std::to_string(b.bottom);
        SCOPED_TRACE(at);
        EXPECT_EQ(b.right - b.left, kWidth);
        EXPECT_EQ(b.bottom - b.top, kStep);
        EXPECT_TRUE(b.left >= s.bounds.left && b.right <= s.bounds.right && b.top >= s.bounds.top &&
                    b.bottom <= s.bounds.bottom);
        for (const std::vector<DeviceF> &r : l.regions)
            EXPECT_FALSE(overFill(b, r)) << "over a region's fill";
        const double outX = std::max({b.left - p.x, p.x - b.right, 0.0}),
                     outY = std::max({b.top - p.y, p.y - b.bottom, 0.0});
        EXPECT_LE(std::hypot(outX, outY), kReach) << "too far from its point";
        for (const std::vector<Arrow> *arrows : {&l.normal, &l.point})
            for (const Arrow &a : s.offTheArrows ? *arrows : std::vector<Arrow>{})
                EXPECT_FALSE(overlap(b, std::min(a.tail.x, a.tip.x) - 3,
                                     std::min(a.tail.y, a.tip.y), std::max(a.tail.x, a.tip.x) + 3,
                                     std::max(a.tail.y, a.tip.y)))
                    << "on the arrow at " << a.tip.x << "," << a.tip.y;
        for (std::size_t k = 0; k < i; ++k)
            EXPECT_FALSE(overlap(b, boxes[k]->left - kGap, boxes[k]->top - kGap,
                                 boxes[k]->right + kGap, boxes[k]->bottom + kGap))
                << "within a blank of label " << k;
        const double centre = (b.left + b.right) / 2.0;
        switch (s.expect) {
        case Expect::AtThePartsPlace:
            EXPECT_NEAR(centre, p.x, 1.0);
            EXPECT_EQ(b.bottom, p.y - kLabelLift);
            break;
        case Expect::AboveItsPoint:
            EXPECT_NEAR(centre, p.x, 1.0);
            EXPECT_LE(b.bottom, p.y - kLabelLift);
            break;
        case Expect::AboveTheCrest:
            EXPECT_LE(b.bottom, 200);
            break;
        case Expect::BelowItsPoint:
            EXPECT_NEAR(centre, p.x, 1.0);
            EXPECT_GE(b.top, p.y);
            break;
        case Expect::RightOfItsPoint:
            EXPECT_GE(b.left, p.x);
            EXPECT_NEAR(b.bottom, p.y - kLabelLift, kStep);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, LoadLabelPlaces, ::testing::ValuesIn(scenes),
                         testing_support::CaseName{});

// A label with no clear place in a crowded picture stays where the plain rule puts it (kept
// inside the picture) rather than being left out; one whose point lies outside is not shown.
TEST(LoadLabelPlaces, CrowdedLabelsStayAtTheirPlaceAndOutsidePointsAreLeftOut)
{
    LoadDrawing l;
    l.labels = {
        {{50, 30}, {"Fx=1.000000"}}, {{50, 30}, {"Fx=2.000000"}}, {{150, 30}, {"Fx=3.000000"}}};
    const LabelLayout layout{{0, 0, 100, 32}, kStep, kGap, 3};
    const std::vector<std::optional<LabelBox>> boxes =
        placeLoadLabels(l, {kWidth, kWidth, kWidth}, layout);
    ASSERT_EQ(boxes.size(), 3u);
    const LabelBox expected{8, 8, 8 + kWidth, 22};
    EXPECT_EQ(boxes[0], expected);
    EXPECT_EQ(boxes[1], expected) << "no clear place within the picture";
    EXPECT_FALSE(boxes[2]) << "the point lies outside the picture";
}

} // namespace
} // namespace kx::pre::drawing
