/*
 * Checks the layout objects and PageLayout through small scenes whose expected rectangles can be
 * worked out by hand. The first tests deal with single objects: hit areas, saved bytes, and how a
 * picture's view follows its frame. The later ones drive a PageLayout through selection,
 * clipboard, legends and pages, and end with the grid and the pixel mapping. Rectangles are
 * written left, top, right, bottom. Since add() marks the layout modified and selects what it
 * added, many tests clear one or both before the step they examine.
 */
#include "library/layout/page_layout.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

namespace kx::layout {
namespace {

using kx::testing_support::operator<<;

std::unique_ptr<TextObject> text(LayoutRect r)
{
    auto t = std::make_unique<TextObject>();
    t->rect = r;
    return t;
}

// A picture with a known view, so that tests can predict it: origin (100, 200), and scale 2 unless
// another is given.
std::unique_ptr<PictureObject> picture(LayoutRect r, float scale = 2.0f)
{
    auto p = std::make_unique<PictureObject>();
    p->rect = r;
    p->view.base = {100, 200, 900, 600, scale};
    return p;
}

TEST(LayoutHitTest, HandlesLieOutsideAndInsideWins)
{
    TextObject t;
    t.rect = {100, 100, 200, 150};
    struct Case
    {
        LayoutPoint p;
        int expected;
    };
    // The points outside lie 3 to 5 units beyond the frame, within the handle size of 8, and go
    // round clockwise from the top middle; the last one is far from everything.
    for (const Case c :
         {Case{{150, 120}, kHitInside}, Case{{148, 95}, 1}, Case{{203, 95}, 2}, Case{{203, 124}, 3},
          Case{{203, 153}, 4}, Case{{150, 153}, 5}, Case{{96, 153}, 6}, Case{{96, 124}, 7},
          Case{{96, 95}, 8}, Case{{250, 250}, 0}})
        EXPECT_EQ(t.hitTest(c.p, 8, 8), c.expected) << c.p.x << "," << c.p.y;
    // Without handles only the inside counts.
    OleObject o;
    o.rect = t.rect;
    // Freezing changes the handles of pictures only, so the point by the top-right corner still
    // finds handle 2 here, while the frozen picture below gives 0 for the same point.
    o.freeze({1}); // no picture kind: stays as it is
    EXPECT_EQ(o.hitTest({203, 95}, 8, 8), 2);
    PictureObject frozen;
    frozen.rect = t.rect;
    frozen.freeze({1, 2});
    EXPECT_EQ(frozen.kind(), kindbit::Picture);
    EXPECT_EQ(frozen.hitTest({203, 95}, 8, 8), 0);
    EXPECT_EQ(frozen.hitTest({101, 101}, 8, 8), kHitInside);
}

TEST(LayoutRecords, SizesAndFieldOrder)
{
    TextObject t;
    // Four different values, so that two edges written in the wrong order cannot go unnoticed.
    t.rect = {1, 2, 3, 4};
    t.text = "ab";
    ByteWriter w;
    t.save(w);
    EXPECT_EQ(w.data().size(), 18u + 4 + 60 + 4 + 2);
    ByteReader r(w.data(), "t");
    EXPECT_EQ(r.i32(), 2); // top first
    EXPECT_EQ(r.i32(), 1);
    EXPECT_EQ(r.i32(), 4); // bottom before right
    EXPECT_EQ(r.i32(), 3);

    ByteWriter pw;
    // The picture's record is a fixed 84 bytes here; the frame and the view's values do not appear
    // in the sum.
    picture({0, 0, 100, 50})->save(pw);
    EXPECT_EQ(pw.data().size(), 4u + 8 + 48 + 24);
}

TEST(LayoutPictureMove, ContentFollowsTheFrame)
{
    auto p = picture({100, 100, 200, 150});
    // The frame moves 10 to the right and 5 up. The origin's x grows by 10, and its y also grows,
    // by 5, because the drawing's vertical axis runs upwards while the layout's runs down.
    p->move(MoveCode::Moved, {110, 95, 210, 145});
    EXPECT_EQ(p->view.base.originX, 110);
    EXPECT_EQ(p->view.base.originY, 205);

    // Twice as wide at the bottom-right corner: twice the scale, the centre point stays.
    auto q = picture({100, 100, 200, 150});
    const auto before = q->view;
    // The drawing's coordinate at the frame's centre: (150 - 100) / 2 = 25. After the resize the
    // centre is at 200 and the scale 4, so the origin must be near 100 for the same 25 to lie
    // there.
    const float wx = float(150 - before.base.originX) / before.base.scale;
    q->move(MoveCode::CornerResize, {100, 100, 300, 200});
    EXPECT_FLOAT_EQ(q->view.base.scale, 4.0f);
    EXPECT_NEAR((200 - q->view.base.originX) / q->view.base.scale, wx, 0.5);

    // Edge resize and trim keep the view.
    auto e = picture({100, 100, 200, 150});
    // Trimming cuts the frame around a drawing that stands still, so the origin stays at 100
    // although the left edge moves to 120.
    e->move(MoveCode::Trimmed, {120, 110, 180, 140});
    EXPECT_EQ(e->view.base.originX, 100);
    EXPECT_EQ(e->view.base.scale, 2.0f);

    // A frame of no width has no scale to grow from.
    auto z = picture({100, 100, 100, 150});
    // The scale grows with the ratio of new to old width, which does not exist for a width of 0.
    // The scale is kept, but the frame is still taken over.
    z->move(MoveCode::CornerResize, {100, 100, 200, 150});
    EXPECT_EQ(z->view.base.scale, 2.0f);
    EXPECT_EQ(z->rect, (LayoutRect{100, 100, 200, 150}));
}

TEST(LayoutPictureRange, RangeAndFrameAreInverse)
{
    auto p = picture({100, 100, 200, 150}); // origin (100, 200), height 900, scale 2
    // Across, (100 - 100) / 2 = 0 and (200 - 100) / 2 = 50. Upwards, the positions are first
    // turned over within the height of 900: (900 - 100 - 200) / 2 = 300 at the top edge and (900 -
    // 150 - 200) / 2 = 275 at the bottom.
    const auto r = p->range();
    ASSERT_TRUE(r);
    EXPECT_FLOAT_EQ(r->xMin, 0.0f);
    EXPECT_FLOAT_EQ(r->xMax, 50.0f);
    EXPECT_FLOAT_EQ(r->yMax, 300.0f);
    EXPECT_FLOAT_EQ(r->yMin, 275.0f);
    EXPECT_EQ(p->frameFor(*r), p->rect);
    // A wider range widens the frame at the same scale.
    PictureObject::Range wider = *r;
    // 100 units of range at scale 2 are 200 layout units, so the right edge goes from 200 to 300.
    wider.xMax = 100.0f;
    EXPECT_EQ(p->frameFor(wider), (LayoutRect{100, 100, 300, 150}));
    // The minimum must lie below the maximum.
    wider.xMin = 100.0f;
    EXPECT_FALSE(p->frameFor(wider));
    // A scale of 0 cannot be divided by, so there is no range to give.
    p->view.base.scale = 0.0f;
    EXPECT_FALSE(p->range());
}

struct ResizeCase
{
    const char *name;
    bool aspect;
    int handle;
    LayoutPoint to;
    LayoutRect expected;
};

// Each case starts from a 100 x 50 object at (100, 100). The first shows that edges may cross: the
// right edge goes 150 to the left and ends at 50, short of the left edge at 100. In the two aspect
// cases the tracked boxes are 200 x 60 and 110 x 150, which become 200 x 100 and 300 x 150.
const ResizeCase kResizes[] = {
    {"right_edge_past_left", false, 3, {50, 0}, {100, 100, 50, 150}},
    {"corner_free", false, 4, {260, 170}, {100, 100, 260, 170}},
    {"corner_keeps_aspect_by_width", true, 4, {300, 160}, {100, 100, 300, 200}},
    {"corner_keeps_aspect_by_height", true, 4, {210, 250}, {100, 100, 400, 250}},
    {"edge_ignores_aspect", true, 5, {0, 180}, {100, 100, 200, 180}},
};

class LayoutResize : public ::testing::TestWithParam<ResizeCase>
{
};

TEST_P(LayoutResize, TrackingRectangle)
{
    const ResizeCase &c = GetParam();
    // Only the picture has the aspect rule, so the kind of object chooses whether a corner is
    // free.
    std::unique_ptr<PageObject> o;
    if (c.aspect)
        o = picture({100, 100, 200, 150});
    else
        o = text({100, 100, 200, 150});
    // The drag starts on the grabbed edge, so the step of the mouse equals the way the edge goes.
    // For handle 5 that is 180 - 150 = 30, which takes the bottom from 150 to 180.
    const LayoutPoint last = c.handle == 3 ? LayoutPoint{200, 0} : LayoutPoint{200, 150};
    const LayoutPoint to = c.handle == 5 ? LayoutPoint{0, c.to.y} : c.to;
    const LayoutPoint from = c.handle == 5 ? LayoutPoint{0, 150} : last;
    EXPECT_EQ(resizeTrack(*o, o->rect, c.handle, from, to), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutResize, ::testing::ValuesIn(kResizes),
                         kx::testing_support::CaseName{});

TEST(LayoutResizeTrack, ObjectOfNoHeightDoesNotDivideByZero)
{
    auto o = picture({100, 100, 200, 100});
    // Fitting the width to the height would divide by the object's height of 0; the corner goes
    // freely to the mouse instead.
    EXPECT_EQ(resizeTrack(*o, o->rect, 4, {200, 100}, {250, 130}),
              (LayoutRect{100, 100, 250, 130}));
}

TEST(LayoutSelection, ClicksOnAStackCycleFrontToBack)
{
    PageLayout l;
    PageObject *back = l.add(text({0, 0, 100, 100}));
    PageObject *middle = l.add(text({10, 10, 100, 100}));
    PageObject *front = l.add(text({20, 20, 100, 100}));
    // The last object added is at the front and current. Without this the first click would pass
    // it over and choose the middle one.
    l.setCurrent(nullptr);
    std::vector<PageObject *> order;
    for (int i = 0; i < 4; ++i)
        order.push_back(l.selectAt({50, 50}));
    // The fourth click finds the rearmost object current and starts again at the front.
    EXPECT_EQ(order, (std::vector<PageObject *>{front, middle, back, front}));
    EXPECT_TRUE(front->selected);
    EXPECT_FALSE(back->selected);
    EXPECT_EQ(l.selectAt({500, 500}), nullptr);
    EXPECT_EQ(l.current(), nullptr);
    EXPECT_FALSE(front->selected);
}

TEST(LayoutSelection, FrontAndBackChangeTheDrawingOrder)
{
    PageLayout l;
    PageObject *a = l.add(text({0, 0, 10, 10}));
    PageObject *b = l.add(text({0, 0, 10, 10}));
    // Adding marked the layout modified; cleared here so that the final check speaks for the
    // change of order alone.
    l.clearModified();
    l.setCurrent(b);
    l.toBack();
    EXPECT_EQ(l.page().back().get(), b);
    EXPECT_EQ(l.page().front().get(), a);
    l.toFront();
    EXPECT_EQ(l.page().front().get(), b);
    EXPECT_TRUE(l.modified());
}

TEST(LayoutClipboard, CutKeepsTheObjectWhenTheCopyFailed)
{
    PageLayout l;
    l.add(text({0, 0, 10, 10}));
    // The refused copy must leave the object on the page.
    EXPECT_FALSE(l.cutCurrent([](const Bytes &) { return false; }));
    EXPECT_EQ(l.page().size(), 1u);
    Bytes held;
    EXPECT_TRUE(l.cutCurrent([&](const Bytes &b) {
        held = b;
        return true;
    }));
    EXPECT_TRUE(l.page().empty());
    l.clearModified();
    PageObject *pasted = l.paste(held, {40, 60});
    ASSERT_NE(pasted, nullptr);
    // The size of 10 x 10 is kept and the top-left corner goes to the given point.
    EXPECT_EQ(pasted->rect, (LayoutRect{40, 60, 50, 70}));
    EXPECT_TRUE(l.modified());
    // Three bytes do not make an object; paste answers with null instead of letting the format
    // error out.
    EXPECT_EQ(l.paste(Bytes{1, 2, 3}, {0, 0}), nullptr);
}

TEST(LayoutClipboard, APastedFrozenPictureIsLive)
{
    PageLayout l;
    PageObject *p = l.add(picture({0, 0, 100, 50}));
    p->freeze(Bytes{7, 7});
    // Copied while frozen, which is the point of the test: the entry leads to a live picture all
    // the same, and the original keeps its recorded bytes.
    const Bytes held = l.copyCurrent();
    const auto *pasted = dynamic_cast<PictureObject *>(l.paste(held, {200, 100}));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->rect, (LayoutRect{200, 100, 300, 150}));
    EXPECT_EQ(pasted->kind(), PictureObject::Kind);
    EXPECT_FALSE(pasted->hasPicture());
    // The paste shifts the frame by 200 to the right, and the view's origin goes with it from 100
    // to 300.
    EXPECT_EQ(pasted->view.base.originX, 300);
    EXPECT_EQ(p->picture(), (Bytes{7, 7}));
}

TEST(LayoutLegends, FollowThePicturesOfTheirWindow)
{
    PageLayout l;
    auto result = [](int window, LayoutRect r) {
        auto p = std::make_unique<PictureObject>(PictureForm::Result);
        p->windowIndex = window;
        p->rect = r;
        return p;
    };
    const auto legendRect = [](int) { return LayoutRect{0, 0, 40, 90}; };
    // Window 3 has no picture on the page and window 0 is not listed, so only the picture of
    // window 2 brings in a legend: three objects in all.
    const std::vector<int> legendWindows{2, 3};
    PageObject *contour = l.add(result(2, {200, 100, 400, 250}));
    l.add(result(0, {200, 300, 400, 450})); // a deformation picture has none
    l.keepLegendsInStep(legendWindows, legendRect, PictureForm::Result);
    ASSERT_EQ(l.page().size(), 3u);
    auto *legend = dynamic_cast<PictureObject *>(l.current());
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(legend->legend);
    EXPECT_EQ(legend->windowIndex, 2);
    // The legend's right edge meets the picture's left at 200, and the tops are level at 100. No
    // printable size is passed, so no page limit applies.
    EXPECT_EQ(legend->rect, (LayoutRect{160, 100, 200, 190}));
    // Once is enough.
    l.keepLegendsInStep(legendWindows, legendRect, PictureForm::Result);
    EXPECT_EQ(l.page().size(), 3u);
    // The last contour picture gone, its legend goes too.
    l.setCurrent(contour);
    l.removeCurrent();
    l.keepLegendsInStep(legendWindows, legendRect, PictureForm::Result);
    // The picture of window 0 is what remains.
    ASSERT_EQ(l.page().size(), 1u);
    EXPECT_FALSE(dynamic_cast<PictureObject &>(*l.page()[0]).legend);
}

struct LegendPlaceCase
{
    const char *name;
    LayoutRect picture;
    LayoutRect legend;       // where it is made
    LayoutRect pictureAfter; // where the picture is then
    LayoutRect neighbour{};  // another picture on the page (none when empty)
};

// A page 600 x 800 units; legends 40 x 90, made left of the picture, tops level, where that is
// on the page and over no other object; else right of it; else beside it on the side where,
// moved inside the page edge, it covers the least of the picture. The picture stays where it is.
const LegendPlaceCase kLegendPlaces[] = {
    {"RoomLeftOfThePicture", {200, 100, 400, 250}, {160, 100, 200, 190}, {200, 100, 400, 250}},
    {"PictureNearTheLeftEdge", {15, 100, 300, 250}, {300, 100, 340, 190}, {15, 100, 300, 250}},
    {"PictureAtTheLeftEdge", {0, 100, 300, 250}, {300, 100, 340, 190}, {0, 100, 300, 250}},
    {"PictureNearTheFoot", {200, 750, 400, 790}, {160, 710, 200, 800}, {200, 750, 400, 790}},
    {"PictureAboveThePage", {200, -50, 400, 250}, {160, 0, 200, 90}, {200, -50, 400, 250}},
    {"PictureOffTheRight", {700, 100, 900, 250}, {560, 100, 600, 190}, {700, 100, 900, 250}},
    {"NeighbourOnTheLeft",
     {300, 100, 500, 250},
     {500, 100, 540, 190},
     {300, 100, 500, 250},
     {0, 100, 290, 250}},
    {"NeighbourLowerOnTheLeft",
     {300, 100, 500, 250},
     {260, 100, 300, 190},
     {300, 100, 500, 250},
     {0, 200, 290, 350}},
    {"NeighboursOnBothSides",
     {200, 100, 400, 250},
     {160, 100, 200, 190},
     {200, 100, 400, 250},
     {150, 50, 450, 120}},
    {"NoRoomOnEitherSide", {30, 100, 570, 250}, {0, 100, 40, 190}, {30, 100, 570, 250}},
    {"LessRoomOnTheLeft", {10, 100, 580, 250}, {560, 100, 600, 190}, {10, 100, 580, 250}},
    {"PictureAcrossThePage", {0, 100, 600, 250}, {0, 100, 40, 190}, {0, 100, 600, 250}},
    {"PictureAcrossAndOffThePage", {-50, 100, 650, 250}, {0, 100, 40, 190}, {-50, 100, 650, 250}},
};

class LayoutLegendPlace : public ::testing::TestWithParam<LegendPlaceCase>
{
};

TEST_P(LayoutLegendPlace, MadeInsideThePrintableAreaBesideItsPicture)
{
    const LegendPlaceCase &c = GetParam();
    PageLayout l;
    if (c.neighbour.width() > 0) {
        auto other = std::make_unique<PictureObject>(PictureForm::Result);
        // Window 0 is not in the list given below, so this picture gets no legend of its own but
        // still takes up room.
        other->windowIndex = 0;
        other->rect = c.neighbour;
        l.add(std::move(other));
    }
    auto p = std::make_unique<PictureObject>(PictureForm::Result);
    p->windowIndex = 3;
    p->rect = c.picture;
    p->view.base.scale = 2;
    p->view.base.originX = 100;
    // Taken before the pointer is moved away; the object itself stays where it is in memory when
    // the page takes it over.
    PictureObject &picture = *p;
    l.add(std::move(p));
    l.keepLegendsInStep({3},
                        [](int) {
                            return LayoutRect{0, 0, 40, 90};
                        },
                        PictureForm::Result, {600, 800});
    auto *legend = dynamic_cast<PictureObject *>(l.current());
    ASSERT_TRUE(legend && legend->legend);
    EXPECT_EQ(legend->rect, c.legend);
    EXPECT_EQ(picture.rect, c.pictureAfter);
    // The model moves with its frame.
    EXPECT_EQ(picture.view.base.originX, 100 + c.pictureAfter.left - c.picture.left);
    // Placed once, it stays.
    l.clearModified();
    // Legends that have no choice but to lie over a picture are placed anew by this call. The
    // result must be the same rectangle, or the layout would count as modified every time.
    l.keepLegendsInStep({3},
                        [](int) {
                            return LayoutRect{0, 0, 40, 90};
                        },
                        PictureForm::Result, {600, 800});
    EXPECT_EQ(legend->rect, c.legend);
    EXPECT_FALSE(l.modified());
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutLegendPlace, ::testing::ValuesIn(kLegendPlaces),
                         kx::testing_support::CaseName{});

TEST(LayoutLegends, OneMovedOffThePageComesBack)
{
    PageLayout l;
    auto p = std::make_unique<PictureObject>(PictureForm::Result);
    p->windowIndex = 2;
    p->rect = {200, 100, 400, 250};
    l.add(std::move(p));
    const auto legendRect = [](int) { return LayoutRect{0, 0, 40, 90}; };
    l.keepLegendsInStep({2}, legendRect, PictureForm::Result, {600, 800});
    PageObject *legend = l.current();
    l.clearModified();
    // 30 units off the left edge. Brought back to 0..40 it is clear of the picture, which starts
    // at 200, so it is only shifted and not sent back to the picture's side.
    legend->rect = {-30, 100, 10, 190};
    l.keepLegendsInStep({2}, legendRect, PictureForm::Result, {600, 800});
    EXPECT_EQ(legend->rect, (LayoutRect{0, 100, 40, 190}));
    EXPECT_TRUE(l.modified());
    // Brought back over its picture: beside it again, at its right where its left has no room.
    auto &picture = dynamic_cast<PictureObject &>(*l.page().back());
    ASSERT_FALSE(picture.legend);
    picture.rect = {10, 100, 210, 250};
    // Shifted back to 0..40 it would lie over the picture at 10..210. Left of the picture there
    // are only 10 units, so it goes to the right, with its top level again at 100.
    legend->rect = {-30, 120, 10, 210};
    l.keepLegendsInStep({2}, legendRect, PictureForm::Result, {600, 800});
    EXPECT_EQ(legend->rect, (LayoutRect{210, 100, 250, 190}));
    EXPECT_EQ(picture.rect, (LayoutRect{10, 100, 210, 250}));
    // Another picture moved over it: it goes to its place again.
    auto other = std::make_unique<PictureObject>(PictureForm::Result);
    // This covers the place at the right too, so neither side is free. At the left the legend
    // would hide 30 x 90 of its picture, at the right nothing, so it stays at the right over the
    // neighbour.
    other->rect = {220, 50, 500, 300};
    PageObject *neighbour = l.add(std::move(other));
    l.keepLegendsInStep({2}, legendRect, PictureForm::Result, {600, 800});
    EXPECT_EQ(legend->rect, (LayoutRect{210, 100, 250, 190}))
        << "beside its picture, on the side where it covers none of it";
    // The neighbour has to go before the last step, as it would overlap the large legend and cause
    // a new placing.
    l.setCurrent(neighbour);
    l.removeCurrent();
    picture.rect = {200, 100, 400, 250};
    // Larger than the page: its corner at the printable corner.
    legend->rect = {-30, -40, 670, 60};
    l.keepLegendsInStep({2}, legendRect, PictureForm::Result, {600, 800});
    EXPECT_EQ(legend->rect, (LayoutRect{0, 0, 700, 100}));
}

TEST(LayoutPages, AddDeleteAndShow)
{
    PageLayout l;
    l.add(text({0, 0, 10, 10}));
    ASSERT_TRUE(l.addPage());
    ASSERT_TRUE(l.addPage());
    l.add(text({0, 0, 30, 30}));
    EXPECT_EQ(l.currentPage(), 3);
    ASSERT_TRUE(l.goToPage(2));
    // Page 3 moves up into the place of the deleted page 2, so the number on show stays 2. The
    // next deletion removes the last page and steps back to page 1.
    ASSERT_TRUE(l.deletePage());
    EXPECT_EQ(l.pageCount(), 2);
    EXPECT_EQ(l.currentPage(), 2); // the former page 3
    ASSERT_EQ(l.page().size(), 1u);
    EXPECT_EQ(l.page()[0]->rect.right, 30);
    ASSERT_TRUE(l.deletePage());
    EXPECT_EQ(l.currentPage(), 1);
    // The only page cannot be deleted, and page 2 no longer exists.
    EXPECT_FALSE(l.deletePage());
    EXPECT_FALSE(l.goToPage(2));
}

TEST(LayoutPages, ConfirmFreezesLivePicturesAndMarksTheLayout)
{
    PageLayout l;
    l.add(picture({0, 0, 100, 50}));
    l.add(text({0, 0, 10, 10}));
    l.clearModified();
    // Only the picture is frozen, so the count is 1. It stands at index 1 because the text was
    // added in front of it.
    EXPECT_EQ(l.freezePage([](const PageObject &) { return Bytes{9, 9}; }), 1);
    EXPECT_TRUE(l.modified());
    EXPECT_EQ(l.page()[1]->kind(), kindbit::Picture);
    EXPECT_EQ(l.page()[1]->picture(), (Bytes{9, 9}));
    l.clearModified();
    // A frozen picture is not recorded a second time, and with nothing frozen the layout stays
    // unmodified.
    EXPECT_EQ(l.freezePage([](const PageObject &) { return Bytes{1}; }), 0);
    EXPECT_FALSE(l.modified());
}

TEST(LayoutGrid, LinesAreRoundedFromTheirExactMultiples)
{
    // 10 mm are 33.33 units, so the multiples 33.33, 66.67, 100 and 133.33 are rounded one by one;
    // the next, 167, lies past 140.
    EXPECT_EQ(gridLines(140, 10), (std::vector<std::int32_t>{0, 33, 67, 100, 133}));
    // Sizes of nothing or less are one millimetre: a finite list, never an endless loop.
    EXPECT_EQ(gridLines(10, 0), (std::vector<std::int32_t>{0, 3, 7, 10}));
    EXPECT_EQ(gridLines(10, -5), gridLines(10, 1));
}

TEST(LayoutGrid, SnapGoesToTheNearestCrossing)
{
    GridSettings g;
    g.snap = true;
    // Down the page, 16 is less than half of the 33 unit step and falls to 0, while 17 in the next
    // check is more than half and goes to 33.
    EXPECT_EQ(snapToGrid({49, 16}, g), (LayoutPoint{33, 0}));
    EXPECT_EQ(snapToGrid({51, 17}, g), (LayoutPoint{67, 33}));
    g.widthMm = 0;
    g.heightMm = 0;
    // A size of 0 counts as 1 mm, a step of 3 whole units: 5 / 3 rounds to 2 steps, and twice 3.33
    // is 6.67, placed at 7.
    EXPECT_EQ(snapToGrid({5, 5}, g), (LayoutPoint{7, 7}));
    g.snap = false;
    EXPECT_EQ(snapToGrid({5, 5}, g), (LayoutPoint{5, 5}));
}

TEST(LayoutMapping, HalfTheZoomHalfTheDistance)
{
    LayoutMapping m;
    m.originX = 10;
    // The origin is taken off, as only the distance follows the zoom: 1000 units are 1134 pixels
    // at 100 percent and 567 at 50.
    const int at100 = m.toPixelsX(1000) - 10;
    m.zoom = 50;
    EXPECT_EQ(m.toPixelsX(1000) - 10, at100 / 2);
    // 567 pixels divided by the scale give 1000.1, which rounds back to the unit it came from.
    EXPECT_EQ(m.toLayout(m.toPixelsX(1000), 0).x, 1000);
    EXPECT_EQ(clampZoom(5), kMinZoom);
    EXPECT_EQ(clampZoom(500), kMaxZoom);
}

} // namespace
} // namespace kx::layout
