// Windows placed at the cursor stay on the screen, windows moved out of a rectangle take the
// side that fits best, paths shortened for a label lose whole folders from the end, and the
// diagnostic box shows its text under its own caption.
#include "library/host/scripted_host.h"
#include "library/utilities/compact_path.h"
#include "library/utilities/window_placement.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

const PlaceRect kScreen{0, 0, 1024, 768};

TEST(WindowPlacement, AtTheCursorStaysOnTheScreen)
{
    const struct
    {
        const char *what;
        PlaceRect window;
        int x, y;
        PlaceRect placed;
    } cases[] = {
        {"centred", {0, 0, 201, 101}, 500, 400, {400, 350, 601, 451}},
        {"lower right corner", {0, 0, 200, 100}, 1020, 760, {824, 668, 1024, 768}},
        {"upper left corner", {50, 50, 250, 150}, 3, 3, {0, 0, 200, 100}},
        {"larger than the screen keeps its lower right on it",
         {0, 0, 1100, 800},
         512,
         384,
         {-76, -32, 1024, 768}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(placeRectAtCursor(c.window, c.x, c.y, kScreen), c.placed) << c.what;
}

TEST(WindowPlacement, OutOfARectangleTakesTheSideThatFits)
{
    const struct
    {
        const char *what;
        PlaceRect window, avoid, moved;
    } cases[] = {
        {"apart stays", {0, 0, 100, 100}, {200, 200, 300, 250}, {0, 0, 100, 100}},
        // A wide rectangle: vertical first; room both ways, up needs 60, down 90 -> a tie of
        // no shortfall goes up.
        {"wide, up on a tie", {300, 300, 400, 360}, {200, 300, 600, 390}, {300, 240, 400, 300}},
        {"wide, no room above goes down",
         {300, 10, 400, 60},
         {200, 20, 600, 80},
         {300, 80, 400, 130}},
        // A tall rectangle: horizontal first, left on a tie.
        {"tall, left on a tie", {100, 300, 200, 400}, {150, 0, 250, 700}, {50, 300, 150, 400}},
        {"tall, no room left goes right",
         {10, 300, 110, 400},
         {50, 0, 150, 700},
         {150, 300, 250, 400}},
        // Too little room up and down: the vertical move falls short, then horizontal helps.
        {"vertical short, then horizontal",
         {100, 0, 200, 768},
         {0, 300, 500, 400},
         {500, 0, 600, 768}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(moveRectOutOfRect(c.window, c.avoid, kScreen), c.moved) << c.what;
}

// Every character 1 unit wide (multi-byte characters count once).
int units(std::string_view s)
{
    int n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

struct CompactCase
{
    const char *name;
    const char *path;
    int width;
    const char *shown;
};

class CompactPath : public ::testing::TestWithParam<CompactCase>
{
};

TEST_P(CompactPath, LosesWholeFoldersFromTheEnd)
{
    const CompactCase &c = GetParam();
    EXPECT_EQ(CompactPathToFit(c.path, c.width, units), c.shown);
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Widths, CompactPath,
    ::testing::Values(
        CompactCase{"Fits", "/a/b/folder/model.pmxl", 22, "/a/b/folder/model.pmxl"},
        CompactCase{"OneLevel", "/a/b/folder/model.pmxl", 21, "/a/b/.../model.pmxl"},
        CompactCase{"TwoLevels", "/a/b/folder/model.pmxl", 18, "/a/.../model.pmxl"},
        CompactCase{"UpToTheRoot", "/a/b/folder/model.pmxl", 15, "/.../model.pmxl"},
        CompactCase{"AllFolders", "/a/b/folder/model.pmxl", 14, ".../model.pmxl"},
        CompactCase{"NameWiderThanTheLabel", "/a/b/folder/model.pmxl", 3, ".../model.pmxl"},
        CompactCase{"Relative", "models/slope.pmxl", 12, ".../slope.pmxl"},
        CompactCase{"NoFolder", "slope.pmxl", 2, "slope.pmxl"},
        CompactCase{"JapaneseNames", "/home/u/解析/盛土/断面.pmxl", 19, "/home/u/.../断面.pmxl"}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx
