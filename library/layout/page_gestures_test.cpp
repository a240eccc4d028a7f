// The page layout's gestures without a window: clicks and drags in window pixels with their
// times, each tool's outcome on the layout or as an action for the window.
#include "library/layout/page_gestures.h"

#include <gtest/gtest.h>

namespace kx::layout {
namespace {

// A tool that makes objects (the text tool's id; the gestures know only select, trim and paste).
constexpr int kMakingTool = 10102;
// Past the drag delay.
constexpr std::int64_t kHeld = 300;

class Gestures : public ::testing::Test
{
protected:
    TextObject *addText(LayoutRect r)
    {
        auto t = std::make_unique<TextObject>();
        t->rect = r;
        return static_cast<TextObject *>(layout.add(std::move(t)));
    }
    PictureObject *addPicture(LayoutRect r)
    {
        auto p = std::make_unique<PictureObject>();
        p->rect = r;
        return static_cast<PictureObject *>(layout.add(std::move(p)));
    }
    int x(LayoutPoint p) const { return mapping.toPixelsX(p.x); }
    int y(LayoutPoint p) const { return mapping.toPixelsY(p.y); }
    GestureAction click(LayoutPoint p, MouseButton b = MouseButton::Left)
    {
        gestures.press(b, x(p), y(p), 0);
        return gestures.release(b, x(p), y(p), false);
    }
    // Pressed at `from`, held, moved through a middle point to `to` and let go there.
    GestureAction drag(LayoutPoint from, LayoutPoint to, MouseButton b = MouseButton::Left,
                       bool copy = false)
    {
        gestures.press(b, x(from), y(from), 1000);
        gestures.move((x(from) + x(to)) / 2 + 5, (y(from) + y(to)) / 2 + 5, 1000 + kHeld);
        gestures.move(x(to), y(to), 1000 + kHeld + 10);
        return gestures.release(b, x(to), y(to), copy);
    }

