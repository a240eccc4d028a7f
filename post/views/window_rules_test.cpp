// Window rules without windows: stored option strings read as the windows always read them,
// band colours pick the scheme's colours by band count and run backwards only where they
// should, principal crosses follow the derived-value angle rule, displaced nodes move by the
// relative or multiplier factor, and the conditions window's selection toggles regions and
// whole materials with element ranges kept to the elements that exist.

#include "post/views/window_rules.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace kx::post {
namespace {

using testing_support::operator<<;

TEST(WindowOptions, DeformationAndConditionStrings)
{
    EXPECT_TRUE(parseDeformationOptions("1,1").conditions);
    const DeformationOptions d = parseDeformationOptions("0,7");
    EXPECT_FALSE(d.conditions);
    EXPECT_TRUE(d.undeformedMesh) << "anything but 0 is on";
    EXPECT_EQ(formatDeformationOptions({false, true}), "0,1");
    EXPECT_TRUE(parseDeformationOptions("").undeformedMesh);

    EXPECT_EQ(parseConditionOptions("1,1,0,0,0"),
              (ConditionOptions{true, true, false, false, false}));
    // A digit other than 0 or 1: the first two on, the numbers off.
    EXPECT_EQ(parseConditionOptions("1,2,3,1,9"),
              (ConditionOptions{true, true, false, true, false}));
    EXPECT_EQ(parseConditionOptions("0,0,1,1,1"),
              (ConditionOptions{false, false, true, true, true}));
    EXPECT_EQ(formatConditionOptions({true, false, true, false, true}), "1,0,1,0,1");
}

// A script of mode changes from a fresh window whose step's largest displacement is 0.5: each
// step chooses a mode through the dialog, sets a value, reads another step or opens a new file
// (with `value` as the step's largest displacement) and expects the mode and value after it.
struct ScaleModeStep
{
    enum Kind { Choose, SetValue, StepRead, NewFile } kind;
    bool relative; // Choose: the mode chosen
    float value;   // SetValue: the value entered; StepRead, NewFile: the largest displacement
    bool expectRelative;
    float expectValue;
};
struct ScaleModeCase
{
    const char *name;
    std::vector<ScaleModeStep> steps;
};

class ScaleMode : public ::testing::TestWithParam<ScaleModeCase>
{
};

TEST_P(ScaleMode, EachModeKeepsItsValue)
{
    DeformationScaleMode mode;
    mode.stepRead(0.5f);
    mode.newFile();
    int i = 0;
    for (const ScaleModeStep &s : GetParam().steps) {
        SCOPED_TRACE(++i);
        switch (s.kind) {
        case ScaleModeStep::Choose:
            mode.choose(s.relative);
            break;
        case ScaleModeStep::SetValue:
            mode.setValue(s.value);
            break;
        case ScaleModeStep::StepRead:
            mode.stepRead(s.value);
            break;
        case ScaleModeStep::NewFile:
            // As the frame reads the file's step, then the deformation window takes it first.
            mode.stepRead(s.value);
            mode.newFile();
            break;
        }
        EXPECT_EQ(mode.relative(), s.expectRelative);
        EXPECT_FLOAT_EQ(mode.value(), s.expectValue);
    }
}

using S = ScaleModeStep;
INSTANTIATE_TEST_SUITE_P(
    Deformation, ScaleMode,
    ::testing::Values(
        ScaleModeCase{"SameModeChangesNothing", {{S::Choose, true, 0, true, 0.5f}}},
        ScaleModeCase{"FirstMultiplierIsTen", {{S::Choose, false, 0, false, 10.0f}}},
        ScaleModeCase{"RelativeValueComesBack",
                      {{S::Choose, false, 0, false, 10.0f}, {S::Choose, true, 0, true, 0.5f}}},
        ScaleModeCase{"EnteredValuesAreKeptPerMode",
                      {{S::SetValue, true, 0.8f, true, 0.8f},
                       {S::Choose, false, 0, false, 10.0f},
                       {S::SetValue, false, 25.0f, false, 25.0f},
                       {S::Choose, true, 0, true, 0.8f},
                       {S::Choose, false, 0, false, 25.0f}}},
        ScaleModeCase{"NothingDisplacedStaysZero",
                      {{S::SetValue, true, 0, true, 0}, {S::StepRead, true, 0, true, 0}}},
        ScaleModeCase{"NewFileForgetsBoth",
                      {{S::Choose, false, 0, false, 10.0f},
                       {S::SetValue, false, 25.0f, false, 25.0f},
                       {S::NewFile, true, 0.3f, true, 0.3f},
                       {S::Choose, false, 0, false, 10.0f},
                       {S::Choose, true, 0, true, 0.3f}}},
        // Another step (of the same file).
        ScaleModeCase{
            "MultiplierStaysAtTheNextStep",
            {{S::Choose, false, 0, false, 10.0f}, {S::StepRead, true, 0.8f, false, 10.0f}}},
        ScaleModeCase{"EnteredMultiplierStaysAtTheNextStep",
                      {{S::Choose, false, 0, false, 10.0f},
                       {S::SetValue, false, 25.0f, false, 25.0f},
                       {S::StepRead, true, 0.8f, false, 25.0f},
                       {S::Choose, true, 0, true, 0.8f},
                       {S::Choose, false, 0, false, 25.0f}}},
        ScaleModeCase{
            "RelativeTakesTheNextStepsDisplacement",
            {{S::SetValue, true, 0.9f, true, 0.9f}, {S::StepRead, true, 0.8f, true, 0.8f}}},
        ScaleModeCase{"BackToRelativeTakesTheShownStepsDisplacement",
                      {{S::Choose, false, 0, false, 10.0f},
                       {S::StepRead, true, 0.8f, false, 10.0f},
                       {S::Choose, true, 0, true, 0.8f}}},
        // The value kept when the dialog opened belongs to the step before.
        ScaleModeCase{"RelativeValueKeptBeforeAStepIsNotBroughtBack",
                      {{S::Choose, true, 0, true, 0.5f},
                       {S::StepRead, true, 0.8f, true, 0.8f},
                       {S::Choose, false, 0, false, 10.0f},
                       {S::Choose, true, 0, true, 0.8f}}}),
    testing_support::CaseName{});

struct BandCase
{
    const char *name;
    int n;
    bool reversed;
    std::vector<int> entries;
};

class BandColourTest : public ::testing::TestWithParam<BandCase>
{
};

TEST_P(BandColourTest, PicksSchemeEntries)
{
    const BandCase &c = GetParam();
    const std::vector<Rgb> got = bandColours(standardScheme(), c.n, c.reversed);
    ASSERT_EQ(got.size(), c.entries.size());
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_EQ(got[k], standardScheme()[std::size_t(c.entries[k])]) << "band " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BandColourTest,
    ::testing::Values(BandCase{"SevenBands", 7, false, {0, 2, 5, 8, 11, 14, 17}},
                      BandCase{"SevenBandsReversed", 7, true, {19, 17, 14, 11, 8, 5, 2}},
                      BandCase{"TwoBands", 2, false, {0, 10}},
                      BandCase{"TwentyBands", 20, false, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                          10, 11, 12, 13, 14, 15, 16, 17, 18, 19}}),
    testing_support::CaseName{});

