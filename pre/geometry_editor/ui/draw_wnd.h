#pragma once
// CDrawWnd: the drawing window ("作図"), the first step window of the pre-processor. It takes the
// mouse and key events and the painting of its canvas, and runs the drawing commands through the
// objects it owns:
// - the headless drawing controller (the tools and their state) and range commands;
// - DrawPointer: what each mouse button does, from the button held and the open sequence;
// - CanvasMouse: the capture, the cursor and the points of the canvas;
// - DrawMenus: the commands' rows in the frame's table, the menus, the palette and the keys;
// - DrawDialogs: the questions of the tools, the settings dialogs and numeric input;
// - DrawClipboard: the system clipboard the range commands copy to and paste from;
// - DrawPicture: the cached picture of the model and the command's figure over it.

#include "pre/core/ui/sub_wnd.h"
#include "pre/geometry_editor/division.h"
#include "pre/geometry_editor/draw_command_table.h"
#include "pre/geometry_editor/draw_controller.h"
#include "pre/geometry_editor/draw_pointer.h"
#include "pre/geometry_editor/range_commands.h"

#include <memory>

class QAction;
class QDockWidget;

namespace kx::pre::ui {

class CanvasMouse;
class DrawClipboard;
class DrawDialogs;
class DrawMenus;
class DrawPicture;

class CDrawWnd : public CSubWnd
{
    Q_OBJECT
public:
    CDrawWnd(PreFrame *frame, model::ModelStore &store);
    ~CDrawWnd() override;

    draw::DrawController &controller() { return *m_controller; }
    const draw::DrawController &controller() const { return *m_controller; }
    bool gridOn() const { return m_gridOn; }
    QDockWidget *palette() const;
    QAction *commandAction(int id) const;
    // The facts the update rules of the commands look at.
    draw::CommandFacts commandFacts() const;

    // A point typed by the user: taken as a click at that world point, never snapped to the grid.
    void typedPoint(double x, double y);
    // Runs a drawing command as its menu item or palette button does.
    void runDrawCommand(int id);
    // Shows or hides the palette by the window's setting.
    void ShowPalette();

    void OnDraw(QPainter &p, const model::ViewTransform &v, int target) override;
    bool SaveSettings() override;
    void onModelChanged(int kind) override;
    void onModelReplaced() override;

    // The figure of the current command, painted over the model.
    void PaintCommandFeedback(QPainter &p, const model::ViewTransform &v) const;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void canvasPress(QMouseEvent *e) override;
    void canvasMove(QMouseEvent *e) override;
    void canvasRelease(QMouseEvent *e) override;
    void canvasDoubleClick(QMouseEvent *e) override;
    // The drawing window handles the raw mouse itself: the library's gestures stay idle.
    void OnLClick(Qt::KeyboardModifiers, QPoint) override {}
    void OnLDragStart(Qt::KeyboardModifiers, QPoint) override {}
    void OnLDragMove(Qt::KeyboardModifiers, QPoint) override {}
    void OnLDragEnd(Qt::KeyboardModifiers, QPoint) override {}

private:
    void activated(bool active);
    void selectCommand(int id);
    void showGridSettings();
    void showDrawingModes();
    // The current command `id` starts again as when it is chosen.
    void restartCommand(int id);
    // A command that keeps no range but does not become current (grid settings, delete all):
    // the range goes and the current command takes its points from the first again.
    void clearRangeKeepingCommand();
    void cancelLastAction();
    void deleteAll();
    void afterInput(const draw::ToolOutcome &o);
    void updateCapture();
    draw::PointerFacts pointerFacts() const;
    bool edgeScroll(QPoint p);
    // Puts the pointer where the tool holds it after a move.
    void holdCursor();
    void showRightMenu(QPoint p);
    // The copy cursor while a drag of the range is armed and Shift or Ctrl is held.
    void updateDragCursor(Qt::KeyboardModifiers mods);
    // The notice of an end point that cannot move for the arcs at it, after such a refusal.
    void noticePointOnArcs(const draw::ToolOutcome &o, model::FPoint at);
    // Command 4026: a typed point, a circle's radius, a move's target or a mirror axis.
    void numericInput();
    // Command 4011: divide the selected path or place wires on it, through its dialog.
    void divideOrWire();

    // The range commands (draw_wnd_range.cpp) run in their headless owner; the window lends it
    // the clipboard and the mirror axis dialog and follows its answers with capture, prompt and
    // cursor. Their click tools are the controller's.
    draw::RangeCommands::Ports rangePorts();
    bool runRangeCommand(int id);
    // After a click or typed point of a range command's click tool.
    void rangeToolPoint(const draw::ToolOutcome &out);
    void endRangeTool();

    std::unique_ptr<draw::DrawController> m_controller;
    std::unique_ptr<draw::RangeCommands> m_rangeCommands;
    std::unique_ptr<CanvasMouse> m_mouse;
    std::unique_ptr<DrawDialogs> m_dialogs;
    std::unique_ptr<DrawClipboard> m_clipboard;
    std::unique_ptr<DrawPicture> m_picture;
    std::unique_ptr<DrawMenus> m_menus;
    draw::DrawPointer m_pointer;
    bool m_gridOn = true;
    bool m_active = false;
    std::unique_ptr<draw::Division> m_division; // while command 4011 runs its dialog
    model::DevicePoint m_lastPress; // where a button last went down: numeric input's preset
    model::DevicePoint m_lastMove;  // the last move of an open sequence
};

} // namespace kx::pre::ui
