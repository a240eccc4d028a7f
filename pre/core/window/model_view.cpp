/*
 * Holds one model window's view and selection, and changes them in answer to sizing, zooming,
 * scrolling and picking. Zooms record the former view in a history before changing it, and their
 * scale is held within m_bounds, which boundBy derives from the model. Scrolling works from the
 * state last stored by setScrollRanges, so that must be refreshed after the view or the model
 * changes. Picks convert between world and pixels with the current view and return what was added
 * and removed, so the caller can follow the selection without comparing lists.
 */
#include "pre/core/window/model_view.h"

#include "library/view/polygon_contains.h"
#include "model/geometry/geometry_object.h"
#include "model/geometry/segment_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kx::pre {

namespace {

// Windows rectangle rule: left and top inside, right and bottom outside.
bool inside(const model::DeviceRect &r, model::DevicePoint p)
{
    // With edges 0 and 100 a point at 99 is inside and one at 100 is not, so rectangles that share
    // an edge never both claim a point.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The area a new window shows (fitInitial): what bounds the scale while the model is empty.
constexpr view::WorldBox kNewWindowArea{-10.0, -10.0, 100.0, 100.0};

} // namespace

// The corners are sorted after conversion, so the result has left <= right and top <= bottom
// whichever way an axis runs on the screen.
model::DeviceRect ModelDeviceExtent(const model::ModelData &store, const model::ViewTransform &v)
{
    model::FPoint min, max;
    ModelExtent(store, min, max);
    const int32_t x1 = model::WorldToDeviceX(v, min.x), x2 = model::WorldToDeviceX(v, max.x);
    const int32_t y1 = model::WorldToDeviceY(v, min.y), y2 = model::WorldToDeviceY(v, max.y);
    return model::DeviceRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
                             std::max(y1, y2)};
}

ModelView::ModelView() : m_bounds(view::scaleBounds(kNewWindowArea)) {}

void ModelView::fitInitial(int w, int h)
{
    // A window that took another's view is no new one.
    if (w <= 0 || h <= 0 || m_keepMiddle)
        return;
    // 110 is the span of kNewWindowArea, from -10 to 100. A 550 x 440 window gets scale 440 / 110
    // = 4 and origin 40, which puts world -10 on the window's edge.
    m_view.scale = static_cast<float>(std::min(w, h)) / 110.0f;
    const auto o = static_cast<int16_t>(static_cast<int32_t>(m_view.scale * 10.0f));
    m_view.originX = o;
    m_view.originY = o;
}

void ModelView::setClientSize(int width, int height)
{
    const bool sized = m_view.width > 0 && m_view.height > 0;
    // The middle is read with the old size, before the new one is stored. While the window has no
    // size the last known middle is kept, so hiding and showing it does not lose the place.
    if (m_keepMiddle && sized)
        m_middle = model::deviceToWorld(m_view, {m_view.width / 2, m_view.height / 2});
    m_view.width = width;
    m_view.height = height;
    if (m_keepMiddle && width > 0 && height > 0)
        showInMiddle(m_middle);
}

// Takes over the scale and the middle point but not the size, so windows of different sizes show
// the same spot. A window not yet sized keeps the point until setClientSize can place it.
void ModelView::takeView(const model::ViewTransform &from)
{
    m_keepMiddle = true;
    m_middle = model::deviceToWorld(from, {from.width / 2, from.height / 2});
    m_view.scale = from.scale;
    if (m_view.width > 0 && m_view.height > 0)
        showInMiddle(m_middle);
}

void ModelView::showInMiddle(model::FPoint p)
{
    const int w = m_view.width, h = m_view.height;
    // originY counts from the bottom edge, so it needs the height below row h / 2: for h = 101
    // that is 51, not 50.
    setOrigin(int32_t(std::lround(w / 2 - p.x * m_view.scale)),
              int32_t(std::lround(h - h / 2 - p.y * m_view.scale)));
}

void ModelView::boundBy(const model::ModelData &store)
{
    model::FPoint min, max;
    m_bounds = view::scaleBounds(
        ModelExtent(store, min, max) ? view::WorldBox{min.x, min.y, max.x, max.y} : kNewWindowArea);
}

void ModelView::zoomAt(int px, int py, float newScale)
{
    // The view is recorded before the zoom changes it; afterwards the earlier place would be lost.
    pushView();
    view::zoomAbout(m_view, {px, py}, newScale, m_bounds);
}

void ModelView::zoomIn(model::DevicePoint p)
{
    pushView();
    view::zoomIn(m_view, p, m_bounds);
}

void ModelView::zoomOut(model::DevicePoint p)
{
    pushView();
    view::zoomOut(m_view, p, m_bounds);
}

