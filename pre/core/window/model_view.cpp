#include "pre/core/window/model_view.h"

#include "pre/core/geometry/geometry_object.h"
#include "pre/core/geometry/segment_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kx::pre {

namespace {

void widen(FPoint p, FPoint &min, FPoint &max, bool &any)
{
    if (!any) {
        min = max = p;
        any = true;
        return;
    }
    min.x = std::min(min.x, p.x);
    min.y = std::min(min.y, p.y);
    max.x = std::max(max.x, p.x);
    max.y = std::max(max.y, p.y);
}

// Windows rectangle rule: left and top inside, right and bottom outside.
bool inside(const DeviceRect &r, DevicePoint p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool polygonContains(const std::vector<DevicePoint> &poly, DevicePoint p)
{
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const auto &a = poly[i];
        const auto &b = poly[j];
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + double(p.y - a.y) * double(b.x - a.x) / double(b.y - a.y);
            if (p.x < x)
                in = !in;
        }
    }
    return in;
}

int32_t truncToInt(float v)
{
    // Far views keep 32 bits; beyond that the value is pinned rather than wrapped.
    constexpr float lim = 2.0e9f;
    return static_cast<int32_t>(std::clamp(v, -lim, lim));
}

} // namespace

bool ModelExtent(const ModelData &store, FPoint &min, FPoint &max)
{
    bool any = false;
    for (int i = 0; i < store.keyPointCount; ++i)
        widen(store.KeyPointTable[i].point(), min, max, any);
    for (int i = 0; i < store.segmentCount; ++i) {
        FPoint tl, br;
        GetExtent(store, ObjRef{kObjSegment, i}, tl, br);
        widen(tl, min, max, any);
        widen(br, min, max, any);
    }
    if (!any)
        min = max = FPoint{};
    return any;
}

DeviceRect ModelDeviceExtent(const ModelData &store, const ViewTransform &v)
{
    FPoint min, max;
    ModelExtent(store, min, max);
    const int32_t x1 = WorldToDeviceX(v, min.x), x2 = WorldToDeviceX(v, max.x);
    const int32_t y1 = WorldToDeviceY(v, min.y), y2 = WorldToDeviceY(v, max.y);
    return DeviceRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

ModelView::ModelView() = default;

void ModelView::fitInitial(int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    m_view.scale = static_cast<float>(std::min(w, h)) / 110.0f;
    const auto o = static_cast<int16_t>(static_cast<int32_t>(m_view.scale * 10.0f));
    m_view.originX = o;
    m_view.originY = o;
}

void ModelView::setClientSize(int width, int height)
{
    m_view.width = width;
    m_view.height = height;
}

void ModelView::pushView()
{
    m_history[m_historyWrite] = m_view;
    m_historyWrite = (m_historyWrite + 1) % kViewHistorySize;
    if (m_historyWrite == m_historyOldest)
        m_historyOldest = (m_historyOldest + 1) % kViewHistorySize;
}

bool ModelView::goBack()
{
    if (!canGoBack())
        return false;
    m_historyWrite = (m_historyWrite + kViewHistorySize - 1) % kViewHistorySize;
    m_view = m_history[m_historyWrite];
    return true;
}

int ModelView::historyDepth() const
{
    return (m_historyWrite - m_historyOldest + kViewHistorySize) % kViewHistorySize;
}

void ModelView::zoomAt(int px, int py, float newScale)
{
    pushView();
    const float wx = static_cast<float>(px - m_view.originX) / m_view.scale;
    const float wy = static_cast<float>(m_view.height - m_view.originY - py) / m_view.scale;
    m_view.scale = newScale;
    const float fx = wx * m_view.scale + static_cast<float>(m_view.originX) + 0.5f;
    const float fy = static_cast<float>(m_view.height - m_view.originY) - wy * m_view.scale + 0.5f;
    m_view.originX += m_view.width / 2 - truncToInt(fx);
    m_view.originY += truncToInt(fy) - m_view.height / 2;
}

void ModelView::zoomToRect(const DeviceRect &r)
{
    const float top = DeviceToWorldY(m_view, r.top);
    const float bottom = DeviceToWorldY(m_view, r.bottom);
    const float left = DeviceToWorldX(m_view, r.left);
    const float right = DeviceToWorldX(m_view, r.right);
    const float sy = static_cast<float>(m_view.height) / (top - bottom);
    const float sx = static_cast<float>(m_view.width) / (right - left);
    // sx when equal or unordered (a rectangle of no width or height).
    const float s = sy < sx ? sy : sx;
    if (!std::isfinite(s) || s <= 0.0f)
        return; // a degenerate rectangle would leave an unusable view
    zoomAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, s);
}

