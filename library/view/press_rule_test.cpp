// The one click-or-drag decision of the window base, the zoom gesture and the page layout.
#include "library/view/press_rule.h"

#include <gtest/gtest.h>

namespace kx::view {
namespace {

TEST(ClickOrDrag, TheDragBeginsOnceHeldAndMovedFarEnough)
{
    struct Case
    {
        const char *what;
        std::int64_t at; // time of the move after the press at 1000
        int dx, dy;
        bool drag;
    };
    for (const Case c : {Case{"flicked far before the delay", 1150, 60, 40, false},
                         Case{"at the delay exactly", 1000 + kDragDelayMs, 60, 0, false},
                         Case{"held, within the drag distance", 1500, 2, 1, false},
                         Case{"held and moved as far as the distance", 1500, 2, 2, true},
                         Case{"held and moved back up and left", 1500, -30, -1, true},
                         Case{"a move stamped before the press", 900, 60, 0, false},
                         Case{"far outside the client", 1500, 2147483000, -2147483000, true}}) {
        SCOPED_TRACE(c.what);
        ClickOrDrag p;
        p.press(10, 20, 1000);
        EXPECT_EQ(p.startsDrag(10 + c.dx, 20 + c.dy, c.at, 4), c.drag);
        EXPECT_EQ(p.dragging(), c.drag);
    }
}

TEST(ClickOrDrag, StartsOnlyOnceAndAPressStartsAnew)
{
    ClickOrDrag p;
    p.press(0, 0, 0);
    EXPECT_TRUE(p.startsDrag(10, 0, 300, 4));
    EXPECT_FALSE(p.startsDrag(20, 0, 310, 4)); // already a drag
    EXPECT_TRUE(p.dragging());
    p.press(5, 6, 400);
    EXPECT_FALSE(p.dragging());
    EXPECT_EQ(p.pressX(), 5);
    EXPECT_EQ(p.pressY(), 6);
}

} // namespace
} // namespace kx::view