void ModelView::zoomToRect(const model::DeviceRect &r)
{
    // view::zoomToRect changes m_view itself, so a copy is taken first, and it enters the history
    // only if the zoom was carried out.
    const model::ViewTransform before = m_view;
    if (view::zoomToRect(m_view, r, m_bounds))
        m_history.push(before);
}

WorldRange ModelView::visibleRange() const
{
    const view::WorldBox b = view::visibleBox(m_view, model::kPixelRule);
    return {float(b.xMin), float(b.yMin), float(b.xMax), float(b.yMax)};
}

bool ModelView::showRange(const WorldRange &r)
{
    if (!r.ordered() || m_view.width <= 0 || m_view.height <= 0)
        return false;
    const float sx = static_cast<float>(m_view.width) / (r.xMax - r.xMin);
    const float sy = static_cast<float>(m_view.height) / (r.yMax - r.yMin);
    // The smaller scale lets both ranges fit: 100 x 100 units in 800 x 600 pixels give 8 and 6, so
    // 6 is used and the width shows more than was asked.
    const float s = static_cast<float>(view::boundScale(sy < sx ? sy : sx, m_bounds));
    // Written as a negated comparison so that NaN is refused as well as zero and negative scales.
    if (!(s > 0.0f) || !std::isfinite(s))
        return false;
    // zoomAt is used for its history entry and scale; the origin it leaves is replaced next, so
    // that xMin and yMin lie on the left and bottom edges.
    zoomAt(m_view.width / 2, m_view.height / 2, s);
    setOrigin(view::toPixel(-r.xMin * s), view::toPixel(-r.yMin * s));
    return true;
}

bool ModelView::fitModel(const model::ModelData &store, bool remember)
{
    // The fit is tried on a copy, so a model that cannot be fitted leaves view, bounds and history
    // untouched.
    model::ViewTransform fitted = m_view;
    if (!model::fitViewToModel(fitted, store))
        return false;
    boundBy(store);
    if (remember)
        pushView();
    // The fitted scale is taken as it is; the new bounds act on later zooms.
    m_view.scale = fitted.scale;
    setOrigin(fitted.originX, fitted.originY);
    return true;
}

void ModelView::setOrigin(int32_t x, int32_t y)
{
    m_view.originX = view::clampOrigin(x);
    m_view.originY = view::clampOrigin(y);
}

// Returns true only when the view moved, so a caller can skip repainting at the end of the range.
bool ModelView::scroll(int code, int thumb, view::Axis axis)
{
    view::ScrollAction action = view::ScrollAction::Other;
    switch (code) {
    case scroll::LineUp:
        action = view::ScrollAction::LineBack;
        break;
    case scroll::LineDown:
        action = view::ScrollAction::LineForward;
        break;
    case scroll::PageUp:
        action = view::ScrollAction::PageBack;
        break;
    case scroll::PageDown:
        action = view::ScrollAction::PageForward;
        break;
    case scroll::ThumbPosition:
        action = view::ScrollAction::Thumb;
        break;
    case scroll::Top:
        action = view::ScrollAction::Start;
        break;
    case scroll::Bottom:
        action = view::ScrollAction::End;
        break;
    default:
        return false; // the thumb moves the view only when released
    }
    const int units = view::scrollUnits(m_scroll, m_view, axis, action, thumb);
    if (units == 0)
        return false;
    view::scroll(m_scroll, m_view, axis, units);
    return true;
}

bool ModelView::scrollVertical(int code, int thumb)
{
    return scroll(code, thumb, view::Axis::Vertical);
}

bool ModelView::scrollHorizontal(int code, int thumb)
{
    return scroll(code, thumb, view::Axis::Horizontal);
}

void ModelView::setScrollRanges(const model::DeviceRect &e)
{
    m_scroll = view::scrollState(m_view, e);
}

bool ModelView::isSelected(const model::ObjRef &o) const
{
    return std::find(m_selection.begin(), m_selection.end(), o) != m_selection.end();
}

// Applies one hit to the selection and notes the change in r. An object already selected is
// dropped with Control and otherwise left alone, so no object is listed twice. canPick is asked
// only about additions; a selected object can be removed even if it would now be refused.
void ModelView::offer(unsigned keyFlags, const model::ObjRef &o, PickResult &r)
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

