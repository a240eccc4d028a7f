#include "pre/geometry_editor/ui/draw_wnd.h"

#include "library/host/host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/strings/message_box.h"
#include "library/strings/string_table.h"
#include "pre/core/geometry_ops/edit_ops.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/core/ui/pre_main_wnd.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/core/ui/window_popup.h"
#include "pre/geometry_editor/draw_figures.h"
#include "pre/geometry_editor/tools/modify_end_point_tool.h"
#include "pre/geometry_editor/tools/range_transform_tool.h"
#include "pre/geometry_editor/ui/abs_coor_dlg.h"
#include "pre/geometry_editor/ui/ang_input_dlg.h"
#include "pre/geometry_editor/ui/cad_bolt_dlg.h"
#include "pre/geometry_editor/ui/coor_show_dlg.h"
#include "pre/geometry_editor/ui/draw_settings_dlgs.h"
#include "pre/geometry_editor/ui/numeric_input_dlgs.h"

#include <QAction>
#include <QCursor>
#include <QDockWidget>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

namespace kx::pre::ui {

using draw::computeGridLines;
using draw::GridLines;

namespace {

QString S(int id)
{
    return QString::fromStdString(LoadStringFrom(id));
}

// The menu text without its accelerator mark and ellipsis, for a palette button.
QString buttonText(const char *menuText)
{
    QString t = QString::fromUtf8(menuText);
    t.remove(QRegularExpression(R"(\s*\(&.\))"));
    t.remove("...");
    return t.trimmed();
}

// Colour-table entries of the drawing (the pens and brushes of the store).
namespace colour {
constexpr int GridDots = 0;
constexpr int Axes = 1;
constexpr int Segment = 2;
constexpr int Xor = 4;
constexpr int Background = 14;
constexpr int FirstBrush = 15; // brushes 0 to 3 are entries 15 to 18
} // namespace colour

constexpr QRgb kSelectedSegment = 0xFF0000; // state 10: red
constexpr QRgb kSelectionDots = 0x646464;   // the selection being moved: dark grey
constexpr int32_t kCadViewMarker = 4000;

// The drawing window's own values under the pre-processor's key.
class DrawWindowSettings : public SettingsGroup
{
public:
    DrawWindowSettings() : SettingsGroup(RegRoot::CurrentUser, PreProcessorKey) {}

    BoolSetting DrawGrid{this, "DrawGrid", true};
    BoolSetting DrawPalette{this, "DrawPalette", true};
};

} // namespace

void CDrawWnd::Register()
{
    setStepWindowFactory(0, [](CPreMainWnd *frame, ModelStore &store) -> CSubWnd * {
        return new CDrawWnd(frame, store);
    });
}

CDrawWnd::CDrawWnd(CPreMainWnd *frame, ModelStore &store) : CSubWnd(frame, store, 1, 4000, 104, 0)
{
    m_controller =
        std::make_unique<draw::DrawController>(store, frame->editor(), view().transform());
    m_controller->settings().gridSnapEnabled = PreProcessorSettings().EnableOnGrid.value();
    m_controller->setAskLengthAngle([this](double preset) { return askLengthAngle(preset); });
    m_controller->setAskEllipse([this](FPoint centre) { return askEllipse(centre); });
    m_controller->setAskArc([this] { return askArc(); });
    m_controller->setAskConfirm([this] {
        canvas()->repaint(); // the targets show while the question is open
        return MessageBoxById(draw::text::ConfirmMoveOntoLine, 1, mb::YesNo | mb::IconExclamation,
                              true) == id::Yes;
    });
    m_controller->setAskIncrement([this](int type) -> std::optional<double> {
        CParaInput dlg(this, 0.0, type == 2 ? "角度増分(&V)" : "長さ増分(&V)");
        if (QWidget::mouseGrabber() == canvas())
            canvas()->releaseMouse();
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.increment();
    });
    DrawWindowSettings s;
    m_gridOn = s.DrawGrid.value();
    m_paletteShown = s.DrawPalette.value();
    // The overview draws the geometry while the drawing window's marker is set.
    frame->editor().cadCommand = kCadViewMarker;
    buildCommands();
    buildMenus();
    buildPalette();
    watchClipboard();
    connect(frame->mdiArea(), &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow *w) { activated(w == this); });
}

CDrawWnd::~CDrawWnd() = default;

// ---------------------------------------------------------------- commands

