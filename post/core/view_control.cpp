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

void fitToClient(PostViewTransform &v, const Extents &e, int leftMargin, int room)
{
    room = std::clamp(room, 0, std::max(0, std::min(v.width, v.height) / 6 - kFitInset));
    const int inset = kFitInset + room;
    const ScreenRect r{inset + leftMargin + leftMargin / 2, inset,
                       v.width - inset + leftMargin - leftMargin / 2, v.height - inset};
    fitExtentsToRect(e, r, v);
    double s = v.scale;
    if (!(s > 0))
        s = 1.0; // one point: any scale shows it, and the mouse mapping must not divide by 0
    centreInRect(e, r, clampScale(s, v), v);
}

void ZoomAbout(PostViewTransform &v, int x, int y, double s)
{
    view::zoomAbout(v, {x, y}, s, scaleBoundsFor(v));
}

bool zoomToRect(PostViewTransform &v, ScreenRect r)
{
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
