// The one click-or-drag decision of the window base, the zoom gesture and the page layout.
#include "library/view/press_rule.h"

#include <gtest/gtest.h>

namespace kx::view {
namespace {

// After the delay any move is a drag, however small; before it none is, however far.
TEST(ClickOrDrag, TheDragBeginsWithTheFirstMoveAfterTheDelay)
{
    struct Case
    {
        const char *what;
        std::int64_t at; // time of the move after the press at 1000
        bool drag;
    };
    for (const Case c :
         {Case{"flicked far before the delay", 1150, false},
          Case{"at the delay exactly", 1000 + kDragDelayMs, false},
          Case{"held, moved by a pixel", 1000 + kDragDelayMs + 1, true},
          Case{"held long", 1500, true}, Case{"a move stamped before the press", 900, false}}) {
        SCOPED_TRACE(c.what);
        ClickOrDrag p;
        p.press(10, 20, 1000);
        EXPECT_EQ(p.startsDrag(c.at), c.drag);
        EXPECT_EQ(p.dragging(), c.drag);
    }
}

TEST(ClickOrDrag, StartsOnlyOnceAndAPressStartsAnew)
{
    ClickOrDrag p;
    p.press(0, 0, 0);
    EXPECT_TRUE(p.startsDrag(300));
    EXPECT_FALSE(p.startsDrag(310)); // already a drag
    EXPECT_TRUE(p.dragging());
    p.press(5, 6, 400);
    EXPECT_FALSE(p.dragging());
    EXPECT_EQ(p.pressX(), 5);
    EXPECT_EQ(p.pressY(), 6);
}

} // namespace
} // namespace kx::view
