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
    v.originX = ClampPixel((r.right - std::trunc(dx * s) - r.left) / 2 + std::trunc(r.left - e.xMin * s));
    v.originY = ClampPixel((r.bottom - std::trunc(dy * s) - r.top) / 2 + std::trunc(r.top - e.yMin * s));
}
} // namespace

ScaleBounds ScaleBoundsFor(const PostViewTransform &v)
{
    const double span = std::max(double(v.xMax) - v.xMin, double(v.yMax) - v.yMin);
    const double reach = std::max({double(std::fabs(v.xMin)), double(std::fabs(v.xMax)),
                                   double(std::fabs(v.yMin)), double(std::fabs(v.yMax)), span, 1e-9});
    return {1e-3 / std::max(span, 1e-9), kModelPixels / reach};
}

double ClampScale(double s, const PostViewTransform &v)
{
    const ScaleBounds b = ScaleBoundsFor(v);
    if (!(s > 0) || !std::isfinite(s))
        return b.min;
    return std::clamp(s, b.min, std::max(b.min, b.max));
}

int ClampPixel(double p)
{
    if (std::isnan(p))
        return 0;
    return int(std::clamp(p, -kPixelLimit, kPixelLimit));
}

WorldPoint ScreenToWorld(double sx, double sy, const PostViewTransform &v)
{
    const double s = v.scale > 0 ? v.scale : 1.0;
    return {(sx - v.originX) / s, (v.height - v.originY - sy) / s};
}

void FitToClient(PostViewTransform &v, const Extents &e, int leftMargin)
{
    const ScreenRect r{kFitInset + leftMargin + leftMargin / 2, kFitInset,
                       v.width - kFitInset + leftMargin - leftMargin / 2, v.height - kFitInset};
    FitExtentsToRect(e, r, v);
    double s = v.scale;
    if (!(s > 0))
        s = 1.0; // one point: any scale shows it, and the mouse mapping must not divide by 0
    const double clamped = ClampScale(s, v);
    centre(v, e, r, clamped);
}

void ZoomAbout(PostViewTransform &v, int x, int y, double s)
{
    const WorldPoint w = ScreenToWorld(x, y, v);
    s = ClampScale(s, v);
    const double cx = v.width / 2, cy = v.height / 2;
    const double oy = v.originY + std::floor(v.height - v.originY - s * w.y + 0.5) - cy;
    const double ox = cx + v.originX - std::floor(s * w.x + v.originX + 0.5);
    v.scale = float(s);
    v.originX = ClampPixel(ox);
    v.originY = ClampPixel(oy);
}

void ZoomToRect(PostViewTransform &v, ScreenRect r)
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
    const double ns = std::min(v.width / ((r.right - r.left) / s), v.height / ((r.bottom - r.top) / s));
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

ScrollState ScrollStateFor(const PostViewTransform &v)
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

int ScrollDelta(const ScrollState &s, bool horizontal, ScrollRequest r, int thumb,
                const PostViewTransform &v)
{
    const int pos = horizontal ? s.hPos : s.vPos;
    const int max = horizontal ? s.hMax : s.vMax;
    const int page = horizontal ? v.width / 64 : v.height / 64;
    switch (r) {
    case ScrollRequest::LineBack: return -1;
    case ScrollRequest::LineForward: return 1;
    case ScrollRequest::PageBack: return -page;
    case ScrollRequest::PageForward: return page;
    case ScrollRequest::Thumb: return thumb - pos;
    case ScrollRequest::Start: return -pos;
    case ScrollRequest::End: return max - pos;
    case ScrollRequest::Other: break;
    }
    return 0;
}

int ApplyScroll(ScrollState &s, PostViewTransform &v, bool horizontal, int units)
{
    if (horizontal) {
        s.hPos += units;
        v.originX = ClampPixel(double(v.originX) - double(kScrollUnit) * units);
    } else {
        s.vPos += units;
        v.originY = ClampPixel(double(v.originY) + double(kScrollUnit) * units);
    }
    return -kScrollUnit * units;
}

} // namespace kx::post
