/*
 * Opens the drawing window's modal dialogs and turns each outcome into a plain value; a dialog
 * that is not accepted gives an empty optional, false or a Cancelled answer. The constructor
 * installs callbacks on the controller, through which the drawing tools ask their questions.
 * Numeric input and the callbacks that open an input dialog give up the canvas's mouse grab before
 * exec(). The one thing remembered between calls is whether a move or copy target was last typed
 * as absolute.
 */
#include "pre/geometry_editor/ui/draw_dialogs.h"

#include "library/host/host.h"
#include "library/host/message_box.h"
#include "library/ui/ui_text.h"
#include "pre/geometry_editor/draw_controller.h"
#include "pre/geometry_editor/tools/range_transform_tool.h"
#include "pre/geometry_editor/ui/abs_coor_dlg.h"
#include "pre/geometry_editor/ui/ang_input_dlg.h"
#include "pre/geometry_editor/ui/canvas_mouse.h"
#include "pre/geometry_editor/ui/draw_settings_dlgs.h"
#include "pre/geometry_editor/ui/mirror_axis_dlg.h"
#include "pre/geometry_editor/ui/numeric_input_dlgs.h"
#include "pre/resources/pre_string_ids.h"

#include <QWidget>

#include <cmath>

namespace kx::pre::ui {

DrawDialogs::DrawDialogs(QWidget &window, QWidget &canvas, CanvasMouse &mouse,
                         draw::DrawController &controller)
    : m_window(window), m_canvas(canvas), m_mouse(mouse), m_controller(controller)
{
    installQuestions();
}

// The callbacks capture this object and stay with the controller, so it must outlive every
// question the controller can still ask.
void DrawDialogs::installQuestions()
{
    draw::DrawController &c = m_controller;
    c.setAskLengthAngle([this](double preset) -> std::optional<draw::LengthAngle> {
        // A range tool, when there is one, names the command that is asking; otherwise the
        // controller's command decides. Only Arc and CrossingArc turn on the dialog's last
        // argument.
        const draw::RangeClickTool *t = m_controller.rangeTool();
        const int cmd = t ? t->command() : m_controller.command();
        CAngInput dlg(&m_window, preset, 0.0,
                      cmd == draw::cmd::Arc || cmd == draw::cmd::CrossingArc);
        m_mouse.release();
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return draw::LengthAngle{dlg.length(), dlg.angle()};
    });
    c.setAskEllipse([this](model::FPoint centre) -> std::optional<draw::EllipseInput> {
        CEllipseInput dlg(&m_window, centre);
        m_mouse.release();
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.input();
    });
    c.setAskArc([this]() -> std::optional<draw::ArcByAngles> {
        CArcInput dlg(&m_window);
        m_mouse.release();
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.input();
    });
    c.setAskConfirm([this] {
        // repaint() paints at once, whereas update() would only queue the paint for later.
        m_canvas.repaint(); // the targets show while the question is open
        return MessageBoxById(prestr::ConfirmMoveOntoLine, prestr::DrawCaption,
                              mb::YesNo | mb::IconExclamation, true) == id::Yes;
    });
    // Type 2 asks for an angle step, every other type for a length step.
    c.setAskIncrement([this](int type) -> std::optional<double> {
        CParaInput dlg(&m_window, 0.0,
                       type == 2 ? kx::ui::text(prestr::AngleStepLabel)
                                 : kx::ui::text(prestr::LengthStepLabel));
        m_mouse.release();
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.increment();
    });
}

// An empty result means cancelled and differs from false, which is an accepted axis that is not
// vertical; test for a value before reading it.
std::optional<bool> DrawDialogs::askMirrorVertical(bool preset, model::FPoint at)
{
    CZConfirm dlg(&m_window, preset, at);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.vertical();
}

bool DrawDialogs::gridSettings(model::ViewTransform &v, bool &gridOn)
{
    draw::DrawSettings &set = m_controller.settings();
    CGridSet dlg(&m_window, v.gridSpacingX, v.gridSpacingY, gridOn, set.gridSnapEnabled);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // A pitch of 0 (or less) would give no grid to draw or snap to: nothing is taken.
    if (!(dlg.pitchX() > 0.0f) || !(dlg.pitchY() > 0.0f))
        return false;
    // The negated tests above also turn away NaN, which a test for <= 0 would let through. Writing
    // starts only here, so a refusal leaves the view, the grid flag and the snap setting as they
    // were.
    gridOn = dlg.showGrid();
    v.gridSpacingX = dlg.pitchX();
    v.gridSpacingY = dlg.pitchY();
    set.gridSnapEnabled = dlg.alongGrid();
    return true;
}

bool DrawDialogs::drawingModes()
{
    draw::DrawSettings &set = m_controller.settings();
    const int page = COptionSheet::pageFor(m_controller.command());
    COptionSheet sheet(&m_window, set, page);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    // Copied before the assignment below, which overwrites the modes that the return value
    // compares against.
    const draw::DrawingModes before = set;
    // Only the DrawingModes part is replaced; whatever DrawSettings adds to it keeps its value.
    static_cast<draw::DrawingModes &>(set) = sheet.modes();
    // The modes of the whole sheet have been taken by now, but the result speaks only for the
    // current command's page. With page 0 it is false even when a mode changed.
    return page > 0 && COptionSheet::pageValue(page, before) != COptionSheet::pageValue(page, set);
}

NumericAnswer DrawDialogs::numericInput(draw::NumericInput kind, const model::ViewTransform &v,
                                        model::DevicePoint lastPress, model::DevicePoint lastMove,
                                        bool mirrorVertical)
{
    // Starts as Cancelled, and the branches below fill it only after their dialog is accepted.
    NumericAnswer a;
    // The mouse is the dialog's while it is open; the sequence takes it back afterwards.
    m_mouse.release();
    if (kind == draw::NumericInput::Radius) {
        // Preset with the radius the preview shows.
        const model::FPoint c = m_controller.circleCentre();
        const model::FPoint at = model::deviceToWorld(v, lastMove);
        // The distance from the centre to the last move, in world units: centre (100, 100) and
        // move (130, 140) preset hypot(30, 40) = 50.
        CParaInput dlg(&m_window, std::hypot(double(at.x) - c.x, double(at.y) - c.y));
        if (dlg.exec() == QDialog::Accepted) {
            a.kind = NumericAnswer::Kind::Radius;
            a.radius = dlg.radius();
        }
        return a;
    }
    if (kind == draw::NumericInput::RotationAngle) {
        // The same dialog class as for the radius, but with a label of its own, starting at 0 and
        // read through increment().
        CParaInput dlg(&m_window, 0.0, kx::ui::text(prestr::AngleStepLabel));
        if (dlg.exec() == QDialog::Accepted) {
            a.kind = NumericAnswer::Kind::Angle;
            a.degrees = dlg.increment();
        }
        return a;
    }
    // From here on every kind asks for a point and is preset from the last press, not the last
    // move.
    const model::FPoint at = model::deviceToWorld(v, lastPress);
    if (kind == draw::NumericInput::Target) {
        const auto *t = dynamic_cast<const draw::RangeTransformTool *>(m_controller.rangeTool());
        CAbsCoor dlg(&m_window, m_targetInputAbsolute, at, t->reference());
        if (dlg.exec() == QDialog::Accepted) {
            // Stored only on acceptance, so a cancelled dialog does not change the mode in which
            // the next one opens; reset() makes it absolute again.
            m_targetInputAbsolute = dlg.absolute();
            a = {NumericAnswer::Kind::Point, dlg.x(), dlg.y(), 0.0, std::nullopt, 0.0};
        }
        return a;
    }
    if (kind == draw::NumericInput::MirrorAxis) {
        CZhouCopy dlg(&m_window, at, mirrorVertical);
        // Only this kind fills mirrorVertical; the other point answers leave it empty, so a caller
        // can tell that no axis direction was given.
        if (dlg.exec() == QDialog::Accepted)
            a = {NumericAnswer::Kind::Point, dlg.x(), dlg.y(), 0.0, dlg.vertical(), 0.0};
        return a;
    }
    return askPoint(at);
}

NumericAnswer DrawDialogs::askPoint(model::FPoint at)
{
    // Needed for direct callers; after numericInput() has already released the mouse, this does
    // nothing.
    m_mouse.release();
    CXYInput dlg(&m_window, at.x, at.y);
    if (dlg.exec() != QDialog::Accepted)
        return {};
    return {NumericAnswer::Kind::Point, dlg.x(), dlg.y(), 0.0, std::nullopt, 0.0};
}

} // namespace kx::pre::ui
