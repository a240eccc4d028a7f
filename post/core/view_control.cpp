#include "post/core/view_control.h"

#include <algorithm>
#include <cmath>

namespace kx::post {

namespace {
constexpr double kPixelLimit = 1073741824.0; // 2^30
constexpr double kModelPixels = 67108864.0;  // 2^26: the farthest a model point may lie

// Centring origins for scale `s` (the fitting rule of the result windows).
void centre(PostViewTransform &v, const Extents &e, const ScreenRect &r, double s)
{
    const double dx = e.xMax - e.xMin, dy = e.yMax - e.yMin;
    v.scale = float(s);
    v.originX =
        clampPixel((r.right - std::trunc(dx * s) - r.left) / 2 + std::trunc(r.left - e.xMin * s));
    v.originY =
        clampPixel((r.bottom - std::trunc(dy * s) - r.top) / 2 + std::trunc(r.top - e.yMin * s));
}
} // namespace

ScaleBounds scaleBoundsFor(const PostViewTransform &v)
{
    const double span = std::max(double(v.xMax) - v.xMin, double(v.yMax) - v.yMin);
    const double reach =
        std::max({double(std::fabs(v.xMin)), double(std::fabs(v.xMax)), double(std::fabs(v.yMin)),
                  double(std::fabs(v.yMax)), span, 1e-9});
    // Without an extent nothing can shrink below a pixel: only the upper bound applies.
    return {span > 0 ? 1e-3 / span : 1e-12, kModelPixels / reach};
}

double clampScale(double s, const PostViewTransform &v)
{
    const ScaleBounds b = scaleBoundsFor(v);
    if (!(s > 0) || !std::isfinite(s))
        return b.min;
    return std::clamp(s, b.min, std::max(b.min, b.max));
}

int clampPixel(double p)
{
    if (std::isnan(p))
        return 0;
    return int(std::clamp(p, -kPixelLimit, kPixelLimit));
}

WorldPoint screenToWorld(double sx, double sy, const PostViewTransform &v)
{
    const double s = v.scale > 0 ? v.scale : 1.0;
    return {(sx - v.originX) / s, (v.height - v.originY - sy) / s};
}

void fitToClient(PostViewTransform &v, const Extents &e, int leftMargin)
{
    const ScreenRect r{kFitInset + leftMargin + leftMargin / 2, kFitInset,
                       v.width - kFitInset + leftMargin - leftMargin / 2, v.height - kFitInset};
    fitExtentsToRect(e, r, v);
    double s = v.scale;
    if (!(s > 0))
        s = 1.0; // one point: any scale shows it, and the mouse mapping must not divide by 0
    const double clamped = clampScale(s, v);
    centre(v, e, r, clamped);
}

void ZoomAbout(PostViewTransform &v, int x, int y, double s)
{
    const WorldPoint w = screenToWorld(x, y, v);
    s = clampScale(s, v);
    const double cx = v.width / 2, cy = v.height / 2;
    const double oy = v.originY + std::floor(v.height - v.originY - s * w.y + 0.5) - cy;
    const double ox = cx + v.originX - std::floor(s * w.x + v.originX + 0.5);
    v.scale = float(s);
    v.originX = clampPixel(ox);
    v.originY = clampPixel(oy);
}

void zoomToRect(PostViewTransform &v, ScreenRect r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
    const double s = v.scale > 0 ? v.scale : 1.0;
    if (r.right == r.left || r.bottom == r.top) {
        ZoomAbout(v, r.left, r.top, s * kZoomStep);
        return;
    }
    const double ns =
        std::min(v.width / ((r.right - r.left) / s), v.height / ((r.bottom - r.top) / s));
    ZoomAbout(v, (r.left + r.right) / 2, (r.top + r.bottom) / 2, ns);
}

void ZoomHistory::push(const PostViewTransform &v)
{
    m_ring[std::size_t(m_current)] = v;
    m_current = (m_current + 1) % kSize;
    if (m_current == m_start)
        m_start = (m_start + 1) % kSize;
}

PostViewTransform ZoomHistory::back()
{
    m_current = m_current == 0 ? kSize - 1 : m_current - 1;
    return m_ring[std::size_t(m_current)];
}

ScrollState scrollStateFor(const PostViewTransform &v)
{
    int left = WorldToScreenX(v.xMin, v), right = WorldToScreenX(v.xMax, v);
    int top = WorldToScreenY(v.yMax, v), bottom = WorldToScreenY(v.yMin, v);
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    ScrollState s;
    s.vMax = int((double(v.height) + bottom - top) / kScrollUnit);
    s.vPos = s.vMax - bottom / kScrollUnit;
    s.hMax = int((double(v.width) + right - left) / kScrollUnit);
    s.hPos = s.hMax - right / kScrollUnit;
    return s;
}

int scrollDelta(const ScrollState &s, bool horizontal, ScrollRequest r, int thumb,
                const PostViewTransform &v)
{
    const int pos = horizontal ? s.hPos : s.vPos;
    const int max = horizontal ? s.hMax : s.vMax;
    const int page = horizontal ? v.width / 64 : v.height / 64;
    switch (r) {
    case ScrollRequest::LineBack:
        return -1;
    case ScrollRequest::LineForward:
        return 1;
    case ScrollRequest::PageBack:
        return -page;
    case ScrollRequest::PageForward:
        return page;
    case ScrollRequest::Thumb:
        return thumb - pos;
    case ScrollRequest::Start:
        return -pos;
    case ScrollRequest::End:
        return max - pos;
    case ScrollRequest::Other:
        break;
    }
    return 0;
}

int applyScroll(ScrollState &s, PostViewTransform &v, bool horizontal, int units)
{
    if (horizontal) {
        s.hPos += units;
        v.originX = clampPixel(double(v.originX) - double(kScrollUnit) * units);
    } else {
        s.vPos += units;
        v.originY = clampPixel(double(v.originY) + double(kScrollUnit) * units);
    }
    return -kScrollUnit * units;
}

OverviewLayout computeOverview(const PostViewTransform &active, const Extents &model,
                               bool hasElements, int overviewWidth, int overviewHeight)
{
    constexpr int kMargin = 15;
    OverviewLayout o;
    const double s = active.scale > 0 ? active.scale : 1.0;
    // The world rectangle the active window shows.
    Extents u{-active.originX / s, -active.originY / s, (active.width - active.originX) / s,
              (active.height - active.originY) / s};
    if (hasElements) {
        u.xMin = std::min(u.xMin, model.xMin);
        u.yMin = std::min(u.yMin, model.yMin);
        u.xMax = std::max(u.xMax, model.xMax);
        u.yMax = std::max(u.yMax, model.yMax);
    }
    o.unionWidth = (u.xMax - u.xMin) * s;
    o.unionHeight = (u.yMax - u.yMin) * s;
    const double w = std::max(1, overviewWidth - 2 * kMargin);
    const double h = std::max(1, overviewHeight - 2 * kMargin);
    const double f =
        o.unionWidth > 0 && o.unionHeight > 0 ? std::min(w / o.unionWidth, h / o.unionHeight) : 1.0;
    o.factor = f;
    const double fittedW = o.unionWidth * f, fittedH = o.unionHeight * f;
    const double left = kMargin + (w - fittedW) / 2, bottom = kMargin + (h - fittedH) / 2 + fittedH;
    PostViewTransform &m = o.miniature;
    m.width = overviewWidth;
    m.height = overviewHeight;
    m.scale = float(s * f);
    m.originX = clampPixel(left - u.xMin * s * f);
    m.originY = clampPixel(overviewHeight - bottom - u.yMin * s * f);
    m.xMin = float(model.xMin);
    m.yMin = float(model.yMin);
    m.xMax = float(model.xMax);
    m.yMax = float(model.yMax);
    const int fx = WorldToScreenX(-active.originX / s, m);
    const int fy = WorldToScreenY((active.height - active.originY) / s, m);
    o.frame = {fx, fy, fx + int(std::lround(active.width * f)),
               fy + int(std::lround(active.height * f))};
    return o;
}

void originForOverviewCorner(const OverviewLayout &o, const PostViewTransform &active, int x, int y,
                             int &originX, int &originY)
{
    const WorldPoint w = screenToWorld(x, y, o.miniature);
    const double s = active.scale > 0 ? active.scale : 1.0;
    originX = clampPixel(-s * w.x);
    originY = clampPixel(active.height - s * w.y);
}

} // namespace kx::post
