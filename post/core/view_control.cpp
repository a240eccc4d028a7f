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

namespace {

// Fits `e` into `outer` inset by 8 pixels plus `room`; inset and room take at most a sixth of
// `basis`.
// The room beyond the model a fit leaves: inset and room take at most a sixth of `basis`.
int roomWithin(int basis, int room)
{
    return std::clamp(room, 0, std::max(0, basis / 6 - kFitInset));
}

void fitWithin(PostViewTransform &v, const Extents &e, const ScreenRect &outer, int basis, int room)
{
    room = roomWithin(basis, room);
    const int inset = kFitInset + room;
    const ScreenRect r{outer.left + inset, outer.top + inset, outer.right - inset,
                       outer.bottom - inset};
    fitExtentsToRect(e, r, v);
    double s = v.scale;
    if (!(s > 0))
        s = 1.0; // one point: any scale shows it, and the mouse mapping must not divide by 0
    centreInRect(e, r, clampScale(s, v), v);
}

} // namespace

void fitToClient(PostViewTransform &v, const Extents &e, int leftMargin, int room)
{
    fitWithin(v, e,
              {leftMargin + leftMargin / 2, 0, v.width + leftMargin - leftMargin / 2, v.height},
              std::min(v.width, v.height), room);
}

void fitToRect(PostViewTransform &v, const Extents &e, const ScreenRect &r, int room)
{
    fitWithin(v, e, r, std::min(r.right - r.left, r.bottom - r.top), room);
}

void takeCommonView(PostViewTransform &v, const PostViewTransform &common, const Extents &e,
                    int room)
{
    v.scale = common.scale;
    v.originX = common.originX;
    // Screen y counts from the bottom: the same distance from the top in a client of another
    // height.
    v.originY = common.originY + (v.height - common.height);
    const int want = kFitInset + roomWithin(std::min(v.width, v.height), room);
    if (const int top = WorldToScreenY(e.yMax, v); top < want)
        v.originY -= want - top;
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