TEST(BandColours, ReversedOrderByComponentModeAndScheme)
{
    EXPECT_TRUE(bandOrderReversed(6, ResultMode::Stress, StandardSchemeIndex));
    EXPECT_FALSE(bandOrderReversed(2, ResultMode::Stress, StandardSchemeIndex));
    EXPECT_TRUE(bandOrderReversed(2, ResultMode::Strain, UserSchemeIndex));
    EXPECT_TRUE(bandOrderReversed(6, ResultMode::Strain, StandardSchemeIndex));
    EXPECT_FALSE(bandOrderReversed(0, ResultMode::Strain, StandardSchemeIndex));
    EXPECT_FALSE(bandOrderReversed(6, ResultMode::Stress, GreySchemeIndex));
    EXPECT_FALSE(bandOrderReversed(2, ResultMode::Strain, GreySchemeIndex));
}

Record stresses(double x, double y, double s)
{
    Record r{};
    r[2] = x;
    r[3] = y;
    r[4] = s;
    const double c = 0.5 * (x + y), h = std::hypot(0.5 * (x - y), s);
    r[6] = c + h;
    r[7] = c - h;
    return r;
}

TEST(PrincipalCross, BarsFollowThePrincipalAngle)
{
    // Pure shear: the major value at 45 degrees, the minor across it.
    const auto shear = principalCross(stresses(0, 0, 10), 2.0, ResultMode::Stress);
    EXPECT_EQ(shear[0].halfX, shear[0].halfY);
    EXPECT_GT(shear[0].halfX, 0);
    EXPECT_EQ(shear[1].halfX, -shear[1].halfY); // across, at 135 degrees
    EXPECT_LT(shear[1].value, 0);
    // Equal normal values without shear: the angle of equal normal values, 45 degrees.
    const auto equal = principalCross(stresses(-4, -4, 0), 2.0, ResultMode::Stress);
    EXPECT_EQ(equal[0].halfX, equal[0].halfY);
    EXPECT_NE(equal[0].halfX, 0);
    EXPECT_EQ(equal[1].halfX, -equal[1].halfY);
    // A vertical major value: its bar is vertical, value x k / 2 each way (truncated).
    const auto vertical = principalCross(stresses(-10, 6, 0), 3.0, ResultMode::Stress);
    EXPECT_EQ(vertical[0].halfX, 0);
    EXPECT_NEAR(std::abs(vertical[0].halfY), 9, 1);
    // Strain mode takes half the engineering shear for the angle.
    const Record strain = stresses(2, 0, 2);
    const double stressAngle = std::atan2(principalCross(strain, 100, ResultMode::Stress)[0].halfY,
                                          principalCross(strain, 100, ResultMode::Stress)[0].halfX);
    const double strainAngle = std::atan2(principalCross(strain, 100, ResultMode::Strain)[0].halfY,
                                          principalCross(strain, 100, ResultMode::Strain)[0].halfX);
    EXPECT_NEAR(stressAngle, 0.5 * std::atan2(2.0, 1.0), 0.02);
    EXPECT_NEAR(strainAngle, 0.5 * std::atan2(1.0, 1.0), 0.02);
}

