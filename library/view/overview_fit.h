#pragma once
// The overview's miniature of the active model window: the model together with the world the
// window shows, fitted into the overview's client area less 15 pixels on every side, and the
// frame of the window's client area in overview pixels. Dropping the frame elsewhere gives the
// window a new origin at its unchanged scale.

#include "library/view/view.h"

#include <optional>

namespace kx::view {

inline constexpr int kOverviewMargin = 15;

struct OverviewFit
{
    View miniature;                         // maps the world into the overview
    ScreenRect frame;                       // the active window's client area in overview pixels
    double unionWidth = 0, unionHeight = 0; // the world shown, in the active window's pixels
    double factor = 1;                      // overview pixels per pixel of the active window
};

// `model`: the model's extent, none when it has nothing to show (the miniature then shows the
// window's own area).
OverviewFit fitOverview(const View &active, const std::optional<WorldBox> &model, int width,
                        int height, PixelRule r);
// Nothing to pan: the window already shows everything the miniature does.
bool overviewShowsAll(const OverviewFit &o, const View &active);
// The active window's origin that puts the world point under overview point `corner` at the
// window's top-left corner.
ScreenPoint originForOverviewCorner(const OverviewFit &o, const View &active, ScreenPoint corner,
                                    PixelRule r);

} // namespace kx::view
