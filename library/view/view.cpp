/*
 * Maps points between the world and the client area, and changes a view's scale and origin when it
 * is zoomed. On the way to a pixel, screenPositionX or screenPositionY gives the position, pixelOf
 * rounds it by the rule and toPixel saturates it. Zooms pass through zoomAbout, which bounds the
 * scale by the limits handed in and then works out both origins anew.
 */
#include "library/view/view.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx::view {

namespace {
constexpr double kOriginLimit = 1073741824.0; // 2^30

// A view that has no scale yet maps as scale 1, so that nothing divides by 0.
double usableScale(const View &v)
{
    return v.scale > 0.0f ? double(v.scale) : 1.0;
}
} // namespace

std::int32_t toPixel(double v)
{
    // NaN would pass through the clamp, and converting it to an integer is undefined.
    if (std::isnan(v))
        return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::trunc(v), lo, hi));
}

std::int32_t clampOrigin(double v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<std::int32_t>(std::clamp(v, -kOriginLimit, kOriginLimit));
}

double screenPositionX(const View &v, double x, PixelRule r)
{
    if (r == PixelRule::Single)
        return static_cast<float>(x) * v.scale + static_cast<float>(v.originX) + 0.5f;
    return double(v.scale) * static_cast<float>(x) + v.originX + 0.5;
}

double screenPositionY(const View &v, double y, PixelRule r)
{
    const std::int64_t fromBottom = std::int64_t(v.height) - v.originY;
    if (r == PixelRule::Single)
        return static_cast<float>(fromBottom) - static_cast<float>(y) * v.scale + 0.5f;
    return double(fromBottom) - double(v.scale) * static_cast<float>(y) + 0.5;
}

namespace {
std::int32_t pixelOf(double position, PixelRule r)
{
    // A position of -0.7 becomes 0 under Single, where toPixel alone cuts it, and -1 under Double.
    return toPixel(r == PixelRule::Single ? position : std::floor(position));
}
} // namespace

std::int32_t screenX(const View &v, double x, PixelRule r)
{
    return pixelOf(screenPositionX(v, x, r), r);
}

std::int32_t screenY(const View &v, double y, PixelRule r)
{
    return pixelOf(screenPositionY(v, y, r), r);
}

// The differences in 64 bits: a saturated point of a far-away world point must not overflow on
// its way back.
double worldX(const View &v, std::int32_t x, PixelRule r)
{
    const std::int64_t d = std::int64_t(x) - v.originX;
    if (r == PixelRule::Single)
        return static_cast<float>(d) / static_cast<float>(usableScale(v));
    return double(d) / usableScale(v);
}

double worldY(const View &v, std::int32_t y, PixelRule r)
{
    const std::int64_t d = std::int64_t(v.height) - v.originY - y;
    if (r == PixelRule::Single)
        return static_cast<float>(d) / static_cast<float>(usableScale(v));
    return double(d) / usableScale(v);
}

WorldBox visibleBox(const View &v, PixelRule r)
{
    // Screen y runs down, so the lower world bound comes from the client's height and the upper
    // one from 0.
    return {worldX(v, 0, r), worldY(v, v.height, r), worldX(v, v.width, r), worldY(v, 0, r)};
}

ScaleBounds scaleBounds(const WorldBox &b)
{
    const double span = std::max(b.xMax - b.xMin, b.yMax - b.yMin);
    const double reach = std::max(
        {std::fabs(b.xMin), std::fabs(b.xMax), std::fabs(b.yMin), std::fabs(b.yMax), span, 1e-9});
    // A box from (0, 0) to (100, 50) may scale from 0.001 / 100 = 1e-5 up to 2^26 / 100. The 1e-9
    // in reach keeps a point at the origin from dividing by 0.
    return {span > 0 ? kSmallestSpanPixels / span : 1e-12, kReachPixels / reach};
}

double boundScale(double s, const ScaleBounds &b)
{
    if (!(s > 0))
        return b.min;
    // For a tiny box far from the origin min can exceed max; std::clamp needs ordered limits, so
    // min then wins.
    return std::clamp(s, b.min, std::max(b.min, b.max));
}

void zoomAbout(View &v, ScreenPoint p, double s, const ScaleBounds &b)
{
    const double before = usableScale(v);
    const double wx = (double(p.x) - v.originX) / before;
    const double wy = (double(v.height) - v.originY - p.y) / before;
    v.scale = static_cast<float>(boundScale(s, b));
    // Read back from the float, so that the origins match the scale as stored.
    const double after = v.scale;
    // Where the point lands at the new scale, moved to the centre.
    v.originX = clampOrigin(v.width / 2 - std::floor(wx * after + 0.5));
    // From scale 4 to 10 at y = 110, with height 440 and originY 40: wy is 72.5, the floor gives
    // -285, and originY becomes -285 - 220 = -505.
    v.originY = clampOrigin(std::floor(v.height - wy * after + 0.5) - v.height / 2);
}

void zoomIn(View &v, ScreenPoint p, const ScaleBounds &b)
{
    zoomAbout(v, p, double(v.scale) * kZoomStep, b);
}

void zoomOut(View &v, ScreenPoint p, const ScaleBounds &b)
{
    zoomAbout(v, p, double(v.scale) / kZoomStep, b);
}

bool zoomToRect(View &v, ScreenRect rect, const ScaleBounds &b)
{
    const double w = std::abs(double(rect.right) - rect.left);
    const double h = std::abs(double(rect.bottom) - rect.top);
    if (w == 0 || h == 0 || v.width <= 0 || v.height <= 0 || !(v.scale > 0.0f))
        return false;
    // The smaller ratio keeps the whole rectangle in sight: 110 x 44 pixels in a 550 x 440 client
    // give min(5, 10), so scale 4 becomes 20.
    const double s = std::min(v.width / w, v.height / h) * v.scale;
    const ScreenPoint centre{std::int32_t((std::int64_t(rect.left) + rect.right) / 2),
                             std::int32_t((std::int64_t(rect.top) + rect.bottom) / 2)};
    zoomAbout(v, centre, s, b);
    return true;
}

} // namespace kx::view
