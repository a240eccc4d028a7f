// The drawing window's side of the range commands (range_commands.h): the clipboard and the
// mirror axis question they are lent, and the capture, prompt and cursor of their click tools.

#include "pre/geometry_editor/ui/draw_wnd.h"

#include "pre/core/ui/pre_frame.h"
#include "pre/geometry_editor/ui/canvas_mouse.h"
#include "pre/geometry_editor/ui/draw_clipboard.h"
#include "pre/geometry_editor/ui/draw_dialogs.h"
#include "pre/resources/pre_string_ids.h"

#include <optional>
#include <vector>

namespace kx::pre::ui {

draw::RangeCommands::Ports CDrawWnd::rangePorts()
{
    draw::RangeCommands::Ports ports;
    // The ports reach the window's collaborators only when a command runs.
    ports.putOnClipboard = [this](const std::vector<std::byte> &block) { m_clipboard->put(block); };
    ports.clipboardDrawing = [this] { return m_clipboard->drawing(); };
    ports.askMirrorVertical = [this](bool preset, model::FPoint at) {
        return m_dialogs->askMirrorVertical(preset, at);
    };
    ports.beforeQuestion = [this] {
        m_mouse->release();
        canvas()->update();
    };
    return ports;
}

// Returns whether the id was a range command; on false runDrawCommand goes on to its own cases.
bool CDrawWnd::runRangeCommand(int id)
{
    const bool hadTool = m_controller->rangeTool() != nullptr;
    const draw::RangeCommands::Run r = m_rangeCommands->run(id);
    switch (r.next) {
    case draw::RangeCommands::Next::NotRange:
        // Running another command can drop an open click tool, and a case such as the grid toggle
        // does not touch the capture afterwards, so it is matched here.
        if (hadTool && !m_controller->rangeTool())
            updateCapture();
        return false;
    case draw::RangeCommands::Next::Stay:
        canvas()->update();
        return true;
    case draw::RangeCommands::Next::BackToRange:
    case draw::RangeCommands::Next::SelectFirst:
        updateCapture();
        frame()->SetPrompt(r.next == draw::RangeCommands::Next::SelectFirst
                               ? Prompt::numbered(draw::cmd::RangeSelect)
                               : Prompt(prestr::Ready));
        canvas()->update();
        return true;
    case draw::RangeCommands::Next::ToolStarted:
        break;
    }
    // A click tool starts: its cursor, capture and prompt.
    if (r.cursorTo)
        m_mouse->moveCursorTo(*r.cursorTo);
    // Stands in for a first mouse move, so the tool has a point to follow before the user moves.
    // It comes after the cursor is placed because it reads the cursor's point.
    m_controller->move(m_mouse->cursorPoint(), false);
    updateCapture();
    frame()->SetPrompt(m_controller->prompt());
    canvas()->update();
    return true;
}

// afterPoint comes first, so the finished test sees the tool as it leaves it. For a rotation, the
// centre click leaves the tool waiting and refreshes only capture, prompt and canvas; the angle
// click finishes it, so the scroll ranges are set for the turned geometry and the tool is closed.
void CDrawWnd::rangeToolPoint(const draw::ToolOutcome &out)
{
    if (out.cursorTo)
        m_mouse->moveCursorTo(*out.cursorTo);
    m_rangeCommands->afterPoint();
    if (m_controller->rangeToolFinished()) {
        SetScrollRanges();
        endRangeTool();
        return;
    }
    updateCapture();
    if (m_controller->rangeTool())
        frame()->SetPrompt(m_controller->prompt());
    canvas()->update();
}

// Nothing here clears the selection itself: a rotation cancelled after its centre keeps its range.
// updateCommands comes last, when the controller has left the tool.
void CDrawWnd::endRangeTool()
{
    m_controller->endRangeTool();
    updateCapture();
    frame()->SetPrompt(prestr::Ready);
    canvas()->update();
    frame()->updateCommands();
}

} // namespace kx::pre::ui
