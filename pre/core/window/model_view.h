#pragma once
// The view state every model window shares: its view transform, the ring of earlier views,
// scrolling in 32-pixel units, zoom by a factor or to a rectangle, and picking into a
// selection. The window widget forwards its events here in device coordinates and repaints;
// nothing here paints, so the whole behaviour is testable without a display. The view
// arithmetic is the shared view library's; what is the pre-processor's own here is the new
// window's view, the typed range, the fit of the model and picking.

#include "library/view/scrolling.h"
#include "library/view/view_history.h"
#include "model/geometry/model_extent.h"
#include "model/model_data.h"
#include "model/view_transform.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kx::pre {

// Scroll codes of the scroll bars and keys.
namespace scroll {
constexpr int LineUp = 0;
constexpr int LineDown = 1;
constexpr int PageUp = 2;
constexpr int PageDown = 3;
constexpr int ThumbPosition = 4;
constexpr int ThumbTrack = 5;
constexpr int Top = 6;
constexpr int Bottom = 7;
constexpr int EndScroll = 8;
} // namespace scroll

// Pick-mask bits: what a click or a rubber band may select.
namespace pick {
constexpr uint32_t KeyPoints = 1;
constexpr uint32_t Segments = 2;
constexpr uint32_t Regions = 4;
constexpr uint32_t Single = 32; // every pick first empties the selection
} // namespace pick

// Key flags of a pick.
namespace keys {
constexpr unsigned Shift = 4;
constexpr unsigned Control = 8;
} // namespace keys

using view::kScrollUnit;

struct PickResult
{
    std::vector<model::ObjRef> added;
    std::vector<model::ObjRef> removed;
};

// A world rectangle (the view range dialog's four values).
struct WorldRange
{
    float xMin = 0.0f, yMin = 0.0f, xMax = 0.0f, yMax = 0.0f;
    bool ordered() const { return xMin < xMax && yMin < yMax; }
};

using model::ModelExtent;
// The model's extent in device pixels under `v`, put in order (left <= right, top <= bottom);
// an empty model gives the empty rectangle at the world origin.
model::DeviceRect ModelDeviceExtent(const model::ModelData &store, const model::ViewTransform &v);

class ModelView
{
public:
    ModelView();

    const model::ViewTransform &transform() const { return m_view; }
    model::ViewTransform &transform() { return m_view; }

    // A new window's view: about 110 world units across the shorter side, world (-10, -10) at
    // the lower left. An empty rectangle, or a view taken from another window, is left alone.
    void fitInitial(int clientWidth, int clientHeight);
    // Records the client size (every resize). After takeView the world point at the middle stays
    // in the middle.
    void setClientSize(int width, int height);
    // Takes the view of a window of another size: the world point at the middle of `from` in the
    // middle of this client, at the scale of `from` (from the first size on when the client has
    // none yet); from then on each new size keeps the point at the middle in the middle.
    void takeView(const model::ViewTransform &from);

    // ---- history of views ----
    void pushView() { m_history.push(m_view); }
    bool canGoBack() const { return m_history.canGoBack(); }
    // Restores the origin and scale of the last stored view; false (nothing changes) when none
    // is stored.
    bool goBack() { return m_history.goBack(m_view); }
    int historyDepth() const { return m_history.depth(); }
    // Forgets the stored views (they were of a model no longer open).
    void clearHistory() { m_history.clear(); }

    // ---- zoom ----
    // The scale stays within the bounds of the model's extent (of the area a new window shows
    // while the model is empty); the window sets it before it zooms.
    void boundBy(const model::ModelData &store);
    // Moves the world point under (px, py) to the client centre at `newScale` (history first).
    void zoomAt(int px, int py, float newScale);
    void zoomIn(model::DevicePoint p);
    void zoomOut(model::DevicePoint p);
    // Zooms so that the device rectangle fills the client area (history first); a rectangle
    // without width or height changes nothing.
    void zoomToRect(const model::DeviceRect &r);
    // The world rectangle the client area shows.
    WorldRange visibleRange() const;
    // Shows the whole range with its lower left corner at the client's lower left (history
    // first); false, and nothing changes, for an unordered range or an empty client.
    bool showRange(const WorldRange &r);
    // Shows the model's extent whole and centred with a small margin (the view before goes to
    // the history when asked); false for an empty model or an empty client.
    bool fitModel(const model::ModelData &store, bool remember = true);
    // Origins are kept in 32 bits (within 2^30) so that a view far from the world origin never
    // wraps.
    void setOrigin(int32_t x, int32_t y);

    // ---- scrolling (positions and ranges in 32-pixel units) ----
    // Applies a scroll code; true when the view moved.
    bool scrollVertical(int code, int thumb = 0);
    bool scrollHorizontal(int code, int thumb = 0);
    // Scroll ranges from the device extent of the drawing.
    void setScrollRanges(const model::DeviceRect &extent);
    void setScrollRanges(const model::ModelData &store)
    {
        setScrollRanges(ModelDeviceExtent(store, m_view));
    }
    int hPos() const { return m_scroll.hPos; }
    int vPos() const { return m_scroll.vPos; }
    int hMax() const { return m_scroll.hMax; }
    int vMax() const { return m_scroll.vMax; }

    // ---- picking ----
    uint32_t pickMask() const { return m_pickMask; }
    void setPickMask(uint32_t mask) { m_pickMask = mask; }
    const std::vector<model::ObjRef> &selection() const { return m_selection; }
    bool isSelected(const model::ObjRef &o) const;
    // `pickSize`: the pick tolerance and key-point mark half-size in pixels.
    PickResult pickAt(const model::ModelData &store, int pickSize, unsigned keyFlags,
                      model::DevicePoint p);
    PickResult pickInRect(const model::ModelData &store, int pickSize, unsigned keyFlags,
                          const model::DeviceRect &r);
    std::vector<model::ObjRef> clearSelection();
    // The window's veto on objects offered for selection (none: every object may be picked).
    std::function<bool(const model::ObjRef &)> canPick;

    // World coordinates of a device point as the status bar shows them ("% 6.2f").
    static std::string coordinateText(float value);

private:
    bool scroll(int code, int thumb, view::Axis axis);
    void showInMiddle(model::FPoint p);
    void offer(unsigned keyFlags, const model::ObjRef &o, PickResult &r);

    model::ViewTransform m_view;
    view::ViewHistory m_history;
    view::ScaleBounds m_bounds;
    view::ScrollState m_scroll;
    uint32_t m_pickMask = 0;
    std::vector<model::ObjRef> m_selection;
    bool m_keepMiddle = false;
    model::FPoint m_middle; // the taken view's middle while the client has no size
};

} // namespace kx::pre
