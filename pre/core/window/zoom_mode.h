#pragma once
// The frame's zoom mode: the shared zoom gesture with what the pre-processor's frame shows
// around it, the prompt of the armed mode (the one shown before is given back when it ends) and
// its cursor.

#include "library/view/zoom_gesture.h"
#include "model/view_transform.h"
#include "pre/core/window/prompt.h"

#include <cstdint>

namespace kx::pre {

// Cursors of the armed modes.
constexpr int kCursorZoomIn = 205;
constexpr int kCursorZoomOut = 145;

using view::ZoomTarget;

// The gesture's action; `prompt` is the one to show after Ended and Activate.
struct ZoomAction : view::ZoomAction
{
    Prompt prompt;
};

class ZoomMode
{
public:
    using Mode = view::ZoomGesture::Mode;
    static constexpr Mode Idle = view::ZoomGesture::Idle;
    static constexpr Mode InArmed = view::ZoomGesture::InArmed;
    static constexpr Mode OutArmed = view::ZoomGesture::OutArmed;
    static constexpr Mode InDown = view::ZoomGesture::InDown;
    static constexpr Mode Band = view::ZoomGesture::Band;

    Mode mode() const { return m_gesture.mode(); }
    bool active() const { return m_gesture.active(); }

    // Arms zoom in / out; `currentPrompt` is restored when the mode ends. Returns the prompt
    // to show.
    Prompt armIn(Prompt currentPrompt);
    Prompt armOut(Prompt currentPrompt);
    // Ends the mode from any state; returns the prompt to restore.
    Prompt end();
    // The mode activated another window: its prompt, `windowPrompt`, is the one to restore.
    void activated(Prompt windowPrompt) { m_savedPrompt = windowPrompt; }

    ZoomAction buttonDown(ZoomTarget target, model::DevicePoint p, int64_t timeMs)
    {
        return withPrompt(m_gesture.buttonDown(target, p, timeMs));
    }
    // A double click counts as a second click.
    ZoomAction doubleClick(ZoomTarget target, model::DevicePoint p, int64_t timeMs)
    {
        return buttonDown(target, p, timeMs);
    }
    void move(model::DevicePoint p, int64_t timeMs) { m_gesture.move(p, timeMs); }
    // `dragWidth`, `dragHeight`: the double-click size below which a drag is a click.
    ZoomAction buttonUp(model::DevicePoint p, int64_t timeMs, int dragWidth, int dragHeight)
    {
        return withPrompt(m_gesture.buttonUp(p, timeMs, dragWidth, dragHeight));
    }
    ZoomAction rightDown(ZoomTarget target, bool canGoBack)
    {
        return withPrompt(m_gesture.rightDown(target, canGoBack));
    }

    bool bandVisible() const { return m_gesture.bandVisible(); }
    // The cursor of the mode: the zoom-in cursor while zooming in, the zoom-out cursor while
    // zooming out, 0 (the arrow) when idle.
    int cursorId() const;
    model::DevicePoint anchor() const { return m_gesture.anchor(); }
    model::DevicePoint corner() const { return m_gesture.corner(); }

private:
    ZoomAction withPrompt(const view::ZoomAction &a);

    view::ZoomGesture m_gesture;
    Prompt m_savedPrompt;
};

} // namespace kx::pre
