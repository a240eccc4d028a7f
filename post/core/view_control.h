#pragma once
// View control of one result window, free of windows: the shared view library under Post's
// rules. Its pixels are computed in double precision and rounded down; its scale is bounded by
// the model's extents that the window's record keeps; its model fit leaves an 8-pixel inset.

#include "library/view/overview_fit.h"
#include "library/view/scrolling.h"
#include "post/core/view_geometry.h"

namespace kx::post {

inline constexpr view::PixelRule kPixelRule = view::PixelRule::Double;

// The transform the result windows and the print objects share; scale -1 means "fit at the next
// paint".
using PostViewTransform = ViewTransform;
inline constexpr float kFitPending = -1.0f;

using view::kScrollUnit;
using view::kZoomStep;
inline constexpr int kFitInset = 8; // pixels left free around a fitted model

// Bounds of the scale for the model extents the view keeps.
using view::ScaleBounds;
ScaleBounds scaleBoundsFor(const PostViewTransform &v);
double clampScale(double s, const PostViewTransform &v);

// Model point under a client point.
WorldPoint screenToWorld(int sx, int sy, const PostViewTransform &v);

// Fits the model extents `e` into the client size held in `v`, the rectangle inset by 8 pixels,
// moved right by `leftMargin` and narrowed by half of it on each side. A model without extent
// (one point) gets scale 1 and sits in the middle.
void fitToClient(PostViewTransform &v, const Extents &e, int leftMargin = 0);
// The same fit into rectangle `r` of the view's device (a picture's frame on a page).
void fitToRect(PostViewTransform &v, const Extents &e, const ScreenRect &r);

// New scale `s` (clamped) with the model point under client point (x, y) moved to the client
// centre.
void ZoomAbout(PostViewTransform &v, int x, int y, double s);
// Zoom so that the client rectangle [left, right) x [top, bottom) fills the client area: its
// larger relative extent in full, its centre at the client centre. A flat rectangle (a drag
// along one axis) zooms by its one extent; false, and nothing changes, for a point.
bool zoomToRect(PostViewTransform &v, ScreenRect r);

// Scroll bars in 32-pixel units derived from where the model lies on the screen.
using view::ScrollState;
using ScrollRequest = view::ScrollAction;
ScrollState scrollStateFor(const PostViewTransform &v);

// The overview's miniature of the active window: the model counts only when it has elements.
using OverviewLayout = view::OverviewFit;
OverviewLayout computeOverview(const PostViewTransform &active, const Extents &model,
                               bool hasElements, int overviewWidth, int overviewHeight);

} // namespace kx::post