void CDrawWnd::buildCommands()
{
    CPreMainWnd *f = frame();
    for (const DrawCommand &c : drawCommands()) {
        const int id = c.id;
        if (id == draw::cmd::DxfImport && f->action(id)) {
            f->action(id)->setStatusTip(S(id));
            continue; // the frame's row runs it (installDxfImport), enabled in every step window
        }
        std::function<void()> run = [this, id] { runDrawCommand(id); };
        auto update = [this, id](QAction *a) {
            const DrawCommand *cmd = findDrawCommand(id);
            // Outside the drawing window its commands rest.
            const CommandState st = evaluateCommand(*cmd, commandFacts());
            a->setCheckable(st.checkable);
            a->setChecked(st.checked);
            a->setEnabled(st.enabled && m_active);
        };
        QAction *a = f->addCommand(id, std::move(run), update);
        if (c.menuText) {
            a->setText(QString::fromUtf8(c.menuText));
            a->setIconText(buttonText(c.menuText)); // the palette's button text
        } else {
            a->setText(S(id));
        }
        a->setStatusTip(S(id));
    }
    // The window's accelerator keys reach the canvas, which has the focus while drawing.
    canvas()->installEventFilter(this);
}

bool CDrawWnd::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == canvas() && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Control || k->key() == Qt::Key_Shift)
            updateDragCursor(k->modifiers());
    }
    if (watched == canvas() && e->type() == QEvent::KeyPress) {
        const QKeySequence key(static_cast<QKeyEvent *>(e)->keyCombination());
        for (const DrawCommand &c : drawCommands()) {
            if (c.shortcut && key == QKeySequence(QString::fromUtf8(c.shortcut))) {
                frame()->runCommand(c.id);
                return true;
            }
        }
    }
    return CSubWnd::eventFilter(watched, e);
}

QAction *CDrawWnd::commandAction(int id) const
{
    return frame()->action(id);
}

void CDrawWnd::buildMenus()
{
    QMenuBar *bar = frame()->menuBar();
    auto findPopup = [bar](const QString &title) -> QMenu * {
        for (QAction *a : bar->actions())
            if (a->menu() && a->text() == title)
                return a->menu();
        return nullptr;
    };
    QMenu *draw = nullptr;
    std::map<QMenu *, bool> separated;
    for (const DrawCommand &c : drawCommands()) {
        if (!c.popup || !c.menuText)
            continue;
        const QString title = QString::fromUtf8(c.popup);
        QMenu *menu = findPopup(title);
        if (!menu && title == QString::fromUtf8("作図(&D)")) {
            // The window's own popup goes before the zoom menu, as in its menu resource.
            draw = insertWindowPopup(frame(), title, "drawMenu");
            m_menuActions.push_back(draw->menuAction());
            menu = draw;
        }
        if (!menu)
            continue;
        if (menu != draw && !separated[menu]) {
            separated[menu] = true;
            m_menuActions.push_back(menu->addSeparator());
        }
        QAction *a = commandAction(c.id);
        menu->addAction(a);
        if (menu != draw)
            m_menuActions.push_back(a);
    }
    m_drawMenu = draw;

    // The right-button menu: numeric input, cancel, automatic intersections.
    m_rightMenu = new QMenu(this);
    m_rightMenu->setObjectName("rightButtonMenu");
    m_rightMenu->addAction(commandAction(draw::cmd::NumericInput));
    m_rightMenu->addAction(commandAction(draw::cmd::CancelLastAction));
    m_rightMenu->addSeparator();
    m_rightMenu->addAction(commandAction(draw::cmd::AutoIntersections));
    for (QAction *a : m_menuActions)
        a->setVisible(false);
}

void CDrawWnd::buildPalette()
{
    m_palette = new QDockWidget(S(4030), frame());
    m_palette->setObjectName("drawPalette");
    m_palette->setAllowedAreas(Qt::AllDockWidgetAreas);
    auto *body = new QWidget;
    // The buttons keep their own size at the top of the dock, however tall the frame is.
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(2, 2, 2, 2);
    auto *grid = new QGridLayout;
    grid->setSpacing(1);
    column->addLayout(grid);
    column->addStretch(1);
    int n = 0;
    for (int id : paletteButtons()) {
        auto *b = new QToolButton;
        b->setObjectName(QString("palette%1").arg(id));
        b->setDefaultAction(commandAction(id));
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        b->setAutoRaise(true);
        grid->addWidget(b, n / 3, n % 3);
        ++n;
    }
    m_palette->setWidget(body);
    // Docked at the frame's left edge, beside the drawing area rather than over the model; the
    // user may still float it or dock it elsewhere.
    m_palette->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                           QDockWidget::DockWidgetFloatable);
    frame()->addDockWidget(Qt::LeftDockWidgetArea, m_palette);
    m_palette->hide();
    // The palette's own close box is the toggle command.
    connect(m_palette, &QDockWidget::visibilityChanged, frame(), &CPreMainWnd::updateCommands);
}

