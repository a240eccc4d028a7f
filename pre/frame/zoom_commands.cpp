/*
 * Runs the frame's zoom commands by moving m_zoom, which tracks the mode, and telling the shell
 * what to show. arm() starts the mode or switches its direction, and end() gives everything back.
 * m_capturing is kept apart from the state of m_zoom: a click can end the mode inside m_zoom, and
 * the clicks and the cursor then stay taken until end() is called. trueUp decides whether a change
 * of scale setting or view range also aligns the views.
 */
#include "pre/frame/zoom_commands.h"

#include "library/settings/pre_processor_settings.h"
#include "pre/core/window/accelerators.h"
#include "pre/frame/frame_shell.h"

namespace kx::pre {

CommandState evaluateZoomRule(ZoomRule rule, const ZoomFacts &f)
{
    CommandState s;
    switch (rule) {
    case ZoomRule::None:
        break;
    case ZoomRule::ZoomingIn:
        s.checkable = true;
        // Zooming in passes through three modes, so the item stays checked while the button is
        // held and the band is drawn; zooming out has only the armed one.
        s.checked =
            f.mode == ZoomMode::InArmed || f.mode == ZoomMode::InDown || f.mode == ZoomMode::Band;
        break;
    case ZoomRule::ZoomingOut:
        s.checkable = true;
        s.checked = f.mode == ZoomMode::OutArmed;
        break;
    case ZoomRule::CanGoBack:
        s.enabled = f.canGoBack;
        break;
    case ZoomRule::TrueUp:
        s.checkable = true;
        s.checked = f.trueUp;
        break;
    }
    return s;
}

// The setting is read once, at construction; after that the rules and handlers use the member.
ZoomCommands::ZoomCommands(ZoomShell &shell)
    : trueUp(PreProcessorSettings().TrueUpZoomRate.value()), m_shell(shell)
{}

std::span<const ZoomCommands::Row> ZoomCommands::commands()
{
    using R = ZoomRule;
    using Z = ZoomCommands;
    static constexpr Row rows[] = {
        {cmd::ZoomIn, R::ZoomingIn, [](Z &z, int) { z.arm(true); }},
        {cmd::ZoomOut, R::ZoomingOut, [](Z &z, int) { z.arm(false); }},
        {cmd::EndZoom, R::None, [](Z &z, int) { z.end(); }},
        {cmd::ZoomBack, R::CanGoBack, [](Z &z, int) { z.back(); }},
        {cmd::TrueUpZoom, R::TrueUp, [](Z &z, int) { z.toggleTrueUp(); }},
        {cmd::ViewRange, R::None, [](Z &z, int) { z.viewRange(); }},
        // The model-window keys of the frame's table act on the active step window.
        {accelcmd::LineLeft, R::None, [](Z &z, int) { z.m_shell.scrollActive(true, false); }},
        {accelcmd::LineRight, R::None, [](Z &z, int) { z.m_shell.scrollActive(true, true); }},
        {accelcmd::LineUp, R::None, [](Z &z, int) { z.m_shell.scrollActive(false, false); }},
        {accelcmd::LineDown, R::None, [](Z &z, int) { z.m_shell.scrollActive(false, true); }},
        {accelcmd::ZoomOutCentre, R::None, [](Z &z, int) { z.m_shell.zoomActiveAtCentre(false); }},
        {accelcmd::ZoomInCentre, R::None, [](Z &z, int) { z.m_shell.zoomActiveAtCentre(true); }},
    };
    return rows;
}

ZoomFacts ZoomCommands::facts() const
{
    return {m_zoom.mode(), m_shell.canGoBack(), trueUp};
}

void ZoomCommands::arm(bool in)
{
    // Read before the mode's own prompt replaces it, and handed to m_zoom so that end() can return
    // the prompt to restore.
    const Prompt prompt = m_shell.shownPrompt();
    m_shell.showPrompt(in ? m_zoom.armIn(prompt) : m_zoom.armOut(prompt));
    // Only the first arm takes the clicks and pushes a cursor; a switch changes the cursor.
    if (m_capturing) {
        m_shell.zoomCursorChanged(m_zoom.cursorId());
    } else {
        m_shell.zoomModeStarted(m_zoom.cursorId());
        m_capturing = true;
    }
    // Sent on a switch as well as on the first arm.
    m_shell.keysChanged();
}

void ZoomCommands::end()
{
    // Also valid when the mode is idle; m_zoom still returns a prompt to show.
    m_shell.showPrompt(m_zoom.end());
    // A click outside the step windows has already ended the mode itself: the clicks and the
    // cursor are given back here all the same.
    if (m_capturing) {
        m_shell.zoomModeEnded();
        m_capturing = false;
    }
    m_shell.redrawActive();
    m_shell.keysChanged();
    m_shell.refreshCommands();
}

void ZoomCommands::back()
{
    // Checked here as well as in the CanGoBack rule, so running the command without a previous
    // view does nothing.
    if (m_shell.canGoBack())
        m_shell.goBack();
}

void ZoomCommands::toggleTrueUp()
{
    trueUp = !trueUp;
    // Turning the shared scale off leaves the views as they are; only turning it on aligns them.
    if (trueUp)
        m_shell.alignViews();
}

void ZoomCommands::viewRange()
{
    // The question comes first in the condition, so it is asked whatever trueUp is; the views are
    // aligned only after an accepted range.
    if (m_shell.askViewRange() && trueUp)
        m_shell.alignViews();
}

} // namespace kx::pre
