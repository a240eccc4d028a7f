#include "pre/geometry_editor/ui/draw_menus.h"

#include "library/ui/after_owner.h"
#include "library/ui/ui_text.h"
#include "pre/core/ui/pre_frame.h"
#include "pre/core/ui/step_commands.h"
#include "pre/core/ui/window_popup.h"
#include "pre/geometry_editor/draw_command_table.h"
#include "pre/geometry_editor/ui/draw_wnd.h"
#include "pre/resources/pre_string_ids.h"

#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QGridLayout>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace kx::pre::ui {

using draw::DrawCommand;
using draw::drawCommands;
using draw::findDrawCommand;
using draw::paletteButtons;

namespace {

// The menu text without its accelerator mark and ellipsis, for a palette button.
QString buttonText(QString t)
{
    t.remove(QRegularExpression(R"(\s*\(&.\))"));
    t.remove("...");
    return t.trimmed();
}

// The palette's images by command, in ":/pre/icons/NAME.svg".
struct PaletteImage
{
    int id;
    const char *name;
};

constexpr PaletteImage kPaletteImages[] = {
    {draw::cmd::EndPoint, "draw_point"},
    {draw::cmd::Segment, "draw_segment"},
    {draw::cmd::Box, "draw_box"},
    {draw::cmd::Arc, "draw_arc"},
    {draw::cmd::Circle, "draw_circle"},
    {draw::cmd::Ellipse, "draw_ellipse"},
    {draw::cmd::CrossingLine, "crossing_line"},
    {draw::cmd::CrossingLineInRange, "crossing_line_range"},
    {draw::cmd::CrossingBox, "crossing_box"},
    {draw::cmd::CrossingArc, "crossing_arc"},
    {draw::cmd::CrossingCircle, "crossing_circle"},
    {draw::cmd::DivideOrWire, "divide"},
    {draw::cmd::ModifyEndPoint, "edit_end_point"},
    {draw::cmd::MoveOntoGuideLine, "onto_guide_line"},
    {draw::cmd::Extend, "extend"},
    {draw::cmd::RangeSelect, "range_select"},
    {draw::cmd::MoveRange, "move_range"},
    {draw::cmd::CopyRange, "copy_range"},
    {draw::cmd::MirrorCopy, "mirror_copy"},
    {draw::cmd::CollapseRange, "collapse_range"},
    {draw::cmd::RotateRange, "rotate_range"},
    {draw::cmd::Cut, "cut"},
    {draw::cmd::CopyToClipboard, "clipboard_copy"},
    {draw::cmd::Paste, "paste"},
    {draw::cmd::DeleteRange, "delete_range"},
    {draw::cmd::ShowValues, "show_values"},
    {draw::cmd::DrawingModes, "drawing_modes"},
};

QIcon paletteIcon(int id)
{
    for (const PaletteImage &i : kPaletteImages)
        if (i.id == id)
            return QIcon(QString(":/pre/icons/%1.svg").arg(i.name));
    return {};
}

// Tells when the palette is closed by its own close box (a close of the window, not a hide).
class CloseBoxWatch final : public QObject
{
public:
    CloseBoxWatch(QObject *palette, std::function<void()> closed)
        : QObject(palette), m_closed(std::move(closed))
    {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Close)
            m_closed();
        return false;
    }

private:
    std::function<void()> m_closed;
};

// The images are drawn 16 x 15 and shown at the main tool bar's scale (16 to 20 pixels).
constexpr QSize kPaletteIconSize(20, 19);
constexpr int kFloatingColumns = 3;

} // namespace

DrawMenus::DrawMenus(CDrawWnd &wnd) : m_wnd(wnd)
{
    addMenus();
    addPalette();
}

bool DrawMenus::runKey(const QKeySequence &key) const
{
    for (const DrawCommand &c : drawCommands()) {
        if (c.shortcut && key == QKeySequence(QString::fromUtf8(c.shortcut))) {
            m_wnd.frame()->runCommand(c.id);
            return true;
        }
    }
    return false;
}

QAction *DrawMenus::action(int id) const
{
    return m_wnd.frame()->action(id);
}

void DrawMenus::addMenus()
{
    // The window's own popup goes before the zoom menu, as in its menu resource; its edit,
    // settings and window items join the frame's popups.
    PreFrame *f = m_wnd.frame();
    CDrawWnd *wnd = &m_wnd;
    StepCommandTable table;
    table.popup = "drawMenu";
    table.popupTitle = prestr::DrawMenu;
    for (const DrawCommand &c : drawCommands()) {
        const int id = c.id;
        // With the frame's row the import is enabled in every step window; the item is its.
        const bool own = id != draw::cmd::DxfImport || !f->action(id);
        table.rows.push_back(
            {id,
             c.popup,
             c.text,
             [wnd, id] { wnd->runDrawCommand(id); },
             [wnd, id] { return evaluateCommand(*findDrawCommand(id), wnd->commandFacts()); },
             StatusText::OwnString,
             {},
             own});
    }
    installStepCommands(&m_wnd, table);
    for (const StepCommand &row : table.rows)
        if (row.own && row.text)
            action(row.id)->setIconText(buttonText(kx::ui::text(*row.text))); // a palette button's

    // The right-button menu: numeric input, cancel, automatic intersections.
    m_rightMenu = new QMenu(&m_wnd);
    m_rightMenu->setObjectName("rightButtonMenu");
    m_rightMenu->addAction(action(draw::cmd::NumericInput));
    m_rightMenu->addAction(action(draw::cmd::CancelLastAction));
    m_rightMenu->addSeparator();
    m_rightMenu->addAction(action(draw::cmd::AutoIntersections));
}