    PageLayout layout{PageSet{}};
    LayoutMapping mapping;
    GridSettings grid;
    PageGestures gestures{layout, mapping, grid};
};

// A quick flick is a click however far it went; once the button was held past the delay, a
// move of a single pixel is a drag.
TEST_F(Gestures, AQuickFlickIsAClickAndAnyMoveAfterTheDelayADrag)
{
    TextObject *t = addText({100, 100, 300, 200});
    layout.setCurrent(nullptr);
    gestures.press(MouseButton::Left, x({150, 150}), y({150, 150}), 0);
    EXPECT_FALSE(gestures.move(x({150, 150}) + 80, y({150, 150}), 50));
    EXPECT_FALSE(gestures.tracking());
    EXPECT_EQ(gestures.release(MouseButton::Left, x({150, 150}) + 80, y({150, 150}), false).kind,
              GestureAction::Changed);
    EXPECT_EQ(layout.current(), t); // selected, not moved
    EXPECT_EQ(t->rect, (LayoutRect{100, 100, 300, 200}));

    gestures.press(MouseButton::Left, x({150, 150}), y({150, 150}), 1000);
    EXPECT_TRUE(gestures.move(x({150, 150}) + 1, y({150, 150}), 1000 + kHeld));
    EXPECT_TRUE(gestures.tracking());
    gestures.release(MouseButton::Left, x({150, 150}) + 1, y({150, 150}), false);
    EXPECT_FALSE(gestures.tracking());
}

TEST_F(Gestures, AClickWithEachToolAndTheToolsAreOneShot)
{
    struct Case
    {
        const char *what;
        int tool;
        GestureAction::Kind kind;
    };
    for (const Case c : {Case{"making tool", kMakingTool, GestureAction::Create},
                         Case{"paste tool", tool::Paste, GestureAction::Paste},
                         Case{"trim tool off any picture", tool::Trim, GestureAction::Changed}}) {
        SCOPED_TRACE(c.what);
        gestures.setTool(c.tool);
        const GestureAction a = click({40, 60});
        EXPECT_EQ(a.kind, c.kind);
        if (c.kind != GestureAction::Changed) {
            EXPECT_EQ(a.tool, c.tool);
            EXPECT_EQ(a.rect, (LayoutRect{40, 60, 140, 110}));
        }
        EXPECT_EQ(gestures.tool(), tool::Select);
    }
    EXPECT_TRUE(layout.page().empty()); // the window makes the objects
}

TEST_F(Gestures, DragsMoveCopyResizeAndMake)
{
    TextObject *t = addText({100, 100, 300, 200});
    EXPECT_EQ(drag({200, 150}, {250, 170}).kind, GestureAction::Changed);
    EXPECT_EQ(t->rect, (LayoutRect{150, 120, 350, 220}));

    // Ctrl at the end leaves the object and puts a copy where it was dropped.
    drag({200, 150}, {200, 250}, MouseButton::Left, true);
    EXPECT_EQ(t->rect, (LayoutRect{150, 120, 350, 220}));
    ASSERT_EQ(layout.page().size(), 2u);
    EXPECT_EQ(layout.current()->rect, (LayoutRect{150, 220, 350, 320}));

    // The right edge's handle (grabbed h beyond the edge) dragged past the left edge: the edge
    // follows the mouse, and the rectangle comes out normalised.
    layout.setCurrent(t);
    const std::int32_t h = mapping.lengthToLayout(8) / 2;
    drag({350 + h, 170}, {100, 170});
    EXPECT_EQ(t->rect, (LayoutRect{100 - h, 120, 150, 220}));

    gestures.setTool(kMakingTool);
    const GestureAction made = drag({600, 500}, {500, 450});
    EXPECT_EQ(made.kind, GestureAction::Create);
    EXPECT_EQ(made.rect, (LayoutRect{500, 450, 600, 500}));
    EXPECT_EQ(gestures.tool(), tool::Select);
}

TEST_F(Gestures, PicturesKeepTheirAspectAtACornerAndAreTrimmed)
{
    PictureObject *p = addPicture({400, 400, 500, 450});
    const std::int32_t h = mapping.lengthToLayout(8) / 2;
    drag({500 + h, 450 + h}, {600, 470});
    EXPECT_EQ(p->rect.width() * 50, p->rect.height() * 100) << p->rect.right;
    gestures.setTool(tool::Trim);
    drag({410, 410}, {460, 440});
    EXPECT_EQ(p->rect, (LayoutRect{410, 410, 460, 440}));
    EXPECT_EQ(gestures.tool(), tool::Select);
}

// A copy takes the place and the aim of a frozen picture, not its fixed picture: it is a live
// picture of its window, whichever way it is made.
TEST_F(Gestures, ACopyOfAFrozenPictureIsALivePictureOfItsWindow)
{
    PictureObject *p = addPicture({100, 100, 300, 200});
    p->windowIndex = 3;
    p->view.base = {100, 200, 900, 600, 2.0f};
    p->freeze(Bytes{1, 2, 3});
    ASSERT_EQ(p->kind(), kindbit::Picture);

    drag({200, 150}, {200, 350}, MouseButton::Left, true);
    const GestureAction a = drag({200, 150}, {400, 150}, MouseButton::Right);
    ASSERT_EQ(a.kind, GestureAction::AskDrop);
    layout.setCurrent(p);
    gestures.drop(DropChoice::Copy, a.rect);

    ASSERT_EQ(layout.page().size(), 3u);
    EXPECT_EQ(p->kind(), kindbit::Picture);
    EXPECT_EQ(p->picture(), (Bytes{1, 2, 3}));
    for (const auto &o : layout.page()) {
        if (o.get() == p)
            continue;
        const auto *copy = dynamic_cast<const PictureObject *>(o.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->kind(), PictureObject::Kind);
        EXPECT_FALSE(copy->hasPicture());
        EXPECT_TRUE(copy->canFreeze());
        EXPECT_EQ(copy->windowIndex, 3);
        // The view went with the frame.
        EXPECT_EQ(copy->view.base.originX - p->view.base.originX, copy->rect.left - p->rect.left);
        EXPECT_EQ(copy->view.base.originY - p->view.base.originY, p->rect.top - copy->rect.top);
    }
}

TEST_F(Gestures, RightDragAsksAndRightClickOpensTheMenu)
{
    EXPECT_EQ(click({150, 120}, MouseButton::Right).kind, GestureAction::Nothing);
    TextObject *t = addText({100, 100, 200, 150});
    EXPECT_EQ(click({150, 120}, MouseButton::Right).kind, GestureAction::ContextMenu);

    const GestureAction a = drag({150, 120}, {150, 320}, MouseButton::Right);
    ASSERT_EQ(a.kind, GestureAction::AskDrop);
    EXPECT_EQ(a.rect, (LayoutRect{100, 300, 200, 350}));
    EXPECT_EQ(t->rect.top, 100); // nothing moves until the answer
    gestures.drop(DropChoice::Cancel, a.rect);
    EXPECT_EQ(t->rect.top, 100);
    EXPECT_EQ(layout.page().size(), 1u);
    gestures.drop(DropChoice::Copy, a.rect);
    EXPECT_EQ(t->rect.top, 100);
    ASSERT_EQ(layout.page().size(), 2u);
    EXPECT_EQ(layout.current()->rect, a.rect);
    layout.setCurrent(t);
    gestures.drop(DropChoice::Move, a.rect);
    EXPECT_EQ(t->rect, a.rect);
}

// With snapping on, the edges of the grabbed handle stand on the grid from the start of the
// resize, so they end on the grid crossing nearest to where the mouse let go.
class SnappedResize : public Gestures, public ::testing::WithParamInterface<int>
{
};

TEST_P(SnappedResize, GrabbedEdgesEndOnTheGrid)
{
    const int handle = GetParam();
    grid.snap = true;
    TextObject *t = addText({110, 110, 310, 210});
    const std::int32_t h = mapping.lengthToLayout(8);
    const LayoutRect r = t->handleRect(handle, h, h);
    const LayoutPoint from{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const LayoutPoint to{from.x + 40, from.y + 40};
    drag(from, to);
    const LayoutPoint s = snapToGrid(mapping.toLayout(x(to), y(to)), grid);
    const LayoutRect moved = grabbedEdgesAt({110, 110, 310, 210}, handle, s).normalized();
    EXPECT_EQ(t->rect, moved);
}

INSTANTIATE_TEST_SUITE_P(Handles, SnappedResize, ::testing::Range(1, 9),
                         [](const auto &info) { return "Handle" + std::to_string(info.param); });

// The pointer says what a press would do: the tool's own, a handle's resize arrow, the arrow
// over the object, the frame's elsewhere.
TEST_F(Gestures, ThePointerShowsWhatAPressWouldGrab)
{
    EXPECT_EQ(gestures.pointerAt(x({50, 50}), y({50, 50})), PointerShape::Frame);
    TextObject *t = addText({100, 100, 300, 200});
    const std::int32_t h = mapping.lengthToLayout(8);
    const struct
    {
        int handle;
        PointerShape shape;
    } cases[] = {{1, PointerShape::SizeVertical},   {5, PointerShape::SizeVertical},
                 {2, PointerShape::SizeRising},     {6, PointerShape::SizeRising},
                 {3, PointerShape::SizeHorizontal}, {7, PointerShape::SizeHorizontal},
                 {4, PointerShape::SizeFalling},    {8, PointerShape::SizeFalling}};
    for (const auto &c : cases) {
        const LayoutRect r = t->handleRect(c.handle, h, h);
        const LayoutPoint p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        EXPECT_EQ(gestures.pointerAt(x(p), y(p)), c.shape) << c.handle;
    }
    EXPECT_EQ(gestures.pointerAt(x({200, 150}), y({200, 150})), PointerShape::Arrow);
    EXPECT_EQ(gestures.pointerAt(x({600, 600}), y({600, 600})), PointerShape::Frame);
    gestures.setTool(kMakingTool);
    EXPECT_EQ(gestures.pointerAt(x({200, 150}), y({200, 150})), PointerShape::Tool);
}

// The paste tool takes the dragged frame like every making tool.
TEST_F(Gestures, ThePasteToolTakesTheDraggedFrame)
{
    gestures.setTool(tool::Paste);
    const GestureAction a = drag({300, 200}, {100, 120});
    EXPECT_EQ(a.kind, GestureAction::Paste);
    EXPECT_EQ(a.rect, (LayoutRect{100, 120, 300, 200}));
    gestures.setTool(tool::Paste);
    EXPECT_EQ(click({40, 60}).rect, (LayoutRect{40, 60, 140, 110}));
}

// Releasing the other button ends the gesture without a click or a drag's end: nothing moves.
TEST_F(Gestures, TheOtherButtonsReleaseEndsTheGesture)
{
    TextObject *t = addText({100, 100, 300, 200});
    gestures.press(MouseButton::Left, x({200, 150}), y({200, 150}), 0);
    gestures.move(x({250, 150}), y({250, 150}), kHeld);
    EXPECT_TRUE(gestures.tracking());
    EXPECT_EQ(gestures.release(MouseButton::Right, x({250, 150}), y({250, 150}), false).kind,
              GestureAction::Nothing);
    EXPECT_FALSE(gestures.tracking());
    EXPECT_EQ(gestures.release(MouseButton::Left, x({250, 150}), y({250, 150}), false).kind,
              GestureAction::Nothing);
    EXPECT_EQ(t->rect.left, 100);
}

} // namespace
} // namespace kx::layout
