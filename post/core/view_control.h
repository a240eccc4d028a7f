#pragma once
// View control of one result window, free of windows: fitting the model into the client area,
// zooming about a point or onto a rectangle, the ten-step zoom history and scrolling in 32-pixel
// units. Scales are kept within bounds so that origins and screen coordinates stay well inside
// the integer range however far the user zooms, and a degenerate model never gets scale 0.

#include "post/core/view_geometry.h"

#include <array>

namespace kx::post {

// The transform the result windows and the print objects share; scale -1 means "fit at the next
// paint".
using PostViewTransform = ViewTransform;
inline constexpr float kFitPending = -1.0f;

inline constexpr int kScrollUnit = 32;   // pixels per scroll step
inline constexpr double kZoomStep = 1.5; // one zoom-in or zoom-out step
inline constexpr int kFitInset = 8;      // pixels left free around a fitted model

// Bounds of the scale for a model of the given extents: the model never spans more than about
// 2^26 pixels, nor shrinks below a thousandth of a pixel.
struct ScaleBounds
{
    double min = 0, max = 0;
};
ScaleBounds scaleBoundsFor(const PostViewTransform &v);
double clampScale(double s, const PostViewTransform &v);

// An integer pixel value (origin or screen coordinate) kept inside +-2^30.
int clampPixel(double p);

// Model point under a client point, and back (rounded as the drawing rounds).
WorldPoint screenToWorld(double sx, double sy, const PostViewTransform &v);

// Fits the model extents `e` into the client size held in `v`, the rectangle inset by 8 pixels,
// moved right by `leftMargin` and narrowed by half of it on each side. A model without extent
// (one point) gets scale 1 and sits in the middle.
void fitToClient(PostViewTransform &v, const Extents &e, int leftMargin = 0);

// New scale `s` (clamped) with the model point under client point (x, y) moved to the client
// centre.
void ZoomAbout(PostViewTransform &v, int x, int y, double s);
// Zoom so that the client rectangle [left, right) x [top, bottom) fills the client area: its
// larger relative extent in full, its centre at the client centre. An empty rectangle zooms in
// one step about its corner.
void zoomToRect(PostViewTransform &v, ScreenRect r);

// Ring of the last ten views; going back returns them newest first.
class ZoomHistory
{
public:
    static constexpr int kSize = 10;
    void push(const PostViewTransform &v);
    bool canBack() const { return m_current != m_start; }
    // The previous view; the caller checks canBack first.
    PostViewTransform back();
    void clear() { m_current = m_start = 0; }

private:
    std::array<PostViewTransform, kSize> m_ring{};
    int m_current = 0, m_start = 0;
};

// Scroll bars in 32-pixel units derived from where the model lies on the screen.
struct ScrollState
{
    int hPos = 0, vPos = 0, hMax = 0, vMax = 0;
};
ScrollState scrollStateFor(const PostViewTransform &v);

enum class ScrollRequest { LineBack, LineForward, PageBack, PageForward, Thumb, Start, End, Other };
// Units one request moves (horizontal or vertical), `thumb` being the dragged position.
int scrollDelta(const ScrollState &s, bool horizontal, ScrollRequest r, int thumb,
                const PostViewTransform &v);
// Applies a move of `units`: position and origin change; returns the pixels the picture moves
// (to the right or downwards).
int applyScroll(ScrollState &s, PostViewTransform &v, bool horizontal, int units);

// The overview's miniature of the active window: the union of the model and the window's visible
// area fitted into the overview's client area less 15 pixels on every side, and the frame of the
// visible area in overview pixels.
struct OverviewLayout
{
    PostViewTransform miniature;            // maps the model into the overview
    ScreenRect frame;                       // the active window's client area in overview pixels
    double unionWidth = 0, unionHeight = 0; // in the active window's pixels
    double factor = 1;                      // overview pixels per active-window pixel
};
OverviewLayout computeOverview(const PostViewTransform &active, const Extents &model,
                               bool hasElements, int overviewWidth, int overviewHeight);
// Origin of the active window that puts the model point under overview point (x, y) at the
// window's top-left corner, at the window's unchanged scale.
void originForOverviewCorner(const OverviewLayout &o, const PostViewTransform &active, int x, int y,
                             int &originX, int &originY);

} // namespace kx::post