void CDrawWnd::ShowPalette()
{
    if (!m_palette)
        return;
    m_palette->setVisible(m_paletteShown);
}

void CDrawWnd::activated(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    for (QAction *a : m_menuActions)
        a->setVisible(active);
    if (active) {
        // A palette toggled by hand returns to the stored setting.
        m_paletteShown = DrawWindowSettings().DrawPalette.value();
        ShowPalette();
        frame()->SetPrompt(57345);
    } else if (m_palette) {
        m_palette->hide();
    }
    frame()->updateCommands();
}

CommandFacts CDrawWnd::commandFacts() const
{
    const ModelData &d = const_cast<CDrawWnd *>(this)->store().data();
    const Selection &sel = editor().selection;
    CommandFacts f;
    f.current = m_controller->command();
    f.rangeSet = !sel.empty();
    f.selectedSegments = int(sel.segments.size());
    f.selectedFreeKeyPoints = int(sel.keyPoints.size());
    f.keyPoints = d.keyPointCount;
    f.segments = d.segmentCount;
    f.paletteVisible = m_palette && m_palette->isVisible();
    f.gridOn = m_gridOn;
    f.clipboardHasDrawing = clipboardHasDrawing();
    return f;
}

void CDrawWnd::runDrawCommand(int id)
{
    const DrawCommand *c = findDrawCommand(id);
    if (!c || !c->available)
        return;
    if (runRangeCommand(id)) {
        frame()->updateCommands();
        return;
    }
    switch (id) {
    case draw::cmd::CancelLastAction:
        cancelLastAction();
        break;
    case draw::cmd::DeleteAll:
        deleteAll();
        break;
    case draw::cmd::ToggleGrid:
        m_gridOn = !m_gridOn;
        canvas()->update();
        break;
    case draw::cmd::TogglePalette:
        m_paletteShown = !m_paletteShown;
        ShowPalette();
        break;
    case draw::cmd::GridSettings:
        showGridSettings();
        break;
    case draw::cmd::DrawingModes:
        showDrawingModes();
        break;
    case draw::cmd::NumericInput:
        numericInput();
        break;
    case draw::cmd::DivideOrWire:
        divideOrWire();
        break;
    case draw::cmd::ReleaseRange:
        m_controller->releaseRange();
        updateCapture();
        frame()->SetPrompt(draw::cmd::RangeSelect);
        canvas()->update();
        break;
    default:
        selectCommand(id);
        break;
    }
    frame()->updateCommands();
}