void DrawMenus::popupRightMenu(QPoint global)
{
    m_rightMenu->popup(global);
}

void DrawMenus::addPalette()
{
    PreFrame *frame = m_wnd.frame();
    // The window holds it until the frame docks it: never a window of its own meanwhile.
    m_palette = new QDockWidget(kx::ui::text(prestr::TogglePaletteText), &m_wnd);
    m_palette->setObjectName("drawPalette");
    m_afterFrame = new kx::ui::AfterOwner(*m_palette, [this] { showPalette(); });
    m_palette->setAllowedAreas(Qt::AllDockWidgetAreas);
    auto *body = new QWidget;
    // The buttons keep their own size at the top of a side dock, however tall the frame is.
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(2, 2, 2, 2);
    m_grid = new QGridLayout;
    m_grid->setSpacing(1);
    column->addLayout(m_grid);
    column->addStretch(1);
    for (int id : paletteButtons()) {
        QAction *a = action(id);
        a->setIcon(paletteIcon(id));
        a->setIconVisibleInMenu(false); // the menus stay text only
        auto *b = new QToolButton;
        b->setObjectName(QString("palette%1").arg(id));
        b->setDefaultAction(a);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setIconSize(kPaletteIconSize);
        b->setAutoRaise(true);
        m_buttons.push_back(b);
    }
    arrangeButtons(kFloatingColumns);
    m_palette->setWidget(body);
    m_palette->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                           QDockWidget::DockWidgetFloatable);
    // Aligned to the top when docked without a place of its own.
    frame->dockPalette(m_palette);
    // Floated at once; it is placed over the drawing when first shown, unless the frame's
    // restored layout has placed it by then.
    m_palette->setFloating(true);
    m_palette->hide();
    m_floatGeometry = m_palette->geometry();
    // A bar docked at the top or bottom lies in one row; at a side or floating, three wide.
    QObject::connect(
        m_palette, &QDockWidget::dockLocationChanged, &m_wnd, [this](Qt::DockWidgetArea area) {
            const bool row = area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea;
            arrangeButtons(row && !m_palette->isFloating() ? int(m_buttons.size())
                                                           : kFloatingColumns);
        });
    QObject::connect(m_palette, &QDockWidget::topLevelChanged, &m_wnd, [this](bool floating) {
        if (floating)
            arrangeButtons(kFloatingColumns);
        else
            m_placed = true; // docked by the restored layout or the user: it stays there
    });
    // The palette's own close box hides it as the toggle command does: the next toggle shows it.
    m_palette->installEventFilter(new CloseBoxWatch(m_palette, [this] { m_paletteShown = false; }));
    QObject::connect(m_palette, &QDockWidget::visibilityChanged, &m_wnd,
                     [frame] { frame->updateCommands(); });
}

void DrawMenus::arrangeButtons(int columns)
{
    for (QToolButton *b : m_buttons)
        m_grid->removeWidget(b);
    for (int n = 0; n < int(m_buttons.size()); ++n)
        m_grid->addWidget(m_buttons[n], n / columns, n % columns);
    if (m_palette && m_palette->isFloating())
        m_palette->resize(m_palette->sizeHint());
}

bool DrawMenus::placePalette()
{
    if (m_placed)
        return true;
    if (m_palette->isFloating() && m_palette->geometry() != m_floatGeometry) {
        m_placed = true; // the restored layout's place
        return true;
    }
    QWidget *canvas = m_wnd.canvas();
    if (!canvas->isVisible())
        return false;
    m_palette->setFloating(true);
    m_palette->resize(m_palette->sizeHint());
    m_palette->move(canvas->mapToGlobal(QPoint(0, 0)));
    m_placed = true;
    return true;
}

bool DrawMenus::paletteVisible() const
{
    return m_palette && m_palette->isVisible();
}

void DrawMenus::showPalette()
{
    if (!m_palette)
        return;
    m_waitsForDrawing = false;
    if (!m_paletteShown) {
        hidePalette();
        return;
    }
    // Floating, it goes onto the screen after the frame, or a window manager stacks the frame
    // over it.
    if (m_palette->isFloating() && !kx::ui::ownerOnScreen(*m_palette)) {
        m_afterFrame->show();
        return;
    }
    // The first time, once the drawing is there to float over: the drawing's paint shows it.
    if (!placePalette()) {
        m_waitsForDrawing = true;
        return;
    }
    m_palette->show();
}

void DrawMenus::hidePalette()
{
    m_waitsForDrawing = false;
    if (!m_palette)
        return;
    m_afterFrame->cancel();
    m_palette->hide();
}

} // namespace kx::pre::ui
