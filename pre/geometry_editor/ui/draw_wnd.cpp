#include "pre/geometry_editor/ui/draw_wnd.h"
#include "pre/core/window/accelerators.h"

#include "library/host/host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/strings/message_box.h"
#include "library/strings/string_table.h"
#include "library/ui/ui_text.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/core/ui/pre_main_wnd.h"
#include "pre/core/ui/window_popup.h"
#include "pre/geometry_editor/edge_scroll.h"
#include "pre/geometry_editor/tools/modify_end_point_tool.h"
#include "pre/geometry_editor/ui/coor_show_dlg.h"
#include "pre/geometry_editor/ui/numeric_input_dlgs.h"
#include "pre/resources/pre_string_ids.h"

#include <QAction>
#include <QCursor>
#include <QDockWidget>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

namespace kx::pre::ui {

using draw::DrawCommand;
using draw::drawCommands;
using draw::findDrawCommand;
using draw::paletteButtons;

namespace {

// The menu text without its accelerator mark and ellipsis, for a palette button.
QString buttonText(const char *menuText)
{
    QString t = QString::fromUtf8(menuText);
    t.remove(QRegularExpression(R"(\s*\(&.\))"));
    t.remove("...");
    return t.trimmed();
}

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
    setStepWindowFactory(0, [](CPreMainWnd *frame, model::ModelStore &store) -> CSubWnd * {
        return new CDrawWnd(frame, store);
    });
}

CDrawWnd::CDrawWnd(CPreMainWnd *frame, model::ModelStore &store)
    : CSubWnd(frame, store, prestr::DrawCaption, 4000, accel::DrawWnd, 0)
{
    m_controller =
        std::make_unique<draw::DrawController>(store, frame->editor(), view().transform());
    m_controller->settings().gridSnapEnabled = PreProcessorSettings().EnableOnGrid.value();
    m_controller->setAskLengthAngle([this](double preset) { return askLengthAngle(preset); });
    m_controller->setAskEllipse([this](model::FPoint centre) { return askEllipse(centre); });
    m_controller->setAskArc([this] { return askArc(); });
    m_controller->setAskConfirm([this] {
        canvas()->repaint(); // the targets show while the question is open
        return MessageBoxById(draw::text::ConfirmMoveOntoLine, prestr::DrawCaption,
                              mb::YesNo | mb::IconExclamation, true) == id::Yes;
    });
    m_controller->setAskIncrement([this](int type) -> std::optional<double> {
        CParaInput dlg(this, 0.0,
                       type == 2 ? prestr::str(prestr::AngleStepLabel)
                                 : prestr::str(prestr::LengthStepLabel));
        if (QWidget::mouseGrabber() == canvas())
            canvas()->releaseMouse();
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.increment();
    });
    m_rangeCommands = std::make_unique<draw::RangeCommands>(store, frame->editor(), *m_controller,
                                                            view().transform(), rangePorts());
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
            m_frameImportsDxf = true;
            continue; // the frame's row runs it (installDxfImport), enabled in every step window
        }
        std::function<void()> run = [this, id] { runDrawCommand(id); };
        auto update = [this, id] { return evaluateCommand(*findDrawCommand(id), commandFacts()); };
        QAction *a = f->addCommand(id, std::move(run), update);
        if (c.menuText) {
            a->setText(QString::fromUtf8(c.menuText));
            a->setIconText(buttonText(c.menuText)); // the palette's button text
        } else {
            a->setText(kx::ui::numberedText(id));
        }
        a->setStatusTip(kx::ui::numberedText(id));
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
    // The window's own popup goes before the zoom menu, as in its menu resource; its edit,
    // settings and window items join the frame's popups.
    kx::ui::WindowMenus table;
    table.popups.push_back({"drawMenu", kx::ui::text(prestr::DrawMenu), kZoomMenu});
    for (const DrawCommand &c : drawCommands()) {
        const bool own = c.id != draw::cmd::DxfImport || !m_frameImportsDxf;
        table.items.push_back({c.menuText ? c.popup : nullptr, c.id, own});
    }
    frame()->installStepMenus(this, table);

    // The right-button menu: numeric input, cancel, automatic intersections.
    m_rightMenu = new QMenu(this);
    m_rightMenu->setObjectName("rightButtonMenu");
    m_rightMenu->addAction(commandAction(draw::cmd::NumericInput));
    m_rightMenu->addAction(commandAction(draw::cmd::CancelLastAction));
    m_rightMenu->addSeparator();
    m_rightMenu->addAction(commandAction(draw::cmd::AutoIntersections));
}

