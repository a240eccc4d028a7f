#include "pre/geometry_editor/ui/draw_menus.h"

#include "library/strings/string_table.h"
#include "library/ui/ui_text.h"
#include "pre/core/ui/pre_main_wnd.h"
#include "pre/core/ui/window_popup.h"
#include "pre/geometry_editor/draw_command_table.h"
#include "pre/geometry_editor/ui/draw_wnd.h"
#include "pre/resources/pre_string_ids.h"

#include <QAction>
#include <QDockWidget>
#include <QGridLayout>
#include <QKeySequence>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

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

} // namespace

DrawMenus::DrawMenus(CDrawWnd &wnd) : m_wnd(wnd)
{
    addCommands();
    addMenus();
    addPalette();
}

void DrawMenus::addCommands()
{
    CPreMainWnd *f = m_wnd.frame();
    for (const DrawCommand &c : drawCommands()) {
        const int id = c.id;
        if (id == draw::cmd::DxfImport && f->action(id)) {
            m_frameImportsDxf = true;
            continue; // the frame's row runs it (installDxfImport), enabled in every step window
        }
        CDrawWnd *wnd = &m_wnd;
        std::function<void()> run = [wnd, id] { wnd->runDrawCommand(id); };
        auto update = [wnd, id] {
            return evaluateCommand(*findDrawCommand(id), wnd->commandFacts());
        };
        QAction *a = f->addCommand(id, std::move(run), update);
        if (c.menuText) {
            a->setText(QString::fromUtf8(c.menuText));
            a->setIconText(buttonText(c.menuText)); // the palette's button text
        } else {
            a->setText(kx::ui::numberedText(id));
        }
        a->setStatusTip(kx::ui::numberedText(id));
    }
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
    kx::ui::WindowMenus table;
    table.popups.push_back({"drawMenu", kx::ui::text(prestr::DrawMenu), kZoomMenu});
    for (const DrawCommand &c : drawCommands()) {
        const bool own = c.id != draw::cmd::DxfImport || !m_frameImportsDxf;
        table.items.push_back({c.menuText ? c.popup : nullptr, c.id, own});
    }
    m_wnd.frame()->installStepMenus(&m_wnd, table);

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
    CPreMainWnd *frame = m_wnd.frame();
    m_palette = new QDockWidget(kx::ui::text(prestr::TogglePaletteText), frame);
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
        b->setDefaultAction(action(id));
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
    frame->addDockWidget(Qt::LeftDockWidgetArea, m_palette);
    m_palette->hide();
    // The palette's own close box is the toggle command.
    QObject::connect(m_palette, &QDockWidget::visibilityChanged, frame,
                     &CPreMainWnd::updateCommands);
}

bool DrawMenus::paletteVisible() const
{
    return m_palette && m_palette->isVisible();
}

void DrawMenus::showPalette()
{
    if (!m_palette)
        return;
    m_palette->setVisible(m_paletteShown);
}

void DrawMenus::hidePalette()
{
    if (m_palette)
        m_palette->hide();
}

} // namespace kx::pre::ui