WorldRange ModelView::visibleRange() const
{
    // The integer differences first, then the float division.
    const float s = m_view.scale;
    const int32_t h = m_view.height;
    return {static_cast<float>(0 - m_view.originX) / s,
            static_cast<float>(h - m_view.originY - h) / s,
            static_cast<float>(m_view.width - m_view.originX) / s,
            static_cast<float>(h - m_view.originY - 0) / s};
}

bool ModelView::showRange(const WorldRange &r)
{
    if (!r.ordered() || m_view.width <= 0 || m_view.height <= 0)
        return false;
    const float sx = static_cast<float>(m_view.width) / (r.xMax - r.xMin);
    const float sy = static_cast<float>(m_view.height) / (r.yMax - r.yMin);
    const float s = sy < sx ? sy : sx;
    if (!(s > 0.0f) || !std::isfinite(s))
        return false;
    zoomAt(m_view.width / 2, m_view.height / 2, s);
    setOrigin(truncToInt(-r.xMin * s), truncToInt(-r.yMin * s));
    return true;
}

bool ModelView::fitModel(const ModelData &store, bool remember)
{
    FPoint min, max;
    if (!ModelExtent(store, min, max) || m_view.width <= 0 || m_view.height <= 0)
        return false;
    // A point or a line still gets a visible neighbourhood.
    const float span = std::max({max.x - min.x, max.y - min.y, 1e-3f});
    const float margin = span * 0.05f;
    const float w = std::max(max.x - min.x, span * 0.01f) + 2 * margin;
    const float h = std::max(max.y - min.y, span * 0.01f) + 2 * margin;
    const float s =
        std::min(static_cast<float>(m_view.width) / w, static_cast<float>(m_view.height) / h);
    if (!(s > 0.0f) || !std::isfinite(s))
        return false;
    const float cx = (min.x + max.x) / 2, cy = (min.y + max.y) / 2;
    if (remember)
        pushView();
    m_view.scale = s;
    setOrigin(truncToInt(static_cast<float>(m_view.width / 2) - cx * s),
              truncToInt(static_cast<float>(m_view.height / 2) - cy * s));
    return true;
}

void ModelView::setOrigin(int32_t x, int32_t y)
{
    m_view.originX = x;
    m_view.originY = y;
}

bool ModelView::scroll(int code, int thumb, int extent, int &pos, int max, bool vertical)
{
    const int page = (extent / 2) / kScrollUnit;
    int step = 0;
    switch (code) {
    case scroll::LineUp:
        step = -1;
        break;
    case scroll::LineDown:
        step = 1;
        break;
    case scroll::PageUp:
        step = -page;
        break;
    case scroll::PageDown:
        step = page;
        break;
    case scroll::ThumbPosition:
        step = thumb - pos;
        break;
    case scroll::Top:
        step = -pos;
        break;
    case scroll::Bottom:
        step = max - pos;
        break;
    default:
        return false;
    }
    if (step == 0 && code != scroll::LineUp && code != scroll::LineDown)
        return false;
    pos += step;
    if (vertical)
        m_view.originY += step * kScrollUnit;
    else
        m_view.originX -= step * kScrollUnit;
    return true;
}

bool ModelView::scrollVertical(int code, int thumb)
{
    return scroll(code, thumb, m_view.height, m_vPos, m_vMax, true);
}

bool ModelView::scrollHorizontal(int code, int thumb)
{
    return scroll(code, thumb, m_view.width, m_hPos, m_hMax, false);
}

void ModelView::setScrollRanges(const DeviceRect &e)
{
    m_vMax = (m_view.height - e.top + e.bottom) / kScrollUnit;
    m_vPos = m_vMax - e.bottom / kScrollUnit;
    m_hMax = (m_view.width - e.left + e.right) / kScrollUnit;
    m_hPos = m_hMax - e.right / kScrollUnit;
}

