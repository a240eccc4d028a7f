// The drawing window's dialogs: the grid and drawing-mode settings, the questions of the tools,
// numeric input, and the division and wires of command 4011.

#include "pre/geometry_editor/ui/draw_wnd.h"

#include "library/host/host.h"
#include "library/strings/message_box.h"
#include "pre/core/ui/pre_main_wnd.h"
#include "pre/geometry_editor/tools/range_transform_tool.h"
#include "pre/geometry_editor/ui/abs_coor_dlg.h"
#include "pre/geometry_editor/ui/ang_input_dlg.h"
#include "pre/geometry_editor/ui/cad_bolt_dlg.h"
#include "pre/geometry_editor/ui/draw_settings_dlgs.h"
#include "pre/geometry_editor/ui/numeric_input_dlgs.h"
#include "pre/resources/pre_string_ids.h"

#include <cmath>

namespace kx::pre::ui {

void CDrawWnd::showGridSettings()
{
    model::ViewTransform &v = view().transform();
    draw::DrawSettings &set = m_controller->settings();
    CGridSet dlg(this, v.gridSpacingX, v.gridSpacingY, m_gridOn, set.gridSnapEnabled);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // A pitch of 0 (or less) would give no grid to draw or snap to: nothing is taken.
    if (!(dlg.pitchX() > 0.0f) || !(dlg.pitchY() > 0.0f))
        return;
    m_gridOn = dlg.showGrid();
    v.gridSpacingX = dlg.pitchX();
    v.gridSpacingY = dlg.pitchY();
    set.gridSnapEnabled = dlg.alongGrid();
    canvas()->update();
}

void CDrawWnd::showDrawingModes()
{
    draw::DrawSettings &set = m_controller->settings();
    COptionSheet sheet(this, set, COptionSheet::pageFor(m_controller->command()));
    if (sheet.exec() != QDialog::Accepted)
        return;
    const draw::DrawingModes before = set;
    static_cast<draw::DrawingModes &>(set) = sheet.modes();
    // The current command takes its points the new way from its next click on.
    if (!(before == set) && m_controller->command() != draw::cmd::None)
        selectCommand(m_controller->command());
    canvas()->update();
}

std::optional<draw::LengthAngle> CDrawWnd::askLengthAngle(double presetLength)
{
    const draw::RangeClickTool *t = m_controller->rangeTool();
    const int c = t ? t->command() : m_controller->command();
    CAngInput dlg(this, presetLength, 0.0, c == draw::cmd::Arc || c == draw::cmd::CrossingArc);
    // The mouse is the dialog's while it is open.
    if (QWidget::mouseGrabber() == canvas())
        canvas()->releaseMouse();
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return draw::LengthAngle{dlg.length(), dlg.angle()};
}

std::optional<draw::ArcByAngles> CDrawWnd::askArc()
{
    CArcInput dlg(this);
    if (QWidget::mouseGrabber() == canvas())
        canvas()->releaseMouse();
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.input();
}

std::optional<draw::EllipseInput> CDrawWnd::askEllipse(model::FPoint centre)
{
    CEllipseInput dlg(this, centre);
    if (QWidget::mouseGrabber() == canvas())
        canvas()->releaseMouse();
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.input();
}

void CDrawWnd::numericInput()
{
    if (m_controller->command() == draw::cmd::None)
        return;
    // The mouse is the dialog's while it is open; the sequence takes it back afterwards.
    if (QWidget::mouseGrabber() == canvas())
        canvas()->releaseMouse();
    const model::ViewTransform &v = view().transform();
    if (m_controller->asksForRadius()) {
        // Preset with the radius the preview shows.
        const model::FPoint c = m_controller->circleCentre();
        const model::FPoint at = model::deviceToWorld(v, m_lastMove);
        CParaInput dlg(this, std::hypot(double(at.x) - c.x, double(at.y) - c.y));
        if (dlg.exec() == QDialog::Accepted)
            afterInput(m_controller->typedRadius(dlg.radius()));
        else
            afterInput({});
        return;
    }
    const model::FPoint at = model::deviceToWorld(v, m_lastPress);
    if (auto *t = dynamic_cast<draw::RangeTransformTool *>(m_controller->rangeTool());
        t && t->awaitsTarget()) {
        CAbsCoor dlg(this, m_targetInputAbsolute, at, t->reference());
        if (dlg.exec() == QDialog::Accepted) {
            m_targetInputAbsolute = dlg.absolute();
            typedPoint(dlg.x(), dlg.y());
        } else {
            afterInput({});
        }
        return;
    }
    if (auto *t = dynamic_cast<draw::RangeTransformTool *>(m_controller->rangeTool());
        t && t->command() == draw::cmd::MirrorCopy && t->step() == 0) {
        CZhouCopy dlg(this, at, m_rangeCommands->mirrorAxisVertical());
        if (dlg.exec() == QDialog::Accepted) {
            m_rangeCommands->setTypedMirrorVertical(dlg.vertical());
            typedPoint(dlg.x(), dlg.y());
            m_rangeCommands->setTypedMirrorVertical(std::nullopt);
        } else {
            afterInput({});
        }
        return;
    }
    CXYInput dlg(this, at.x, at.y);
    if (dlg.exec() == QDialog::Accepted)
        typedPoint(dlg.x(), dlg.y());
    else
        afterInput({});
}

void CDrawWnd::divideOrWire()
{
    constexpr prestr::Id kAppTitle = prestr::AppTitle;
    auto tell = [](int id) { MessageBoxById(id, kAppTitle, mb::Ok | mb::IconExclamation, true); };
    Selection &sel = frame()->editor().selection;
    m_division = std::make_unique<draw::Division>();
    if (const Outcome o = m_division->begin(store().data(), sel.segments); !o.ok()) {
        m_division.reset();
        tell(o.messageId);
        return;
    }
    m_controller->selectCommand(draw::cmd::DivideOrWire);
    updateCapture();
    frame()->SetPrompt(draw::cmd::DivideOrWire);
    // A point within half the pick size of a key point of the path lies on it.
    const model::ViewTransform &v = view().transform();
    const double tol = 0.5 * editor().pickSize / v.scale;
    CCADBoltDlg dlg(this, [this, tol, tell](const draw::DivisionValues &values) {
        const Outcome p = m_division->preview(store().data(), values, tol);
        canvas()->update();
        if (!p.ok())
            tell(p.messageId);
        return p.messageId;
    });
    if (dlg.exec() == QDialog::Accepted) {
        m_rangeCommands->divide(*m_division);
        SetScrollRanges();
    }
    m_division.reset();
    sel.clear();
    m_controller->selectCommand(draw::cmd::RangeSelect);
    frame()->SetPrompt(draw::cmd::RangeSelect);
    canvas()->update();
}

} // namespace kx::pre::ui