void CDrawWnd::buildPalette()
{
    m_palette = new QDockWidget(kx::ui::text(prestr::TogglePaletteText), frame());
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
    if (active) {
        // A palette toggled by hand returns to the stored setting.
        m_paletteShown = DrawWindowSettings().DrawPalette.value();
        ShowPalette();
        frame()->SetPrompt(prestr::Ready);
    } else if (m_palette) {
        m_palette->hide();
    }
}

draw::CommandFacts CDrawWnd::commandFacts() const
{
    const model::ModelData &d = const_cast<CDrawWnd *>(this)->store().data();
    const Selection &sel = editor().selection;
    draw::CommandFacts f;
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
    if (!c)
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

void CDrawWnd::selectCommand(int id)
{
    m_controller->selectCommand(id);
    updateCapture();
    frame()->SetPrompt(m_controller->prompt() ? m_controller->prompt() : id);
    canvas()->update();
}

void CDrawWnd::cancelLastAction()
{
    if (m_controller->rangeTool()) {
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
    m_rangeCommands->deleteAll();
    updateCapture();
    canvas()->update();
}

// ---------------------------------------------------------------- mouse

model::DevicePoint CDrawWnd::clientPoint(QPoint p) const
{
    // The cursor is confined to the client area while a sequence is open.
    const QWidget *c = canvas();
    return model::DevicePoint{std::clamp(p.x(), 0, std::max(0, c->width() - 1)),
                              std::clamp(p.y(), 0, std::max(0, c->height() - 1))};
}

void CDrawWnd::updateCapture()
{
    QWidget *c = canvas();
    if (m_controller->holdsMouse()) {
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
    // A typed point goes where a click would (never snapped to the grid).
    if (m_controller->rangeTool()) {
        rangeToolPoint(m_controller->typedPoint(x, y));
        return;
    }
    const draw::ToolOutcome out = m_controller->typedPoint(x, y);
    afterInput(out);
    noticePointOnArcs(out, {static_cast<float>(x), static_cast<float>(y)});
}

void CDrawWnd::noticePointOnArcs(const draw::ToolOutcome &o, model::FPoint at)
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
    if (m_controller->rangeTool() && e->button() == Qt::LeftButton) {
        rangeToolPoint(m_controller->click(m_lastPress, e->modifiers() & Qt::ShiftModifier));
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
        const model::DevicePoint d = clientPoint(e->position().toPoint());
        const draw::ToolOutcome out = m_controller->click(d, e->modifiers() & Qt::ShiftModifier);
        afterInput(out);
        noticePointOnArcs(out, model::deviceToWorld(view().transform(), d));
    } else if (e->button() == Qt::RightButton) {
        showRightMenu(e->position().toPoint());
    }
    gesturePress(e);
}

void CDrawWnd::canvasMove(QMouseEvent *e)
{
    CSubWnd::canvasMove(e);
    if (m_controller->rangeTool()) {
        // The click tool follows the mouse from its start.
        m_controller->move(clientPoint(e->position().toPoint()),
                           e->modifiers() & Qt::ShiftModifier);
        canvas()->update();
        return;
    }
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
    const draw::EdgeScroll e =
        draw::edgeScrollAt(model::DevicePoint{p.x(), p.y()}, canvas()->width(), canvas()->height());
    switch (e.way) {
    case draw::EdgeScroll::Way::None:
        return false;
    case draw::EdgeScroll::Way::Left:
        hScroll(scroll::LineUp);
        break;
    case draw::EdgeScroll::Way::Right:
        hScroll(scroll::LineDown);
        break;
    case draw::EdgeScroll::Way::Up:
        vScroll(scroll::LineUp);
        break;
    case draw::EdgeScroll::Way::Down:
        vScroll(scroll::LineDown);
        break;
    }
    QCursor::setPos(canvas()->mapToGlobal(QPoint(e.inside.x, e.inside.y)));
    m_controller->move(e.inside, false);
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
            frame()->SetPrompt(prestr::Ready);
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
    m_controller->reset();
    static_cast<draw::DrawingModes &>(m_controller->settings()) = {};
    m_targetInputAbsolute = true;
    m_rangeCommands->reset();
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

} // namespace kx::pre::ui
