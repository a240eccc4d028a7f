#pragma once
// A model window's own popup in the frame's menu bar: placed before the zoom menu, as in the
// menu resource, with the frame's commands brought up to date whenever it opens.

#include <QString>

class QMenu;

namespace kx::pre::ui {

class CPreMainWnd;

// Object names of the frame's popups a window adds its items to or places its own before.
inline constexpr const char *kFileMenu = "fileMenu";
inline constexpr const char *kEditMenu = "editMenu";
inline constexpr const char *kZoomMenu = "zoomMenu";
inline constexpr const char *kSettingsMenu = "settingsMenu";
inline constexpr const char *kAnalysisMenu = "analysisMenu";
inline constexpr const char *kWindowMenu = "windowMenu";

// The new popup; `objectName` names it for scripts.
QMenu *insertWindowPopup(CPreMainWnd *frame, const QString &title, const char *objectName);

} // namespace kx::pre::ui