bool ModelView::isSelected(const ObjRef &o) const
{
    return std::find(m_selection.begin(), m_selection.end(), o) != m_selection.end();
}

void ModelView::offer(unsigned keyFlags, const ObjRef &o, PickResult &r)
{
    auto it = std::find(m_selection.begin(), m_selection.end(), o);
    if (it != m_selection.end()) {
        if (keyFlags & keys::Control) {
            r.removed.push_back(o);
            m_selection.erase(it);
        }
        return;
    }
    if (canPick && !canPick(o))
        return;
    r.added.push_back(o);
    m_selection.push_back(o);
}

PickResult ModelView::pickAt(const ModelData &store, int pickSize, unsigned keyFlags, DevicePoint p)
{
    PickResult r;
    if (!inside(DeviceRect{0, 0, m_view.width, m_view.height}, p)) {
        r.removed = clearSelection();
        return r;
    }
    if (m_pickMask == 0)
        return r;
    const bool adds = (keyFlags & (keys::Shift | keys::Control)) != 0;
    if (!adds || (m_pickMask & pick::Single)) {
        r.removed = m_selection;
        m_selection.clear();
    }
    const FPoint w = deviceToWorld(m_view, p);
    const double tol = PickTolerance(m_view, pickSize);
    bool hit = false;
    if (m_pickMask & pick::KeyPoints) {
        for (int i = 0; i < store.keyPointCount && !hit; ++i) {
            const auto &k = store.KeyPointTable[i];
            if (std::hypot(double(k.x) - w.x, double(k.y) - w.y) < tol) {
                offer(keyFlags, ObjRef{kObjKeyPoint, i}, r);
                hit = true;
            }
        }
    }
    if ((m_pickMask & pick::Segments) && !hit) {
        for (int i = 0; i < store.segmentCount && !hit; ++i) {
            FPoint q = w;
            if (SegmentGeom(store, i).HitTest(q, tol)) {
                offer(keyFlags, ObjRef{kObjSegment, i}, r);
                hit = true;
            }
        }
    }
    if ((m_pickMask & pick::Regions) && !hit) {
        for (int i = 0; i < store.regionCount && !hit; ++i) {
            const auto poly = GetDevicePolygon(store, ObjRef{kObjRegion, i}, m_view);
            if (poly.size() >= 3 && polygonContains(poly, p)) {
                offer(keyFlags, ObjRef{kObjRegion, i}, r);
                hit = true;
            }
        }
    }
    return r;
}

PickResult ModelView::pickInRect(const ModelData &store, int pickSize, unsigned keyFlags,
                                 const DeviceRect &rect)
{
    PickResult r;
    if (m_pickMask == 0)
        return r;
    if (!(keyFlags & (keys::Shift | keys::Control))) {
        r.removed = m_selection;
        m_selection.clear();
    }
    auto encloses = [&](const DeviceRect &d) {
        return inside(rect, DevicePoint{d.left, d.top}) &&
               inside(rect, DevicePoint{d.right, d.bottom});
    };
    if (m_pickMask & pick::Regions)
        for (int i = 0; i < store.regionCount; ++i)
            if (encloses(GetDeviceRect(store, ObjRef{kObjRegion, i}, m_view, pickSize)))
                offer(keyFlags, ObjRef{kObjRegion, i}, r);
    if ((m_pickMask & pick::Segments) && r.added.empty())
        for (int i = 0; i < store.segmentCount; ++i)
            if (encloses(GetDeviceRect(store, ObjRef{kObjSegment, i}, m_view, pickSize)))
                offer(keyFlags, ObjRef{kObjSegment, i}, r);
    if ((m_pickMask & pick::KeyPoints) && r.added.empty())
        for (int i = 0; i < store.keyPointCount; ++i)
            if (inside(rect, worldToDevice(m_view, store.KeyPointTable[i].point())))
                offer(keyFlags, ObjRef{kObjKeyPoint, i}, r);
    return r;
}

std::vector<ObjRef> ModelView::clearSelection()
{
    std::vector<ObjRef> removed;
    if (m_pickMask == 0)
        return removed;
    removed.swap(m_selection);
    return removed;
}

std::string ModelView::coordinateText(float value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "% 6.2f", static_cast<double>(value));
    return buf;
}

} // namespace kx::pre
