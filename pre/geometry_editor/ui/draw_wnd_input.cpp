// The drawing window's commands that ask: the grid and drawing-mode settings, numeric input, and
// the division and wires of command 4011.

#include "pre/geometry_editor/ui/draw_wnd.h"

#include "library/host/host.h"
#include "library/host/message_box.h"
#include "pre/core/ui/pre_frame.h"
#include "pre/geometry_editor/ui/cad_bolt_dlg.h"
#include "pre/geometry_editor/ui/draw_dialogs.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::ui {

void CDrawWnd::clearRangeKeepingCommand()
{
    frame()->editor().selection.clear();
    if (const int current = m_controller->command(); current != draw::cmd::None)
        restartCommand(current);
    canvas()->update();
}

void CDrawWnd::showGridSettings()
{
    clearRangeKeepingCommand();
    if (m_dialogs->gridSettings(view().transform(), m_gridOn))
        canvas()->update();
}

void CDrawWnd::restartCommand(int id)
{
    // A range command starts again as when it is chosen; without its range it leads back to
    // range selection.
    if (m_controller->rangeTool())
        m_controller->endRangeTool();
    runDrawCommand(id);
}

void CDrawWnd::showDrawingModes()
{
    // A new mode of the current command's own page would read the points taken so far the new
    // way: the command starts again (a range command as when it is chosen). A change of another
    // page keeps the command and its points.
    const int current = m_controller->command();
    if (m_dialogs->drawingModes() && current != draw::cmd::None)
        restartCommand(current);
    canvas()->update();
}

void CDrawWnd::numericInput()
{
    const draw::NumericInput kind = draw::numericInputFor(*m_controller);
    if (kind == draw::NumericInput::Nothing)
        return;
    const NumericAnswer a = m_dialogs->numericInput(
        kind, view().transform(), m_lastPress, m_lastMove, m_rangeCommands->mirrorAxisVertical());
    switch (a.kind) {
    case NumericAnswer::Kind::Cancelled:
        // Without a position the end point's modification is given up.
        afterInput(m_controller->abandonEndPointEdit());
        break;
    case NumericAnswer::Kind::Radius:
        // The crossing circle's radius point goes through its range command.
        if (m_controller->rangeTool())
            rangeToolPoint(m_controller->typedRadius(a.radius));
        else
            afterInput(m_controller->typedRadius(a.radius));
        break;
    case NumericAnswer::Kind::Angle:
        rangeToolPoint(m_controller->typedRotation(a.degrees));
        break;
    case NumericAnswer::Kind::Point:
        // A mirror copy's typed axis point brings its direction along.
        m_rangeCommands->setTypedMirrorVertical(a.mirrorVertical);
        typedPoint(a.x, a.y);
        m_rangeCommands->setTypedMirrorVertical(std::nullopt);
        break;
    }
}

void CDrawWnd::divideOrWire()
{
    auto tell = [](Refusal r) {
        if (const auto text = r.message())
            MessageBoxById(*text, prestr::AppTitle, mb::Ok | mb::IconExclamation, true);
        else
            draw::beepRefusal(r);
    };
    Selection &sel = frame()->editor().selection;
    m_division = std::make_unique<draw::Division>();
    if (const Outcome o = m_division->begin(store().data(), sel.segments); !o.ok()) {
        m_division.reset();
        tell(o.refusal);
        return;
    }
    m_controller->selectCommand(draw::cmd::DivideOrWire);
    updateCapture();
    frame()->SetPrompt(Prompt::numbered(draw::cmd::DivideOrWire));
    // A point within half the pick size of a key point of the path lies on it.
    const model::ViewTransform &v = view().transform();
    const double tol = 0.5 * editor().pickSize / v.scale;
    CCADBoltDlg dlg(this, [this, tol, tell](const draw::DivisionValues &values) {
        const Outcome p = m_division->preview(store().data(), values, tol);
        canvas()->update();
        if (!p.ok())
            tell(p.refusal);
        return p.ok();
    });
    if (dlg.exec() == QDialog::Accepted) {
        m_rangeCommands->divide(*m_division);
        SetScrollRanges();
    }
    m_division.reset();
    sel.clear();
    m_controller->selectCommand(draw::cmd::RangeSelect);
    frame()->SetPrompt(Prompt::numbered(draw::cmd::RangeSelect));
    canvas()->update();
}

} // namespace kx::pre::ui
