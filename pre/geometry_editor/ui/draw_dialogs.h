#pragma once
// The drawing window's questions: the dialogs the drawing tools ask through the controller, the
// mirror axis of a mirror copy, the grid and drawing-mode settings, and numeric input. Each
// takes the mouse from the canvas while it is open.

#include "model/view_transform.h"
#include "pre/geometry_editor/numeric_input.h"

#include <optional>

class QWidget;

namespace kx::pre::draw {
class DrawController;
}

namespace kx::pre::ui {

class CanvasMouse;

// What the user typed into numeric input.
struct NumericAnswer
{
    enum class Kind { Cancelled, Point, Radius, Angle };
    Kind kind = Kind::Cancelled;
    double x = 0.0, y = 0.0;            // Point
    double radius = 0.0;                // Radius
    std::optional<bool> mirrorVertical; // a mirror copy's axis: its direction (true: vertical)
    double degrees = 0.0;               // Angle: a rotation's
};

class DrawDialogs
{
public:
    // Sets the controller's questions; `window` is the dialogs' parent.
    DrawDialogs(QWidget &window, QWidget &canvas, CanvasMouse &mouse,
                draw::DrawController &controller);

    std::optional<bool> askMirrorVertical(bool preset, model::FPoint at);
    // The grid dialog: true when its pitch, grid and snap were taken into `v`, `gridOn` and
    // the controller's settings.
    bool gridSettings(model::ViewTransform &v, bool &gridOn);
    // The drawing-mode sheet, opened on the current command's page: true when that page's mode
    // changed.
    bool drawingModes();
    // Numeric input's dialog for `kind`, preset from the last press (a point), the last move
    // (a radius) and the last mirror axis.
    NumericAnswer numericInput(draw::NumericInput kind, const model::ViewTransform &v,
                               model::DevicePoint lastPress, model::DevicePoint lastMove,
                               bool mirrorVertical);
    // The coordinate dialog preset with `at`: the point typed, or Cancelled.
    NumericAnswer askPoint(model::FPoint at);
    // A new model: a typed target is absolute again.
    void reset() { m_targetInputAbsolute = true; }

private:
    void installQuestions();

    QWidget &m_window;
    QWidget &m_canvas;
    CanvasMouse &m_mouse;
    draw::DrawController &m_controller;
    // How the last typed target of a move or copy was given (absolute or from the reference).
    bool m_targetInputAbsolute = true;
};

} // namespace kx::pre::ui
