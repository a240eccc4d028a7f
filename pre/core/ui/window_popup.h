#pragma once
// Object names of the frame's popups, by which a window's table places its items in them or its
// own popups before them.

namespace kx::pre::ui {

inline constexpr const char *kFileMenu = "fileMenu";
inline constexpr const char *kEditMenu = "editMenu";
inline constexpr const char *kZoomMenu = "zoomMenu";
inline constexpr const char *kSettingsMenu = "settingsMenu";
inline constexpr const char *kAnalysisMenu = "analysisMenu";
inline constexpr const char *kWindowMenu = "windowMenu";

} // namespace kx::pre::ui