TEST(PrincipalCross, ReferenceFromTheLargestPrincipalMagnitude)
{
    RangeBlock r;
    r.max[6] = 3;
    r.min[6] = -1;
    r.max[7] = 0.5f;
    r.min[7] = -7;
    EXPECT_EQ(principalReference(r), 7);
}

PostModel twoNodeModel()
{
    PostModel m;
    m.nodeCount = 1;
    m.x = {2};
    m.y = {1};
    m.disp = {0.5f, -0.25f};
    return m;
}

TEST(DeformedNodes, RelativeAndMultiplierFactors)
{
    const PostModel m = twoNodeModel();
    ViewTransform v;
    v.scale = 10;
    v.height = 100;
    v.originX = 5;
    v.originY = 3;
    // Relative: 0.5 is drawn 33 pixels long.
    const double c = deformationFactor(0.5f, true);
    EXPECT_DOUBLE_EQ(c, 66);
    const PixelPoint r = deformedNodeOnScreen(m, 1, c, true, v);
    EXPECT_EQ(r.x, 20 + 33 + 5);
    // 16.5 pixels down from 10 above the axis: 6.5 below it, the half pixel as the mapping
    // rounds it (its pixels are the cases below).
    EXPECT_NEAR(r.y, 100 - 3 + 6.5, 0.5);
    // Multiplier 10: the displacement times 10 in model units.
    const PixelPoint x10 = deformedNodeOnScreen(m, 1, deformationFactor(10, false), false, v);
    EXPECT_EQ(x10.x, int(10 * (2 + 5.0)) + 5);
    EXPECT_EQ(x10.y, 100 - int(10 * (1 - 2.5)) - 3);
    EXPECT_EQ(deformationFactor(0, true), 0) << "no division by a zero value";
}

// A displaced node is a world point of the window like any other: without displacement it is
// the node's own pixel (also left of and below the origin, where truncation and rounding part),
// and a displacement far beyond the picture stops at the pixel range.
struct DisplacedNodeCase
{
    const char *name;
    double x, y, ux, uy, c;
    bool relative;
    bool onNode;          // expected: the undisplaced node's own pixel
    int screenX, screenY; // expected otherwise
};

class DisplacedNodes : public ::testing::TestWithParam<DisplacedNodeCase>
{
};

TEST_P(DisplacedNodes, LandOnTheWindowsMapping)
{
    const DisplacedNodeCase &k = GetParam();
    PostModel m;
    m.x = {float(k.x)};
    m.y = {float(k.y)};
    m.disp = {float(k.ux), float(k.uy)};
    ViewTransform v;
    v.scale = 3;
    v.width = 400;
    v.height = 300;
    v.originX = 200;
    v.originY = 150;
    const PixelPoint p = deformedNodeOnScreen(m, 1, k.c, k.relative, v);
    const int x = k.onNode ? WorldToScreenX(k.x, v) : k.screenX;
    const int y = k.onNode ? WorldToScreenY(k.y, v) : k.screenY;
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
}

INSTANTIATE_TEST_SUITE_P(
    DeformedNodes, DisplacedNodes,
    ::testing::Values(
        DisplacedNodeCase{"UndisplacedRelative", -10.3, -7.3, 0, 0, 66, true, true, 0, 0},
        DisplacedNodeCase{"UndisplacedMultiplier", -10.3, 7.3, 0, 0, 10, false, true, 0, 0},
        DisplacedNodeCase{"NoFactorRelative", -0.1, -0.1, 5, 5, 0, true, true, 0, 0},
        DisplacedNodeCase{"FarRightAndDown", 1, 1, 1e30, -1e30, 66, true, false, INT_MAX, INT_MAX},
        DisplacedNodeCase{"FarLeftAndUp", 1, 1, -1e30, 1e30, 1e6, false, false, INT_MIN, INT_MIN}),
    kx::testing_support::CaseName{});

PostModel regionModel()
{
    PostModel m;
    m.continuumCount = 6;
    m.elements.assign(6, Element{{1, 2, 3, 4, 5, 6, 7, 8}, 1, Quad8});
    m.regions.resize(3);
    m.regions[0] = {-1, 2, 1, 0, 0, {}};
    m.regions[1] = {3, 4, 2, 0, 0, {}};
    m.regions[2] = {5, 90, 1, 0, 0, {}}; // a last element beyond the table
    return m;
}

TEST(RegionSelection, RegionsToggleAndMaterialsToggleEachRegion)
{
    const PostModel m = regionModel();
    std::vector<std::uint8_t> flags(kMaxElements, 1);
    RegionSelection::Begin(m, flags);
    EXPECT_EQ(RegionSelection::elementRange(m, 0), (std::pair<int, int>{1, 2}));
    EXPECT_EQ(RegionSelection::elementRange(m, 2), (std::pair<int, int>{5, 6}));

    RegionSelection::toggle(m, flags, 1, RegionSelection::ByRegion);
    EXPECT_TRUE(RegionSelection::isSelected(m, flags, 1));
    EXPECT_FALSE(RegionSelection::isSelected(m, flags, 0));
    RegionSelection::toggle(m, flags, 1, RegionSelection::ByRegion);
    EXPECT_FALSE(RegionSelection::isSelected(m, flags, 1)) << "twice restores";

    // Region 0 on alone, then its material: each region of material 1 flips its own state.
    RegionSelection::toggle(m, flags, 0, RegionSelection::ByRegion);
    const auto changed = RegionSelection::toggle(m, flags, 2, RegionSelection::ByMaterial);
    EXPECT_EQ(changed, (std::vector<int>{0, 2}));
    EXPECT_FALSE(RegionSelection::isSelected(m, flags, 0));
    EXPECT_TRUE(RegionSelection::isSelected(m, flags, 2));
    EXPECT_FALSE(RegionSelection::isSelected(m, flags, 1));
    EXPECT_EQ(flags[6], 0) << "nothing beyond the elements";

    std::vector<std::uint8_t> gauss(kMaxElements * 4, 1);
    RegionSelection::gaussFlagsFromElements(m, flags, gauss);
    EXPECT_EQ(gauss[4 * 4], 1);
    EXPECT_EQ(gauss[4 * 0], 0);

    RegionSelection::selectAll(m, flags);
    for (int e = 0; e < 6; ++e)
        EXPECT_EQ(flags[std::size_t(e)], 1);
}

} // namespace
} // namespace kx::post
