#include "library/ui/kx_mdi_frame.h"

#include "library/ui/command_action.h"
#include "library/ui/dlg_bar_ex.h"
#include "library/ui/menu_rest.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/resource_menus.h"
#include "library/ui/ui_text.h"
#include "platform/check.h"

#include <QAction>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace kx::ui {

CKXMDIFrame::CKXMDIFrame(QWidget *parent) : QMainWindow(parent), m_menuRest(new MenuRest(*this))
{
    m_stack = new QStackedWidget(this);
    m_mdi = new QMdiArea;
    m_mdi->setObjectName("mdiArea");
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_stack->addWidget(m_mdi);
    setCentralWidget(m_stack);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &CKXMDIFrame::windowActivated);
}

CKXMDIFrame::~CKXMDIFrame()
{
    // The area reports activations, and the windows their end, while they go with the frame:
    // nothing answers them.
    disconnect(m_mdi, nullptr, this, nullptr);
    for (const WindowParts &p : m_windowParts)
        disconnect(p.gone);
}

void CKXMDIFrame::PushModalScreen(QWidget *screen, QToolBar *bar)
{
    setUpdatesEnabled(false);
    if (m_pushed.empty()) {
        m_activeUnderScreens = m_mdi->activeSubWindow();
        m_maximizedUnderScreens = m_activeUnderScreens && m_activeUnderScreens->isMaximized();
        // The MDI area and its children stay as they are under the pushed pages; only the
        // frame's own bars go.
        for (QToolBar *t : findChildren<QToolBar *>(Qt::FindDirectChildrenOnly)) {
            if (!t->isHidden() && t != bar) {
                t->hide();
                m_hiddenBars.push_back(t);
            }
        }
        // Docked tools act on the covered windows: they go with the bars.
        for (QDockWidget *d : findChildren<QDockWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!d->isHidden()) {
                d->hide();
                m_hiddenDocks.push_back(d);
            }
        }
    } else {
        m_pushed.back().screen->hide();
        if (QToolBar *b = m_pushed.back().bar)
            b->hide();
    }
    // menuBar()->hide(), never setMenuBar(nullptr), which would delete the menus.
    const bool menuVisible = !menuBar()->isHidden();
    menuBar()->hide();
    m_stack->addWidget(screen);
    m_pushed.push_back({screen, bar, menuVisible});
    m_stack->setCurrentWidget(screen);
    screen->show();
    if (bar) {
        if (toolBarArea(bar) == Qt::NoToolBarArea)
            addToolBar(Qt::TopToolBarArea, bar);
        bar->show();
        bar->setFocus();
    } else {
        screen->setFocus();
    }
    setUpdatesEnabled(true);
    update();
    onScreensChanged();
    // The screen hears of its push after the push has returned, as a posted message would.
    QPointer<QWidget> guard(screen);
    QTimer::singleShot(0, this, [guard] {
        if (auto *p = dynamic_cast<PushedScreen *>(guard.data()))
            p->onPushed();
    });
}

CDlgBarEx *CKXMDIFrame::CreateScreenBar(QWidget *screen, const std::vector<BarControl> &controls,
                                        int barId)
{
    CDlgBarEx *bar = nullptr;
    if (!controls.empty()) {
        bar = new CDlgBarEx(this);
        bar->Create(this, controls, barId);
        connect(bar, &CDlgBarEx::commandTriggered, this, &CKXMDIFrame::OnBarCommand);
    }
    PushModalScreen(screen, bar);
    return bar;
}

bool CKXMDIFrame::PopModalScreen()
{
    if (m_pushed.empty())
        return false;
    const Pushed top = m_pushed.back();
    PopAnswer a = PopAnswer::Destroy;
    if (auto *p = dynamic_cast<PushedScreen *>(top.screen))
        a = p->queryPop();
    if (a == PopAnswer::Refuse)
        return false;
    setUpdatesEnabled(false);
    m_pushed.pop_back();
    m_stack->removeWidget(top.screen);
    if (a == PopAnswer::Destroy) {
        top.screen->deleteLater();
    } else {
        top.screen->setParent(nullptr);
        top.screen->hide();
    }
    if (top.bar) {
        removeToolBar(top.bar);
        top.bar->deleteLater();
    }
    if (m_pushed.empty()) {
        m_stack->setCurrentWidget(m_mdi);
        // The bars come back as they were covered, then as the window active now wants them.
        for (QToolBar *t : m_hiddenBars)
            t->show();
        m_hiddenBars.clear();
        for (const QPointer<QDockWidget> &d : m_hiddenDocks)
            if (d)
                d->show();
        m_hiddenDocks.clear();
        menuBar()->setVisible(top.menuWasVisible);
        // The hidden area lost its active window (a modal box over the screen deactivates the
        // frame), and shown again it would activate its first one: the window the user left
        // comes back, with its own tools and view, not another in its place.
        if (m_activeUnderScreens) {
            if (m_mdi->activeSubWindow() != m_activeUnderScreens)
                m_mdi->setActiveSubWindow(m_activeUnderScreens);
            if (m_maximizedUnderScreens && !m_activeUnderScreens->isMaximized())
                m_activeUnderScreens->showMaximized();
        }
        m_activeUnderScreens = nullptr;
        showWindowBars();
    } else {
        const Pushed &below = m_pushed.back();
        m_stack->setCurrentWidget(below.screen);
        below.screen->show();
        if (below.bar)
            below.bar->show();
    }
    setUpdatesEnabled(true);
    update();
    onScreensChanged();
    return true;
}

