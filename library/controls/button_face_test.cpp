// Bitmap buttons toggle only once they have a check state and only on delivered clicks; their
// bitmaps and captions sit centred and shift when pushed; 3-D frames swap their light and dark
// sides when pressed.
#include "library/controls/button_face.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(BmpButtonState, TogglesOnlyAfterItWasGivenACheckState)
{
    BmpButtonState b;
    b.clicked();
    b.clicked();
    EXPECT_FALSE(b.toggleMode());
    EXPECT_EQ(b.check(), 0);

    EXPECT_FALSE(b.setCheck(0)); // same state: no redraw, yet a toggle from now on
    EXPECT_TRUE(b.toggleMode());
    b.clicked();
    EXPECT_EQ(b.check(), 1);
    b.clicked();
    EXPECT_EQ(b.check(), 0);
    EXPECT_TRUE(b.setCheck(5)); // any non-zero state is checked
    EXPECT_EQ(b.check(), 1);
    EXPECT_FALSE(b.setCheck(1));
}

TEST(BmpButtonState, FaceStateIsPushedThenCheckedAlwaysWithCutCorners)
{
    BmpButtonState b;
    EXPECT_EQ(b.faceState(false), face::Pressed | face::CutCorners);
    EXPECT_EQ(b.faceState(true), face::Pushed | face::CutCorners);
    ASSERT_TRUE(b.setCheck(1));
    EXPECT_EQ(b.faceState(false), face::Checked | face::CutCorners);
    EXPECT_EQ(b.faceState(true), face::Pushed | face::CutCorners);
}

TEST(ButtonFace, BitmapAndCaptionAreCentredAndShiftWhenDown)
{
    const FaceRect f{0, 0, 31, 21};
    const struct
    {
        unsigned state;
        FacePoint bitmap;
        FaceRect caption;
    } cases[] = {
        {face::Pressed | face::CutCorners, {7, 3}, {2, 2, 29, 19}},
        {face::Pushed | face::CutCorners, {8, 4}, {3, 3, 30, 20}},
        {face::Checked | face::CutCorners, {8, 4}, {3, 3, 30, 20}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(bitmapOrigin(f, 16, 15, c.state), c.bitmap) << c.state;
        EXPECT_EQ(captionRect(f, c.state), c.caption) << c.state;
    }
    // A bitmap larger than the face is centred too, overhanging both sides.
    EXPECT_EQ(bitmapOrigin(f, 41, 31, face::Pressed), (FacePoint{-5, -5}));
}

TEST(ButtonFace, PressedFrameSwapsLightAndDarkSides)
{
    const FaceRect f{2, 3, 20, 15};
    const auto raised = buttonFrameLines(f, false);
    const auto pressed = buttonFrameLines(f, true);
    // The outer right-bottom line and the outer left-top line.
    EXPECT_EQ(raised[0].from, (FacePoint{20, 3}));
    EXPECT_EQ(raised[0].via, (FacePoint{20, 15}));
    EXPECT_EQ(raised[0].to, (FacePoint{1, 15}));
    EXPECT_EQ(raised[1].via, (FacePoint{2, 3}));
    EXPECT_EQ(raised[0].colour, FaceColour::Frame);
    EXPECT_EQ(raised[1].colour, FaceColour::Highlight);
    EXPECT_EQ(raised[2].colour, FaceColour::Shadow);
    EXPECT_EQ(raised[3].colour, FaceColour::Face);
    EXPECT_EQ(pressed[0].colour, FaceColour::Highlight);
    EXPECT_EQ(pressed[1].colour, FaceColour::Frame);
    EXPECT_EQ(pressed[2].colour, FaceColour::Face);
    EXPECT_EQ(pressed[3].colour, FaceColour::Shadow);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(raised[i].via, pressed[i].via) << i; // same geometry, other colours
}

} // namespace
} // namespace kx
