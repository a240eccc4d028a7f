#pragma once
// A main window's placement kept in the settings between runs: written at close, restored at
// start. A stored placement that lies off every screen or is absurdly small is not used, and one
// larger than the screen is cut to it, so that a changed display never hides the window.

#include "library/settings/typed_setting.h"

#include <QRect>
#include <QSize>

class QMainWindow;
class QWidget;

namespace kx::ui {

// The rectangle to give a window from a stored placement on `screen` (available area); the
// fallback size is centred when nothing usable is stored. `maximised` tells the stored state.
QRect placementRect(const std::optional<WindowPlacement> &stored, const QRect &screen,
                    QSize fallback, bool *maximised = nullptr);

// How a window was stored: the caller maximises a maximised one and leaves a hidden one hidden.
enum class RestoredAs { Normal, Maximised, Hidden };

// Restores `w` from the setting `placement`. A window of fixed size keeps its size (it is only
// moved); one stored hidden is hidden.
RestoredAs restoreFramePlacement(QWidget *w, const BinarySetting &placement, QSize fallback);
// Writes `w`'s normal rectangle and whether it is maximised to the setting `placement`.
void saveFramePlacement(const QWidget *w, const BinarySetting &placement);

// The frame's bars (where its tool bars are docked, which are shown) kept in the setting `state`
// ("CtrlBar State"): restored at start when stored, saved at close by the caller unless the frame
// is minimised.
void restoreBarState(QMainWindow *w, const BinarySetting &state);
void saveBarState(const QMainWindow *w, const BinarySetting &state);

} // namespace kx::ui
