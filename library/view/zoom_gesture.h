#pragma once
// The zoom gesture of a frame as a state machine: a command arms zoom in or out, clicks and drags
// in the frame's model windows arrive as events (already in the active window's client
// coordinates) and come back as actions for the frame to carry out. The gesture stays armed
// after each zoom until it is ended.
//
// Zooming in, a press starts a click; only a move or the release after the drag delay
// (press_rule.h) turns it into a rubber band, and a band thinner than the double-click size either
// way still counts as a click at the release point. Zooming out, a press zooms at once.

#include "library/view/press_rule.h"
#include "library/view/view.h"

#include <cstdint>

namespace kx::view {

inline constexpr std::int64_t kRubberBandDelayMs = kDragDelayMs;

// Where a press landed.
enum class ZoomTarget {
    None,            // outside every model window (tool bar, status bar, frame border)
    OtherWindow,     // a model window that is not the active one
    ActiveNonClient, // the active window, outside its client area
    ActiveClient,    // the active window's client area
};

struct ZoomAction
{
    enum Kind {
        Nothing,
        Ended,      // the gesture was ended
        Activate,   // activate the window under the point (no zoom)
        ZoomInAt,   // zoom the active window in at `point`
        ZoomInRect, // zoom the active window to `rect` (in order)
        ZoomOutAt,  // zoom the active window out at `point`
        Menu,       // show the context menu; `withBack` offers "back" besides "end"
    };
    Kind kind = Nothing;
    ScreenPoint point;
    ScreenRect rect;
    bool withBack = false;
};

class ZoomGesture
{
public:
    enum Mode { Idle = 0, InArmed = 1, OutArmed = 2, InDown = 3, Band = 4 };

    Mode mode() const { return m_mode; }
    bool active() const { return m_mode != Idle; }
    bool zoomingOut() const { return m_mode == OutArmed; }
    // The button is down in the active client area (a click or a band in the making).
    bool pressed() const { return m_mode == InDown || m_mode == Band; }

    void armIn() { m_mode = InArmed; }
    void armOut() { m_mode = OutArmed; }
    void end() { m_mode = Idle; }

    ZoomAction buttonDown(ZoomTarget target, ScreenPoint p, std::int64_t timeMs);
    void move(ScreenPoint p, std::int64_t timeMs);
    // `dragWidth`, `dragHeight`: the double-click size below which a band is a click. A hand
    // that swept the band quickly and held still before letting go made no move after the
    // delay: the release counts as that move.
    ZoomAction buttonUp(ScreenPoint p, std::int64_t timeMs, int dragWidth, int dragHeight);
    ZoomAction rightDown(ZoomTarget target, bool canGoBack);

    bool bandVisible() const { return m_mode == Band; }
    ScreenPoint anchor() const { return m_anchor; }
    ScreenPoint corner() const { return m_corner; }

private:
    ZoomAction endAction();

    Mode m_mode = Idle;
    ScreenPoint m_anchor, m_corner;
    ClickOrDrag m_press;
};

} // namespace kx::view
