#pragma once
// The view of a model window, shared by the pre-processor's and Post's windows: where world
// coordinates (model units, y up) land in the client area (pixels, y down), and zooming about a
// point or onto a rectangle with the scale kept within bounds. Only arithmetic: a window keeps a
// View (its own record adds what else it stores) and paints with it.
//
// Every conversion to pixels saturates instead of overflowing, and origins stay within 2^30, so
// no zoom, scroll or far-away point can wrap an integer.

#include <cstdint>

namespace kx::view {

struct ScreenPoint
{
    std::int32_t x = 0, y = 0;
    friend bool operator==(const ScreenPoint &, const ScreenPoint &) = default;
};

// Left and top inside, right and bottom outside.
struct ScreenRect
{
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const ScreenRect &, const ScreenRect &) = default;
};

// A client point before the program's rounding, for drawings clipped in floating point.
struct ScreenPointF
{
    double x = 0, y = 0;
};

struct WorldPoint
{
    double x = 0, y = 0;
};

struct WorldBox
{
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The fields every window's view record starts with, in this order.
struct View
{
    std::int32_t originX = 0; // client x of world x = 0
    std::int32_t originY = 0; // pixels from the client's bottom up to world y = 0
    std::int32_t height = 0;  // client height
    std::int32_t width = 0;   // client width
    float scale = 1.0f;       // pixels per world unit
};

// How a program turns world coordinates into pixels: both add half a pixel and saturate at the
// integer range. The pre-processor's drawings, picks and stored views were made in single
// precision truncated toward zero, Post's in double precision rounded down; each keeps its own.
enum class PixelRule {
    Single,
    Double,
};

// Truncation toward zero that saturates at the int32 range; NaN gives 0.
std::int32_t toPixel(double v);
// An origin (or any pixel offset kept in a view) within +-2^30, so that adding a client size or
// a scroll to it never leaves the int32 range; NaN gives 0.
std::int32_t clampOrigin(double v);

// Where a world coordinate lands in the client area before it is made a pixel: the half pixel
// added, in the rule's precision, neither rounded nor saturated. The pixel is this value
// truncated (Single) or rounded down (Double), saturated at the int32 range.
double screenPositionX(const View &v, double x, PixelRule r);
double screenPositionY(const View &v, double y, PixelRule r);
inline ScreenPointF screenPosition(const View &v, WorldPoint p, PixelRule r)
{
    return {screenPositionX(v, p.x, r), screenPositionY(v, p.y, r)};
}
std::int32_t screenX(const View &v, double x, PixelRule r);
std::int32_t screenY(const View &v, double y, PixelRule r);
inline ScreenPoint toScreen(const View &v, WorldPoint p, PixelRule r)
{
    return {screenX(v, p.x, r), screenY(v, p.y, r)};
}
// The world point under a client point: integer differences first, then the division. A view
// that has no scale yet (0 or less) maps as scale 1.
double worldX(const View &v, std::int32_t x, PixelRule r);
double worldY(const View &v, std::int32_t y, PixelRule r);
inline WorldPoint toWorld(const View &v, ScreenPoint p, PixelRule r)
{
    return {worldX(v, p.x, r), worldY(v, p.y, r)};
}
// The world rectangle the client area shows.
WorldBox visibleBox(const View &v, PixelRule r);

// Scales a window may take while `shown` is what it must be able to show: no point of it is drawn
// farther than kReachPixels from the origin, so that the origin of a view centred on it stays far
// inside the integer range, and the whole of it never shrinks below kSmallestSpanPixels. Without
// an extent only the upper bound applies. Both programs bound their windows by this one rule.
inline constexpr double kReachPixels = 67108864.0; // 2^26
inline constexpr double kSmallestSpanPixels = 1e-3;
struct ScaleBounds
{
    double min = 0, max = 0;
};
ScaleBounds scaleBounds(const WorldBox &shown);
// `s` within the bounds; a scale that is not a positive number gives the lower bound.
double boundScale(double s, const ScaleBounds &b);

inline constexpr double kZoomStep = 1.5;

// New scale `s` (bounded) with the world point under client point `p` moved to the client
// centre. The new origin is worked out in double precision whatever the program's rule, so that
// a zoom at the client centre keeps the centre's world point exactly where it is, also when the
// bound leaves the scale as it was.
void zoomAbout(View &v, ScreenPoint p, double s, const ScaleBounds &b);
// One step in or out about `p`.
void zoomIn(View &v, ScreenPoint p, const ScaleBounds &b);
void zoomOut(View &v, ScreenPoint p, const ScaleBounds &b);
// Zooms so that the client rectangle `rect` (in any corner order) fills the client area: its
// larger relative extent in full, its centre at the client centre. False, and nothing changes,
// for a rectangle without width or height or a view without scale or client area.
bool zoomToRect(View &v, ScreenRect rect, const ScaleBounds &b);

} // namespace kx::view
