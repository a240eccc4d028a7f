// Arrow heads, scale values and mesh colours: one arrow default everywhere, stored values kept
// in their ranges, the sample arrow's geometry, the scale ranges the windows can divide by, and
// the mesh colours written and read back in the stored "r,g,b" form.

#include "post/core/post_settings.h"
#include "post/views/arrow_settings.h"
#include "post/views/mesh_colours.h"
#include "post/views/scale_settings.h"

#include "library/settings/reg_profile.h"
#include "library/settings/settings_backend.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kx::post {
namespace {

TEST(ArrowSettings, OneDefaultAndStoredValuesWithinRange)
{
    MemorySettings store;
    SettingsBackendScope scope(store);
    EXPECT_EQ(readArrowHead(), (ArrowHeadSettings{20, 70, false, false}));

    ASSERT_EQ(writeArrowHead({35, 55, true, true}), 0);
    EXPECT_EQ(readArrowHead(), (ArrowHeadSettings{35, 55, true, true}));

    const CRegProfile p(RegRoot::CurrentUser, PostProcessorKey);
    ASSERT_EQ(p.WriteInt("Yajirushi\\Angle", 400), 0);
    ASSERT_EQ(p.WriteInt("Yajirushi\\Thickness", -3), 0);
    EXPECT_EQ(readArrowHead().angle, 90);
    EXPECT_EQ(readArrowHead().length, 0);
}

TEST(ArrowSettings, SampleHeadAtTheWidestAndLongest)
{
    // 90 degrees and 100 %: the sides leave the tip at +-45 degrees from the backward
    // direction, each w / 2 long.
    const ArrowSample s = arrowSampleGeometry(110, 110, 90, 100);
    EXPECT_DOUBLE_EQ(s.tip.x, 105);
    EXPECT_DOUBLE_EQ(s.tip.y, 5);
    const double back = std::atan2(s.tail.y - s.tip.y, s.tail.x - s.tip.x);
    for (const WorldPoint &corner : {s.head.left, s.head.right}) {
        EXPECT_NEAR(std::hypot(corner.x - s.tip.x, corner.y - s.tip.y), 55, 1e-9);
        const double a = std::atan2(corner.y - s.tip.y, corner.x - s.tip.x);
        EXPECT_NEAR(std::abs(std::remainder(a - back, 2 * M_PI)), M_PI / 4, 1e-9);
    }
    // The shaft ends at the middle of the head's base, on the arrow's line.
    EXPECT_NEAR(s.shaftEnd.x + s.shaftEnd.y, 110, 1e-9);
    const ArrowSample narrow = arrowSampleGeometry(110, 110, 20, 70);
    EXPECT_LT(std::hypot(narrow.head.left.x - narrow.head.right.x,
                         narrow.head.left.y - narrow.head.right.y),
              std::hypot(s.head.left.x - s.head.right.x, s.head.left.y - s.head.right.y));
}

TEST(ScaleSettings, MagnificationAndReferenceRanges)
{
    EXPECT_TRUE(isMagnificationAllowed(0.1));
    EXPECT_TRUE(isMagnificationAllowed(99));
    EXPECT_FALSE(isMagnificationAllowed(0.09));
    EXPECT_FALSE(isMagnificationAllowed(99.5));
    EXPECT_FALSE(isMagnificationAllowed(std::nan("")));

    EXPECT_TRUE(isScaleReferenceAllowed(0));
    EXPECT_TRUE(isScaleReferenceAllowed(12.5));
    EXPECT_FALSE(isScaleReferenceAllowed(-1));
    EXPECT_FALSE(isScaleReferenceAllowed(INFINITY));
    EXPECT_FALSE(isScaleReferenceAllowed(std::nan("")));
}

TEST(MeshColours, DefaultsStoredFormAndDamagedValues)
{
    MemorySettings store;
    SettingsBackendScope scope(store);
    ColourTable t = defaultColourTable();
    EXPECT_EQ(t[1], (Rgb{0, 0, 64}));
    EXPECT_EQ(t[15], (Rgb{192, 192, 192}));
    EXPECT_EQ(t[14], (Rgb{0, 0, 255}));
    loadMeshColours(t);
    EXPECT_EQ(t, defaultColourTable()) << "nothing stored";

    t[15] = {1, 2, 3};
    t[32] = {250, 0, 5};
    ASSERT_EQ(saveMeshColours(t), 0);
    const CRegProfile p(RegRoot::CurrentUser, PostProcessorKey);
    EXPECT_EQ(p.ReadString("PostProcesser\\ColorDis", ""), "1,2,3");

    ASSERT_EQ(p.WriteString("PostProcesser\\ColorAxis", "256,257,10"), 0); // low 8 bits kept
    ASSERT_EQ(p.WriteString("PostProcesser\\ColorBody", "1,2"), 0);        // damaged: kept
    ColourTable back = defaultColourTable();
    loadMeshColours(back);
    EXPECT_EQ(back[15], (Rgb{1, 2, 3}));
    EXPECT_EQ(back[32], (Rgb{250, 0, 5}));
    EXPECT_EQ(back[1], (Rgb{0, 1, 10}));
    EXPECT_EQ(back[14], defaultColourTable()[14]);
}

} // namespace
} // namespace kx::post
