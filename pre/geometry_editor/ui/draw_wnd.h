#pragma once
// CDrawWnd: the drawing window ("作図"), the first step window of the pre-processor. It turns
// mouse and key input into calls of the headless drawing controller, paints the model over the
// grid paper from a cached picture and the current command's figure as an overlay on top, and
// carries the drawing commands: menu items, the floating tool palette and their update rules.

#include "pre/core/ui/sub_wnd.h"
#include "pre/geometry_editor/division.h"
#include "pre/geometry_editor/draw_command_table.h"
#include "pre/geometry_editor/draw_controller.h"
#include "pre/geometry_editor/geometry_clipboard.h"
#include "pre/geometry_editor/range_commands.h"

#include <QImage>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QDockWidget;
class QMenu;

namespace kx::pre::ui {

class CDrawWnd : public CSubWnd
{
    Q_OBJECT
public:
    CDrawWnd(CPreMainWnd *frame, model::ModelStore &store);
    ~CDrawWnd() override;

    // Makes the frame build a CDrawWnd as its first step window.
    static void Register();

    draw::DrawController &controller() { return *m_controller; }
    const draw::DrawController &controller() const { return *m_controller; }
    bool gridOn() const { return m_gridOn; }
    QDockWidget *palette() const { return m_palette; }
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
    void buildCommands();
    void buildMenus();
    void buildPalette();
    void activated(bool active);
    void selectCommand(int id);
    void showGridSettings();
    void showDrawingModes();
    void cancelLastAction();
    void deleteAll();
    void afterInput(const draw::ToolOutcome &o);
    void updateCapture();
    model::DevicePoint clientPoint(QPoint p) const;
    bool edgeScroll(QPoint p);
    void showRightMenu(QPoint p);
    // The copy cursor while a drag of the range is armed and Shift or Ctrl is held.
    void updateDragCursor(Qt::KeyboardModifiers mods);
    std::optional<draw::LengthAngle> askLengthAngle(double presetLength);
    // Curves: the ellipse dialog, and command 4026 (a typed point, or a circle's radius).
    // The notice of an end point that cannot move for the arcs at it, after such a refusal.
    void noticePointOnArcs(const draw::ToolOutcome &o, model::FPoint at);
    std::optional<draw::ArcByAngles> askArc();
    std::optional<draw::EllipseInput> askEllipse(model::FPoint centre);
    void numericInput();
    // Command 4011: divide the selected path or place wires on it, through its dialog.
    void divideOrWire();
    void paintModelLayer(QPainter &p, const model::ViewTransform &v, bool picture) const;
    const QImage &modelPicture();

    // The range commands (draw_wnd_range.cpp) run in their headless owner; the window lends it
    // the clipboard and the mirror axis dialog and follows its answers with capture, prompt and
    // cursor. Their click tools are the controller's.
    draw::RangeCommands::Ports rangePorts();
    bool runRangeCommand(int id);
    // After a click or typed point of a range command's click tool.
    void rangeToolPoint(const draw::ToolOutcome &out);
    void paintRangeReadouts(QPainter &p) const;
    void endRangeTool();
    // Paste's state follows the clipboard's change notices; it never waits on the owner.
    void watchClipboard();
    bool clipboardHasDrawing() const { return m_paste.offered(); }
    void putOnClipboard(const std::vector<std::byte> &block);
    draw::PasteAvailability m_paste;
    // How the last typed target of a move or copy was given (absolute or from the reference).
    bool m_targetInputAbsolute = true;

    std::unique_ptr<draw::DrawController> m_controller;
    std::unique_ptr<draw::RangeCommands> m_rangeCommands;
    QDockWidget *m_palette = nullptr; // owned by the frame
    QMenu *m_rightMenu = nullptr;
    bool m_gridOn = true;
    bool m_paletteShown = true;
    bool m_active = false;
    bool m_frameImportsDxf = false; // the frame's row runs the import: its item is the frame's
    std::unique_ptr<draw::Division> m_division; // while command 4011 runs its dialog
    model::DevicePoint m_lastPress; // where a button last went down: numeric input's preset
    model::DevicePoint m_lastMove;  // the last move of an open sequence
    int m_buttonState = 0; // 0 none, 1 left held under a drawing command, 2 right menu open,
                           // 3 range rectangle or range drag

    // The cached picture of grid, marks and segments and what it was painted for.
    QImage m_picture;
    QByteArray m_pictureKey;
    uint64_t m_modelGeneration = 0;
};

} // namespace kx::pre::ui
