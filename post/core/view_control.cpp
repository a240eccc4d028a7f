/*
 * Puts Post's rules on the shared view library: each call passes on the double-precision pixel
 * rule or the scale bounds derived from the extents kept in the transform, or both. Fitting is
 * what writes those extents, so it has to come before zooming for the bounds to suit the model
 * shown. Apart from that the functions keep no state and work on the transform they are given.
 */
#include "post/core/view_control.h"

#include <algorithm>
#include <cmath>

namespace kx::post {

ScaleBounds scaleBoundsFor(const PostViewTransform &v)
{
    return view::scaleBounds({v.xMin, v.yMin, v.xMax, v.yMax});
}

double clampScale(double s, const PostViewTransform &v)
{
    return view::boundScale(s, scaleBoundsFor(v));
}

WorldPoint screenToWorld(int sx, int sy, const PostViewTransform &v)
{
    return {view::worldX(v, sx, kPixelRule), view::worldY(v, sy, kPixelRule)};
}

void fitToRect(PostViewTransform &v, const Extents &e, const ScreenRect &outer)
{
    const ScreenRect r{outer.left + kFitInset, outer.top + kFitInset, outer.right - kFitInset,
                       outer.bottom - kFitInset};
    // Goes first because it stores the extents in `v`, and clampScale reads its bounds from there.
    // The origins it sets belong to the unclamped scale, hence the second centring below.
    fitExtentsToRect(e, r, v);
    double s = v.scale;
    if (!(s > 0))
        s = 1.0; // one point: any scale shows it, and the mouse mapping must not divide by 0
    centreInRect(e, r, clampScale(s, v), v);
}

void fitToClient(PostViewTransform &v, const Extents &e, int leftMargin)
{
    // With a width of 800 and a margin of 100 this runs from 150 to 850: 700 wide, shifted by 100.
    fitToRect(v, e,
              {leftMargin + leftMargin / 2, 0, v.width + leftMargin - leftMargin / 2, v.height});
}

void ZoomAbout(PostViewTransform &v, int x, int y, double s)
{
    view::zoomAbout(v, {x, y}, s, scaleBoundsFor(v));
}

bool zoomToRect(PostViewTransform &v, ScreenRect r)
{
    // The missing extent as one pixel: the other one decides, as it does when the first is
    // taken as no limit.
    const bool flatX = r.left == r.right, flatY = r.top == r.bottom;
    // A point is flat both ways, so it is passed on unwidened and refused rather than zoomed as
    // one pixel. A drag of 100 x 0 in a 400 x 300 client becomes 100 x 1: 1/4 against 1/300, so
    // the width decides.
    if (flatX != flatY) {
        if (flatX)
            r.right = r.left + 1;
        else
            r.bottom = r.top + 1;
    }
    return view::zoomToRect(v, r, scaleBoundsFor(v));
}

ScrollState scrollStateFor(const PostViewTransform &v)
{
    int left = WorldToScreenX(v.xMin, v), right = WorldToScreenX(v.xMax, v);
    int top = WorldToScreenY(v.yMax, v), bottom = WorldToScreenY(v.yMin, v);
    // Sorting the corners keeps left <= right and top <= bottom whatever the sign of the scale.
    return view::scrollState(v, {std::min(left, right), std::min(top, bottom),
                                 std::max(left, right), std::max(top, bottom)});
}

OverviewLayout computeOverview(const PostViewTransform &active, const Extents &model,
                               bool hasElements, int overviewWidth, int overviewHeight)
{
    std::optional<view::WorldBox> shown;
    if (hasElements)
        shown = view::WorldBox{model.xMin, model.yMin, model.xMax, model.yMax};
    return view::fitOverview(active, shown, overviewWidth, overviewHeight, kPixelRule);
}

} // namespace kx::post