QToolBar *CKXMDIFrame::GetModalScreenBar() const
{
    KX_CHECK(!m_pushed.empty()) << "no screen is pushed";
    return m_pushed.back().bar;
}

void CKXMDIFrame::SetMessageText(int id)
{
    statusBar()->showMessage(numberedText(id).section('\n', 0, 0));
}

void CKXMDIFrame::showStatusTip(const QString &tip)
{
    if (tip.isEmpty())
        SetMessageText(kIdleMessage);
    else
        statusBar()->showMessage(tip);
}

bool CKXMDIFrame::event(QEvent *e)
{
    if (e->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent *>(e)->tip();
        showStatusTip(m_menuRest->uncovered() ? QString() : tip);
        return true;
    }
    return QMainWindow::event(e);
}

void CKXMDIFrame::OnBarCommand(int id)
{
    if (id == kPopScreenCommand)
        PopModalScreen();
}

// ---------------------------------------------------------------- the windows' menus and bars

InstalledMenus CKXMDIFrame::installWindowMenus(QMdiSubWindow *window, const WindowMenus &menus)
{
    // Two windows claiming one command would share one action: a fault of their tables, refused
    // before anything is installed.
    for (const WindowMenuItem &item : menus.items)
        KX_CHECK(!item.own || !item.id || m_owners.mayOwn(window, item.id))
            << "command " << item.id << " is claimed by two windows";
    InstalledMenus made;
    WindowParts parts{window, {}, {}, {}};
    QMenuBar *bar = menuBar();
    for (const WindowPopup &p : menus.popups) {
        auto *menu = bar->findChild<QMenu *>(p.name);
        if (!menu) {
            menu = new QMenu(p.title, bar);
            menu->setObjectName(p.name);
            const auto *before = p.before ? bar->findChild<QMenu *>(p.before) : nullptr;
            bar->insertMenu(before ? before->menuAction() : nullptr, menu);
            made.popups.push_back(menu);
        }
        parts.popups.push_back(menu);
    }
    const auto commandAction = [this](int id) {
        return findChild<QAction *>(QString("cmd%1").arg(id), Qt::FindDirectChildrenOnly);
    };
    std::set<QMenu *> grouped; // the frame's popups the window's items joined
    for (const WindowMenuItem &item : menus.items) {
        if (item.own && item.id)
            m_owners.own(window, item.id);
        if (!item.menu)
            continue;
        auto *menu = bar->findChild<QMenu *>(item.menu);
        QAction *a = item.id ? commandAction(item.id) : nullptr;
        if (!menu || (item.id && !a))
            continue;
        const bool frames = std::none_of(parts.popups.begin(), parts.popups.end(),
                                         [menu](const QPointer<QMenu> &p) { return p == menu; });
        if (frames && grouped.insert(menu).second)
            menu->addSeparator();
        if (a)
            menu->addAction(a);
        else
            menu->addSeparator();
    }
    for (const WindowToolBar &t : menus.toolBars) {
        auto *tools = new QToolBar(t.title, this);
        tools->setObjectName(t.name);
        for (int id : t.ids) {
            if (!id)
                tools->addSeparator();
            else if (QAction *a = commandAction(id))
                tools->addAction(a);
        }
        addToolBar(Qt::TopToolBarArea, tools);
        tools->hide();
        parts.toolBars.push_back(tools);
        made.toolBars.push_back(tools);
    }
    const void *key = window;
    parts.gone = connect(window, &QObject::destroyed, this, [this, key] {
        m_owners.forget(key);
        std::erase_if(m_windowParts, [key](const WindowParts &p) { return p.window == key; });
    });
    m_windowParts.push_back(std::move(parts));
    showWindowBars();
    return made;
}

void CKXMDIFrame::windowActivated(QMdiSubWindow *window)
{
    m_owners.setActive(window);
    showWindowBars();
}

void CKXMDIFrame::showWindowBars()
{
    if (!m_pushed.empty())
        return;
    // Hidden first, then shown: the row of bars does not widen with two windows' at once.
    for (bool show : {false, true})
        for (const WindowParts &p : m_windowParts)
            if ((p.window == m_owners.active()) == show)
                for (const QPointer<QToolBar> &t : p.toolBars)
                    if (t)
                        t->setVisible(show);
}

void CKXMDIFrame::holdWindowMenus()
{
    std::set<const QMenu *> resting; // the popups of the windows not active
    for (const WindowParts &p : m_windowParts)
        if (p.window != m_owners.active())
            for (const QPointer<QMenu> &m : p.popups)
                resting.insert(m.data());
    // In reverse of the search's order: a submenu before the menu that holds it.
    const QList<QMenu *> menus = menuBar()->findChildren<QMenu *>();
    for (auto it = menus.rbegin(); it != menus.rend(); ++it) {
        QMenu *m = *it;
        holdShownItems(m);
        m->menuAction()->setVisible(!m->actions().isEmpty() && !resting.contains(m));
    }
    holdShownItems(menuBar());
}

CPDVStatusBar *CKXMDIFrame::installModelBar(const std::vector<int> &widths)
{
    auto *modelBar = new CPDVStatusBar(widths, this);
    modelBar->setObjectName("modelStatusBar");
    QWidget *workspace = takeCentralWidget();
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(workspace, 1);
    column->addWidget(modelBar);
    setCentralWidget(body);
    return modelBar;
}

QWidget *CKXMDIFrame::keyTarget() const
{
    if (QWidget *top = topScreen())
        return top;
    return m_mdi->activeSubWindow();
}

} // namespace kx::ui
