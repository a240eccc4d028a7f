/*
 * Adds a popup to the frame's menu bar, refreshing the frame's commands whenever it is about to
 * open.
 */
#include "pre/core/ui/window_popup.h"

#include "pre/core/ui/pre_main_wnd.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace kx::pre::ui {

QMenu *insertWindowPopup(CPreMainWnd *frame, const QString &title, const char *objectName)
{
    QMenuBar *bar = frame->menuBar();
    auto *menu = new QMenu(title, bar);
    menu->setObjectName(objectName);
    const auto *zoom = bar->findChild<QMenu *>(kZoomMenu);
    // A null action makes insertMenu append, so without a zoom popup the new one goes last.
    bar->insertMenu(zoom ? zoom->menuAction() : nullptr, menu);
    QObject::connect(menu, &QMenu::aboutToShow, frame, &CPreMainWnd::updateCommands);
    return menu;
}

} // namespace kx::pre::ui
