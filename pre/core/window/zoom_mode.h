#pragma once
// The frame's zoom mode as a state machine: the commands arm it, clicks and drags in the step
// windows arrive as events (already in the active window's client coordinates) and come back as
// actions for the frame to carry out. The mode stays armed after each zoom until it is ended.

#include "pre/core/view_transform.h"

#include <cstdint>

namespace kx::pre {

// Prompts of the armed modes.
constexpr int kPromptZoomIn = 320;
constexpr int kPromptZoomOut = 321;
// Cursors of the armed modes.
constexpr int kCursorZoomIn = 205;
constexpr int kCursorZoomOut = 145;
// A button held longer than this while moving turns into a rubber band.
constexpr int64_t kRubberBandDelayMs = 200;

// Where a click landed.
enum class ZoomTarget {
    None,            // outside every step window (tool bar, status bar, frame border)
    OtherWindow,     // a step window that is not the active one
    ActiveNonClient, // the active step window, outside its client area
    ActiveClient,    // the active step window's client area
};

struct ZoomAction
{
    enum Kind {
        Nothing,
        Ended,      // the mode was ended: restore `prompt`
        Activate,   // activate the step window under the point and show `prompt`
        ZoomInAt,   // zoom the active window in at `point`
        ZoomInRect, // zoom the active window to `rect` (normalised)
        ZoomOutAt,  // zoom the active window out at `point`
        Menu,       // show the context menu; `withBack` offers "back" besides "end"
    };
    Kind kind = Nothing;
    DevicePoint point;
    DeviceRect rect;
    int prompt = 0;
    bool withBack = false;
};

class ZoomMode
{
public:
    enum Mode { Idle = 0, InArmed = 1, OutArmed = 2, InDown = 3, Band = 4 };

    Mode mode() const { return m_mode; }
    bool active() const { return m_mode != Idle; }

    // Arms zoom in / out; `currentPrompt` is restored when the mode ends. Returns the prompt
    // to show.
    int armIn(int currentPrompt);
    int armOut(int currentPrompt);
    // Ends the mode from any state; returns the prompt to restore.
    int end();

    ZoomAction buttonDown(ZoomTarget target, DevicePoint p, int64_t timeMs);
    // A double click counts as a second click.
    ZoomAction doubleClick(ZoomTarget target, DevicePoint p, int64_t timeMs)
    {
        return buttonDown(target, p, timeMs);
    }
    void move(DevicePoint p, int64_t timeMs);
    // `dragWidth`, `dragHeight`: the double-click size below which a drag is a click.
    ZoomAction buttonUp(DevicePoint p, int dragWidth, int dragHeight);
    ZoomAction rightDown(ZoomTarget target, bool canGoBack);

    bool bandVisible() const { return m_mode == Band; }
    // The cursor of the mode: the zoom-in cursor while zooming in, the zoom-out cursor while
    // zooming out, 0 (the arrow) when idle.
    int cursorId() const;
    DevicePoint anchor() const { return m_anchor; }
    DevicePoint corner() const { return m_corner; }

private:
    int armedPrompt() const { return m_mode == OutArmed ? kPromptZoomOut : kPromptZoomIn; }
    ZoomAction endAction();

    Mode m_mode = Idle;
    DevicePoint m_anchor, m_corner;
    int64_t m_downTime = 0;
    int m_savedPrompt = 0;
};

} // namespace kx::pre
