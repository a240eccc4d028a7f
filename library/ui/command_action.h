#pragma once
// The one applier of a command's state onto its action, for the menus and bars of every window.

#include "library/utilities/command_state.h"

#include <QString>

class QAction;
class QWidget;

namespace kx::ui {

// Shows `s` on `a`. The status tip becomes the state's prompt when it has one, else
// `ownPrompt` when that is given; a null `ownPrompt` leaves the tip alone.
void applyCommandState(QAction *a, const CommandState &s, const QString &ownPrompt = QString());

// Makes `menu` (a menu or a menu bar) hold its shown items only: a hidden item leaves it and
// comes back to its place when it shows again, and a separator stays only between shown items.
// The menu remembers every item it has held; items it took since the last call join them where
// they stand.
void holdShownItems(QWidget *menu);

} // namespace kx::ui
