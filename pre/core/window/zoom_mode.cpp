/*
 * Adds status-bar prompts and cursors to the shared zoom gesture. Arming remembers the prompt
 * shown so far and returns the zoom's own. Ending gives the remembered one back, either directly
 * or with the gesture's Ended action.
 */
#include "pre/core/window/zoom_mode.h"

namespace kx::pre {

Prompt ZoomMode::armIn(Prompt currentPrompt)
{
    // Must be asked before arming, and only an idle gesture saves: switching from zoom out to zoom
    // in would otherwise remember a zoom prompt as the one to restore.
    if (!m_gesture.active())
        m_savedPrompt = currentPrompt;
    m_gesture.armIn();
    return Prompt(prestr::PromptZoomIn);
}

Prompt ZoomMode::armOut(Prompt currentPrompt)
{
    if (!m_gesture.active())
        m_savedPrompt = currentPrompt;
    m_gesture.armOut();
    return Prompt(prestr::PromptZoomOut);
}

Prompt ZoomMode::end()
{
    m_gesture.end();
    return m_savedPrompt;
}

ZoomAction ZoomMode::withPrompt(const view::ZoomAction &a)
{
    ZoomAction out;
    static_cast<view::ZoomAction &>(out) = a;
    if (a.kind == view::ZoomAction::Ended)
        out.prompt = m_savedPrompt;
    else if (a.kind == view::ZoomAction::Activate)
        out.prompt =
            m_gesture.zoomingOut() ? Prompt(prestr::PromptZoomOut) : Prompt(prestr::PromptZoomIn);
    return out;
}

int ZoomMode::cursorId() const
{
    if (!m_gesture.active())
        return 0;
    return m_gesture.zoomingOut() ? kCursorZoomOut : kCursorZoomIn;
}

} // namespace kx::pre