void CDrawWnd::showGridSettings()
{
    ViewTransform &v = view().transform();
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

void CDrawWnd::selectCommand(int id)
{
    m_controller->selectCommand(id);
    updateCapture();
    frame()->SetPrompt(m_controller->prompt() ? m_controller->prompt() : id);
    canvas()->update();
}

void CDrawWnd::cancelLastAction()
{
    if (m_rangeTool) {
        endRangeTool();
        return;
    }
    m_controller->cancel();
    updateCapture();
    if (const int p = m_controller->prompt())
        frame()->SetPrompt(p);
    canvas()->update();
}

void CDrawWnd::deleteAll()
{
    m_controller->selectCommand(draw::cmd::DeleteAll);
    updateCapture();
    host().beep(mb::IconExclamation);
    if (host().messageBox(LoadStringFrom(9), LoadStringFrom(2), mb::YesNo | mb::IconQuestion) !=
        id::Yes)
        return;
    Selection &sel = frame()->editor().selection;
    bool kept = false;
    {
        EditScope edit(store());
        ModelData &d = edit.data();
        DeleteAllFreeData(d, sel);
        // What stays bounds a region: say so, rather than claiming members cannot go (they do).
        kept = d.segmentCount > 0;
        edit.finish();
    }
    sel.clear();
    if (kept)
        BeepMessage(LoadStringFrom(msg::RegionSegmentUndeletable));
    m_controller->selectCommand(draw::cmd::RangeSelect);
    canvas()->update();
}

// ---------------------------------------------------------------- mouse

DevicePoint CDrawWnd::clientPoint(QPoint p) const
{
    // The cursor is confined to the client area while a sequence is open.
    const QWidget *c = canvas();
    return DevicePoint{std::clamp(p.x(), 0, std::max(0, c->width() - 1)),
                       std::clamp(p.y(), 0, std::max(0, c->height() - 1))};
}

void CDrawWnd::updateCapture()
{
    QWidget *c = canvas();
    // The value display holds no mouse while it shows its values.
    if (m_controller->sequenceOpen() || (m_rangeTool && m_rangeTool->step() > 0 &&
                                         m_rangeTool->command() != draw::cmd::ShowValues)) {
        if (QWidget::mouseGrabber() != c)
            c->grabMouse();
    } else if (QWidget::mouseGrabber() == c) {
        c->releaseMouse();
    }
}

void CDrawWnd::afterInput(const draw::ToolOutcome &o)
{
    if (o.cursorTo)
        QCursor::setPos(canvas()->mapToGlobal(QPoint(o.cursorTo->x, o.cursorTo->y)));
    updateCapture();
    if (const int p = m_controller->prompt())
        frame()->SetPrompt(p);
    canvas()->update();
}

void CDrawWnd::typedPoint(double x, double y)
{
    if (rangeToolTyped(x, y))
        return;
    const draw::ToolOutcome out = m_controller->typedPoint(x, y);
    afterInput(out);
    noticePointOnArcs(out, {static_cast<float>(x), static_cast<float>(y)});
}

void CDrawWnd::noticePointOnArcs(const draw::ToolOutcome &o, FPoint at)
{
    // The refusal was beeped and told in the status bar; the notice says where.
    if (o.result != draw::ToolOutcome::Result::Refused || o.messageId != draw::text::PointOnArcs)
        return;
    if (QWidget::mouseGrabber() == canvas())
        canvas()->releaseMouse();
    CCoorShow notice(this, at);
    notice.exec();
    updateCapture();
}

void CDrawWnd::canvasPress(QMouseEvent *e)
{
    m_lastPress = clientPoint(e->position().toPoint());
    if (rangeToolPress(e)) {
        gesturePress(e);
        return;
    }
    if (e->button() == Qt::LeftButton && m_controller->takesPressAndRelease()) {
        // A range rectangle, or a drag of the selection when the press hits it.
        m_buttonState = 3;
        m_controller->rangePress(clientPoint(e->position().toPoint()));
        updateCapture();
        updateDragCursor(e->modifiers());
        canvas()->update();
    } else if (e->button() == Qt::LeftButton) {
        m_buttonState = 1;
        const DevicePoint d = clientPoint(e->position().toPoint());
        const draw::ToolOutcome out = m_controller->click(d, e->modifiers() & Qt::ShiftModifier);
        afterInput(out);
        noticePointOnArcs(out, deviceToWorld(view().transform(), d));
    } else if (e->button() == Qt::RightButton) {
        showRightMenu(e->position().toPoint());
    }
    gesturePress(e);
}

void CDrawWnd::canvasMove(QMouseEvent *e)
{
    CSubWnd::canvasMove(e);
    if (rangeToolMove(e))
        return;
    if (m_buttonState == 3) {
        if (!m_controller->sequenceOpen())
            return;
        const QPoint p = e->position().toPoint();
        if (edgeScroll(p))
            return;
        m_controller->move(clientPoint(p), false);
        updateDragCursor(e->modifiers());
        canvas()->update();
        return;
    }
    if (!m_controller->sequenceOpen() || (e->buttons() & Qt::LeftButton))
        return;
    const QPoint p = e->position().toPoint();
    m_lastMove = clientPoint(p);
    if (edgeScroll(p))
        return;
    m_controller->move(clientPoint(p), e->modifiers() & Qt::ShiftModifier);
    canvas()->update();
}

bool CDrawWnd::edgeScroll(QPoint p)
{
    const int w = canvas()->width(), h = canvas()->height();
    QPoint inside = p;
    if (p.x() <= 0) {
        hScroll(scroll::LineUp);
        inside.setX(1);
    } else if (p.x() >= w - 1) {
        hScroll(scroll::LineDown);
        inside.setX(w - 2);
    } else if (p.y() <= 0) {
        vScroll(scroll::LineUp);
        inside.setY(1);
    } else if (p.y() >= h - 1) {
        vScroll(scroll::LineDown);
        inside.setY(h - 2);
    } else {
        return false;
    }
    inside = QPoint(std::clamp(inside.x(), 0, w - 1), std::clamp(inside.y(), 0, h - 1));
    QCursor::setPos(canvas()->mapToGlobal(inside));
    m_controller->move(clientPoint(inside), false);
    canvas()->update();
    return true;
}

void CDrawWnd::canvasRelease(QMouseEvent *e)
{
    const bool range = m_buttonState == 3 && e->button() == Qt::LeftButton;
    if (e->button() == Qt::LeftButton)
        m_buttonState = 0;
    if (range) {
        const bool copy = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        const draw::RangeRelease r =
            m_controller->rangeRelease(clientPoint(e->position().toPoint()), copy);
        canvas()->unsetCursor();
        updateCapture();
        if (r.result == draw::RangeRelease::Result::Moved ||
            r.result == draw::RangeRelease::Result::Copied) {
            SetScrollRanges();
            frame()->SetPrompt(57345);
        }
        canvas()->update();
        frame()->updateCommands();
    }
    gestureRelease(e);
}

void CDrawWnd::updateDragCursor(Qt::KeyboardModifiers mods)
{
    if (m_controller->rangeDragArmed() && (mods & (Qt::ShiftModifier | Qt::ControlModifier)))
        canvas()->setCursor(Qt::DragCopyCursor);
    else
        canvas()->unsetCursor();
}

std::optional<draw::LengthAngle> CDrawWnd::askLengthAngle(double presetLength)
{
    const int c = m_rangeTool ? m_rangeTool->command() : m_controller->command();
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

std::optional<draw::EllipseInput> CDrawWnd::askEllipse(FPoint centre)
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
    const ViewTransform &v = view().transform();
    if (m_controller->asksForRadius()) {
        // Preset with the radius the preview shows.
        const FPoint c = m_controller->circleCentre();
        const FPoint at = deviceToWorld(v, m_lastMove);
        CParaInput dlg(this, std::hypot(double(at.x) - c.x, double(at.y) - c.y));
        if (dlg.exec() == QDialog::Accepted)
            afterInput(m_controller->typedRadius(dlg.radius()));
        else
            afterInput({});
        return;
    }
    const FPoint at = deviceToWorld(v, m_lastPress);
    if (auto *t = dynamic_cast<draw::RangeTransformTool *>(m_rangeTool.get());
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
    if (auto *t = dynamic_cast<draw::RangeTransformTool *>(m_rangeTool.get());
        t && t->command() == draw::cmd::MirrorCopy && t->step() == 0) {
        CZhouCopy dlg(this, at, m_mirrorAxisVertical);
        if (dlg.exec() == QDialog::Accepted) {
            m_typedMirrorVertical = dlg.vertical();
            typedPoint(dlg.x(), dlg.y());
            m_typedMirrorVertical.reset();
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
    constexpr int kAppTitle = 57344;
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
    const ViewTransform &v = view().transform();
    const double tol = 0.5 * editor().pickSize / v.scale;
    CCADBoltDlg dlg(this, [this, tol, tell](const draw::DivisionValues &values) {
        const Outcome p = m_division->preview(store().data(), values, tol);
        canvas()->update();
        if (!p.ok())
            tell(p.messageId);
        return p.messageId;
    });
    if (dlg.exec() == QDialog::Accepted) {
        EditScope edit(store());
        const Outcome c = m_division->create(edit.data());
        edit.finish();
        if (!c.ok())
            tell(c.messageId);
        SetScrollRanges();
    }
    m_division.reset();
    sel.clear();
    m_controller->selectCommand(draw::cmd::RangeSelect);
    frame()->SetPrompt(draw::cmd::RangeSelect);
    canvas()->update();
}

void CDrawWnd::canvasDoubleClick(QMouseEvent *e)
{
    // The second press of a double click is no click of its own.
    if (e->button() != Qt::LeftButton)
        return;
    m_controller->doubleClick(clientPoint(e->position().toPoint()));
    afterInput({});
}

void CDrawWnd::showRightMenu(QPoint p)
{
    m_buttonState = 2;
    frame()->updateCommands();
    const int w = fontMetrics().averageCharWidth();
    m_rightMenu->popup(canvas()->mapToGlobal(p + QPoint(w, 0)));
    m_buttonState = 0;
}

// ---------------------------------------------------------------- frame messages

void CDrawWnd::onModelChanged(int kind)
{
    ++m_modelGeneration;
    if (kind & (1 | 2 | 4))
        CSubWnd::onModelChanged(kind);
}

void CDrawWnd::onModelReplaced()
{
    ++m_modelGeneration;
    frame()->editor().cadCommand = kCadViewMarker;
    m_rangeTool.reset();
    m_controller->reset();
    static_cast<draw::DrawingModes &>(m_controller->settings()) = {};
    m_targetInputAbsolute = true;
    m_mirrorAxisVertical = true;
    updateCapture();
    CSubWnd::onModelReplaced();
}

bool CDrawWnd::SaveSettings()
{
    DrawWindowSettings s;
    s.DrawPalette.setValue(m_paletteShown);
    s.DrawGrid.setValue(m_gridOn);
    // After the frame's own values: the grid dialog may have changed it since the start.
    PreProcessorSettings().EnableOnGrid.setValue(m_controller->settings().gridSnapEnabled);
    return true;
}

// ---------------------------------------------------------------- painting

void CDrawWnd::paintModelLayer(QPainter &p, const ViewTransform &v, bool picture) const
{
    const EditorState &ed = editor();
    const ModelData &d = const_cast<CDrawWnd *>(this)->store().data();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    if (!picture) {
        p.fillRect(QRect(0, 0, v.width, v.height), colourRef(ed.colours[colour::Background]));
        if (m_gridOn) {
            const GridLines g = computeGridLines(v);
            p.setPen(QPen(colourRef(ed.colours[colour::GridDots]), 0, Qt::DotLine));
            for (int32_t x : g.vertical)
                p.drawLine(x, 0, x, v.height);
            for (int32_t y : g.horizontal)
                p.drawLine(0, y, v.width, y);
            p.setPen(QPen(colourRef(ed.colours[colour::Axes]), 0));
            if (g.yAxis)
                p.drawLine(g.axisX, 0, g.axisX, v.height);
            if (g.xAxis)
                p.drawLine(0, g.axisY, v.width, g.axisY);
        }
        if (ed.showKeyPoints) {
            const int h = ed.pickSize;
            for (int k = 0; k < d.keyPointCount; ++k) {
                const bool selected = IsKeyPointSelected(d, ed.selection, k);
                const QColor c = colourRef(ed.colours[colour::FirstBrush + (selected ? 1 : 0)]);
                const DevicePoint q = worldToDevice(v, d.KeyPointTable[k].point());
                p.fillRect(QRect(q.x - h, q.y - h, 2 * h, 2 * h), c);
            }
        }
    }
    QtGeometryPainter g(p, ed);
    p.setBrush(Qt::NoBrush);
    for (int s = 0; s < d.segmentCount; ++s) {
        const bool selected = !picture && IsSegmentSelected(ed.selection, s);
        p.setPen(
            QPen(selected ? QColor(kSelectedSegment) : colourRef(ed.colours[colour::Segment]), 0));
        g.Draw(d, ObjRef{kObjSegment, s}, v);
    }
    p.restore();
}

const QImage &CDrawWnd::modelPicture()
{
    const ViewTransform &v = view().transform();
    const EditorState &ed = editor();
    // Everything the picture depends on besides the model's generation.
    QByteArray key;
    key.append(reinterpret_cast<const char *>(&v), sizeof v);
    key.append(reinterpret_cast<const char *>(&m_modelGeneration), sizeof m_modelGeneration);
    key.append(reinterpret_cast<const char *>(ed.colours.data()),
               int(ed.colours.size() * sizeof ed.colours[0]));
    const char flags[3] = {char(m_gridOn), char(ed.showKeyPoints), char(ed.pickSize)};
    key.append(flags, 3);
    for (int16_t s : ed.selection.segments)
        key.append(reinterpret_cast<const char *>(&s), sizeof s);
    key.append('|');
    for (int16_t k : ed.selection.keyPoints)
        key.append(reinterpret_cast<const char *>(&k), sizeof k);
    if (key != m_pictureKey || m_picture.isNull()) {
        m_picture = QImage(std::max(1, v.width), std::max(1, v.height), QImage::Format_RGB32);
        QPainter p(&m_picture);
        paintModelLayer(p, v, false);
        m_pictureKey = key;
    }
    return m_picture;
}

void CDrawWnd::OnDraw(QPainter &p, const ViewTransform &v, int target)
{
    if (target != 0) {
        paintModelLayer(p, v, true);
        return;
    }
    if (std::memcmp(&v, &view().transform(), sizeof v) == 0)
        p.drawImage(0, 0, modelPicture());
    else
        paintModelLayer(p, v, false);
    PaintCommandFeedback(p, v);
    paintRangeReadouts(p);
}

void CDrawWnd::PaintCommandFeedback(QPainter &p, const ViewTransform &) const
{
    draw::Preview pv = m_rangeTool ? rangeToolPreview() : m_controller->preview();
    if (m_division) {
        const draw::Preview d = m_division->overlay(view().transform());
        pv.shapes.insert(pv.shapes.end(), d.shapes.begin(), d.shapes.end());
    }
    if (pv.empty())
        return;
    const EditorState &ed = editor();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const int h = ed.pickSize;
    for (const draw::PreviewShape &s : pv.shapes) {
        if (s.kind != draw::PreviewShape::Kind::Marker)
            continue;
        const QColor c = colourRef(ed.colours[colour::FirstBrush + std::clamp(s.brush, 0, 3)]);
        p.fillRect(QRect(s.a.x - h, s.a.y - h, 2 * h, 2 * h), c);
    }
    // Wires to be placed: solid green.
    for (const draw::PreviewShape &s : pv.shapes) {
        if (s.pen != draw::PreviewShape::Pen::Wire)
            continue;
        p.setPen(QPen(QColor(0, 255, 0), 0));
        p.drawLine(s.a.x, s.a.y, s.b.x, s.b.y);
    }
    // Value labels are opaque: blue on light grey.
    for (const draw::PreviewShape &s : pv.shapes) {
        if (s.kind != draw::PreviewShape::Kind::Label)
            continue;
        const QString t = QString::fromStdString(s.text);
        const QRect r = p.fontMetrics().boundingRect(t).translated(s.a.x, s.a.y);
        const QRect box(s.a.x, s.a.y, r.width() + 2, p.fontMetrics().height());
        p.fillRect(box, QColor(200, 200, 200));
        p.setPen(QColor(0, 0, 255));
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, t);
    }
    // Rubber bands invert what lies under them, as the XOR pen did.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setBrush(Qt::NoBrush);
    const QPen rubber(colourRef(ed.colours[colour::Xor]), 0);
    const QPen rangeDots(colourRef(ed.colours[colour::Xor]), 0, Qt::DotLine);
    const QPen selectionDots(QColor(kSelectionDots), 0, Qt::DotLine);
    for (const draw::PreviewShape &s : pv.shapes) {
        switch (s.pen) {
        case draw::PreviewShape::Pen::Rubber:
            p.setPen(rubber);
            break;
        case draw::PreviewShape::Pen::RangeDots:
            p.setPen(rangeDots);
            break;
        case draw::PreviewShape::Pen::Selection:
            p.setPen(selectionDots);
            break;
        case draw::PreviewShape::Pen::Wire:
            continue; // drawn above
        }
        switch (s.kind) {
        case draw::PreviewShape::Kind::Line:
            p.drawLine(s.a.x, s.a.y, s.b.x, s.b.y);
            break;
        case draw::PreviewShape::Kind::Rect:
            p.drawRect(QRect(QPoint(s.a.x, s.a.y), QPoint(s.b.x, s.b.y)).normalized());
            break;
        case draw::PreviewShape::Kind::Square:
            p.drawRect(QRect(s.a.x - h, s.a.y - h, 2 * h, 2 * h));
            break;
        case draw::PreviewShape::Kind::Arc: {
            const QRect box(s.a.x - s.rx, s.a.y - s.ry, 2 * s.rx, 2 * s.ry);
            if (s.sweep >= 360.0)
                p.drawEllipse(box);
            else
                p.drawArc(box, qRound(s.start * 16.0), qRound(s.sweep * 16.0));
            break;
        }
        case draw::PreviewShape::Kind::Marker:
        case draw::PreviewShape::Kind::Label:
            break;
        }
    }
    p.restore();
}

} // namespace kx::pre::ui
