/*
 * Joins the world rectangle the active window shows with the model's extent, then scales that
 * union into the overview. The other two functions read the finished fit, so they need the same
 * active view it was built from.
 */
#include "library/view/overview_fit.h"

#include <algorithm>
#include <cmath>

namespace kx::view {

namespace {
// The scale is used as a divisor, so a view with zero or negative scale counts as 1.
double usableScale(const View &v)
{
    return v.scale > 0.0f ? double(v.scale) : 1.0;
}
} // namespace

OverviewFit fitOverview(const View &active, const std::optional<WorldBox> &model, int width,
                        int height, PixelRule r)
{
    OverviewFit o;
    const double s = usableScale(active);
    // The world the active window shows, in double precision whatever the window's rule.
    const WorldBox shown{-active.originX / s, -active.originY / s,
                         (active.width - double(active.originX)) / s,
                         (active.height - double(active.originY)) / s};
    WorldBox u = shown;
    if (model) {
        u.xMin = std::min(u.xMin, model->xMin);
        u.yMin = std::min(u.yMin, model->yMin);
        u.xMax = std::max(u.xMax, model->xMax);
        u.yMax = std::max(u.yMax, model->yMax);
    }
    o.unionWidth = (u.xMax - u.xMin) * s;
    o.unionHeight = (u.yMax - u.yMin) * s;
    // An overview 10 pixels wide would leave -20 inside the margins; at least 1 keeps the factor
    // positive.
    const double w = std::max(1, width - 2 * kOverviewMargin);
    const double h = std::max(1, height - 2 * kOverviewMargin);
    // The tighter direction decides: 800 x 600 into 200 x 170 gives min(0.25, 0.283) = 0.25. A
    // union without area keeps 1.
    const double f =
        o.unionWidth > 0 && o.unionHeight > 0 ? std::min(w / o.unionWidth, h / o.unionHeight) : 1.0;
    o.factor = f;
    const double fittedW = o.unionWidth * f, fittedH = o.unionHeight * f;
    const double left = kOverviewMargin + (w - fittedW) / 2;
    const double bottom = kOverviewMargin + (h - fittedH) / 2 + fittedH; // from the top
    View &m = o.miniature;
    m.width = width;
    m.height = height;
    m.scale = float(s * f);
    m.originX = clampOrigin(left - u.xMin * s * f);
    // Origins count upwards from the bottom edge, hence the flip: height 200 and `bottom` 175 give
    // 25 when yMin is 0.
    m.originY = clampOrigin(height - bottom - u.yMin * s * f);
    const std::int32_t fx = screenX(m, shown.xMin, r), fy = screenY(m, shown.yMax, r);
    // The size comes from the window's pixels, not from a second projected corner, so rounding the
    // position cannot change it.
    o.frame = {fx, fy, clampOrigin(fx + std::round(active.width * f)),
               clampOrigin(fy + std::round(active.height * f))};
    return o;
}

bool overviewShowsAll(const OverviewFit &o, const View &active)
{
    return o.unionWidth <= active.width && o.unionHeight <= active.height;
}

ScreenPoint originForOverviewCorner(const OverviewFit &o, const View &active, ScreenPoint corner,
                                    PixelRule r)
{
    const WorldPoint w = toWorld(o.miniature, corner, r);
    const double s = usableScale(active);
    return {clampOrigin(-s * w.x), clampOrigin(active.height - s * w.y)};
}

} // namespace kx::view
