#pragma once
// A model window's own popup in the frame's menu bar: placed before the zoom menu, as in the
// menu resource, with the frame's commands brought up to date whenever it opens.

#include <QString>

class QMenu;

namespace kx::pre::ui {

class CPreMainWnd;

// The new popup; `objectName` names it for scripts.
QMenu *insertWindowPopup(CPreMainWnd *frame, const QString &title, const char *objectName);

} // namespace kx::pre::ui