PickResult ModelView::pickAt(const model::ModelData &store, int pickSize, unsigned keyFlags,
                             model::DevicePoint p)
{
    PickResult r;
    if (!inside(model::DeviceRect{0, 0, m_view.width, m_view.height}, p)) {
        // A click outside the window drops the selection whatever keys are held, except with an
        // empty pick mask, where clearSelection keeps it.
        r.removed = clearSelection();
        return r;
    }
    if (m_pickMask == 0)
        return r;
    const bool adds = (keyFlags & (keys::Shift | keys::Control)) != 0;
    // With pick::Single the selection is emptied even when Control is held, so offer then sees the
    // clicked object as new and selects it again rather than toggling it.
    if (!adds || (m_pickMask & pick::Single)) {
        r.removed = m_selection;
        m_selection.clear();
    }
    const model::FPoint w = model::deviceToWorld(m_view, p);
    const double tol = model::PickTolerance(m_view, pickSize);
    // Key points come before segments and segments before regions, since the smaller kinds lie on
    // the larger and could not be reached otherwise. The first match by index wins, not the
    // nearest, and it ends the search even if canPick refuses it.
    bool hit = false;
    if (m_pickMask & pick::KeyPoints) {
        for (int i = 0; i < store.keyPointCount && !hit; ++i) {
            const auto &k = store.KeyPointTable[i];
            if (std::hypot(double(k.x) - w.x, double(k.y) - w.y) < tol) {
                offer(keyFlags, model::ObjRef{model::kObjKeyPoint, i}, r);
                hit = true;
            }
        }
    }
    if ((m_pickMask & pick::Segments) && !hit) {
        for (int i = 0; i < store.segmentCount && !hit; ++i) {
            model::FPoint q = w;
            if (model::SegmentGeom(store, i).HitTest(q, tol)) {
                offer(keyFlags, model::ObjRef{model::kObjSegment, i}, r);
                hit = true;
            }
        }
    }
    if ((m_pickMask & pick::Regions) && !hit) {
        for (int i = 0; i < store.regionCount && !hit; ++i) {
            const auto poly =
                model::GetDevicePolygon(store, model::ObjRef{model::kObjRegion, i}, m_view);
            // Regions are tested in pixels without a tolerance, unlike the world distances above;
            // fewer than three corners enclose nothing.
            if (poly.size() >= 3 && view::polygonContains(poly, p)) {
                offer(keyFlags, model::ObjRef{model::kObjRegion, i}, r);
                hit = true;
            }
        }
    }
    return r;
}

// Selects what lies wholly inside the dragged rectangle. The order is the reverse of pickAt, with
// regions first, so a frame around a region takes the region and not also its segments and key
// points.
PickResult ModelView::pickInRect(const model::ModelData &store, int pickSize, unsigned keyFlags,
                                 const model::DeviceRect &rect)
{
    PickResult r;
    if (m_pickMask == 0)
        return r;
    if (!(keyFlags & (keys::Shift | keys::Control))) {
        r.removed = m_selection;
        m_selection.clear();
    }
    // Both corners must pass the half-open rule: in a rectangle ending at 100, an object reaching
    // 99 is enclosed and one reaching 100 is not.
    auto encloses = [&](const model::DeviceRect &d) {
        return inside(rect, model::DevicePoint{d.left, d.top}) &&
               inside(rect, model::DevicePoint{d.right, d.bottom});
    };
    if (m_pickMask & pick::Regions)
        for (int i = 0; i < store.regionCount; ++i)
            if (encloses(model::GetDeviceRect(store, model::ObjRef{model::kObjRegion, i}, m_view,
                                              pickSize)))
                offer(keyFlags, model::ObjRef{model::kObjRegion, i}, r);
    // Only new additions stop the search. Regions that were already selected, toggled off or
    // refused leave `added` empty, so the segments are tried as well.
    if ((m_pickMask & pick::Segments) && r.added.empty())
        for (int i = 0; i < store.segmentCount; ++i)
            if (encloses(model::GetDeviceRect(store, model::ObjRef{model::kObjSegment, i}, m_view,
                                              pickSize)))
                offer(keyFlags, model::ObjRef{model::kObjSegment, i}, r);
    if ((m_pickMask & pick::KeyPoints) && r.added.empty())
        for (int i = 0; i < store.keyPointCount; ++i)
            if (inside(rect, model::worldToDevice(m_view, store.KeyPointTable[i].point())))
                offer(keyFlags, model::ObjRef{model::kObjKeyPoint, i}, r);
    return r;
}

std::vector<model::ObjRef> ModelView::clearSelection()
{
    std::vector<model::ObjRef> removed;
    if (m_pickMask == 0)
        return removed;
    // The swap empties the selection and hands the old list to the caller in one step.
    removed.swap(m_selection);
    return removed;
}

std::string ModelView::coordinateText(float value)
{
    char buf[64];
    // The space flag reserves a place for the sign, so 1.5 and -1.5 both take six characters. The
    // largest float has 39 digits before the point, which the buffer holds.
    std::snprintf(buf, sizeof buf, "% 6.2f", static_cast<double>(value));
    return buf;
}

} // namespace kx::pre
