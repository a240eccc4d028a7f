// The input of a section line: releases outside the client area ignored, the inclined line's
// two points, typed coordinates inside and outside the shown range, scrolling during the input.

#include "post/views/section_input.h"

#include <gtest/gtest.h>

namespace kx::post {
namespace {

// 400 x 300 pixels, 10 pixels per unit, model origin 20 pixels in from the lower left.
PostViewTransform view()
{
    // At 10 pixels per unit the client shows roughly x from -2 to 38 and y from -2 to 28; the
    // typed values in the tests must lie in there to be accepted.
    PostViewTransform v;
    v.originX = 20;
    v.originY = 20;
    v.width = 400;
    v.height = 300;
    v.scale = 10;
    return v;
}

TEST(SectionInput, AHorizontalLineSpansTheClientAtTheRelease)
{
    SectionInput in;
    in.start(SectionKind::Horizontal);
    // The move is at another height than the release, so the line's y can only have come from the
    // release.
    in.moved({50, 100});
    EXPECT_TRUE(in.inProgress());
    EXPECT_EQ(in.release({50, 180}, 400, 300, view()), SectionInput::Outcome::Defined);
    const WorldPoint left = screenToWorld(0, 180, view()), right = screenToWorld(400, 180, view());
    EXPECT_DOUBLE_EQ(in.line().x0, left.x);
    EXPECT_DOUBLE_EQ(in.line().x1, right.x);
    EXPECT_DOUBLE_EQ(in.line().y0, left.y);
    EXPECT_DOUBLE_EQ(in.line().y1, left.y);
    EXPECT_FALSE(in.inProgress());
    // Once defined, further releases change nothing.
    EXPECT_EQ(in.release({60, 20}, 400, 300, view()), SectionInput::Outcome::Ignored);
}

TEST(SectionInput, AReleaseOutsideTheClientIsIgnored)
{
    SectionInput in;
    in.start(SectionKind::Vertical);
    // One point beyond each edge: left, right, bottom and top. Pixels 400 and 300 are the first
    // ones outside.
    for (view::ScreenPoint p : {view::ScreenPoint{-1, 10}, {400, 10}, {10, 300}, {10, -5}})
        EXPECT_EQ(in.release(p, 400, 300, view()), SectionInput::Outcome::Ignored);
    EXPECT_FALSE(in.defined());
    // The last pixel inside counts, and the ignored releases have left the input ready for it.
    EXPECT_EQ(in.release({399, 299}, 400, 300, view()), SectionInput::Outcome::Defined);
}

TEST(SectionInput, AnInclinedLineRunsFromItsFirstPointToItsSecond)
{
    SectionInput in;
    in.start(SectionKind::Inclined);
    EXPECT_EQ(in.release({40, 250}, 400, 300, view()), SectionInput::Outcome::FirstPoint);
    EXPECT_FALSE(in.defined());
    // Scrolling moves the picture: the first point goes with its model point.
    const WorldPoint before = screenToWorld(40, 250, view());
    PostViewTransform v = view();
    // The view's origin and the stored point must shift by the same amount. Pixel 40 with origin
    // 20 is model x = 2, and so is pixel 8 with origin -12.
    v.originX -= 32;
    in.scrolled(-32, 0);
    EXPECT_EQ(in.release({300, 60}, 400, 300, v), SectionInput::Outcome::Defined);
    EXPECT_DOUBLE_EQ(in.line().x0, before.x);
    EXPECT_DOUBLE_EQ(in.line().y0, before.y);
    const WorldPoint end = screenToWorld(300, 60, v);
    EXPECT_DOUBLE_EQ(in.line().x1, end.x);
    EXPECT_DOUBLE_EQ(in.line().y1, end.y);
}

TEST(SectionInput, ATypedCoordinateIsTakenExactly)
{
    SectionInput in;
    in.start(SectionKind::Horizontal);
    in.moved({100, 100});
    const auto r = in.numericRange(view());
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->low, screenToWorld(0, 300, view()).y);
    EXPECT_DOUBLE_EQ(r->high, screenToWorld(0, 0, view()).y);
    // 12.345 units are 123.45 pixels, between two pixel rows, so an exact match below proves that
    // the typed value was kept and not converted back from a pixel.
    EXPECT_EQ(in.typed(12.345, 400, 300, view()), SectionInput::Outcome::Defined);
    EXPECT_DOUBLE_EQ(in.line().y0, 12.345);
    EXPECT_DOUBLE_EQ(in.line().y1, 12.345);
}

TEST(SectionInput, ATypedCoordinateOutsideTheShownRangeGivesNoSection)
{
    SectionInput in;
    in.start(SectionKind::Vertical);
    in.moved({100, 100});
    const auto r = in.numericRange(view());
    ASSERT_TRUE(r);
    // Half a unit outside on either side. Both refusals leave the input in progress, which the
    // accepted value below relies on.
    EXPECT_EQ(in.typed(r->high + 0.5, 400, 300, view()), SectionInput::Outcome::Ignored);
    EXPECT_EQ(in.typed(r->low - 0.5, 400, 300, view()), SectionInput::Outcome::Ignored);
    EXPECT_FALSE(in.defined());
    // The end of the range itself is still allowed.
    EXPECT_EQ(in.typed(r->low, 400, 300, view()), SectionInput::Outcome::Defined);
    EXPECT_DOUBLE_EQ(in.line().x0, r->low);
}

TEST(SectionInput, TypedPointsOfAnInclinedLineReplaceTheirX)
{
    SectionInput in;
    in.start(SectionKind::Inclined);
    in.moved({100, 200});
    // The first typed value belongs to the first point and the next one to the second; each takes
    // its y from the cursor's last move.
    EXPECT_EQ(in.typed(3.0, 400, 300, view()), SectionInput::Outcome::FirstPoint);
    in.moved({250, 80});
    EXPECT_EQ(in.typed(21.5, 400, 300, view()), SectionInput::Outcome::Defined);
    EXPECT_DOUBLE_EQ(in.line().x0, 3.0);
    EXPECT_DOUBLE_EQ(in.line().x1, 21.5);
    EXPECT_DOUBLE_EQ(in.line().y1, screenToWorld(250, 80, view()).y);
}

TEST(SectionInput, NoNumericInputBeforeAMoveOrAfterAnAbort)
{
    SectionInput in;
    EXPECT_FALSE(in.numericRange(view()));
    in.start(SectionKind::Horizontal);
    // Choosing a kind is not enough: without a move there is no cursor position to propose a
    // coordinate from.
    EXPECT_FALSE(in.numericRange(view()));
    in.moved({10, 10});
    EXPECT_TRUE(in.numericRange(view()));
    in.abort();
    EXPECT_EQ(in.kind(), SectionKind::None);
    EXPECT_FALSE(in.numericRange(view()));
    EXPECT_EQ(in.release({10, 10}, 400, 300, view()), SectionInput::Outcome::Ignored);
}

} // namespace
} // namespace kx::post
