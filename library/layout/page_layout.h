#pragma once
// The layout being edited: its pages, the page on show, the current object, and the editing
// rules the window's gestures and commands call (selection cycling, moving, resizing with the
// aspect kept, trimming, order, cut/copy/paste, pages). Also the grid and the mapping between
// layout units and window pixels. Every change that alters what would be saved marks the
// layout modified; the window tells its program when it is left.

#include "library/layout/page_document.h"

#include <functional>

namespace kx::layout {

// Grid sizes in millimetres are kept within these bounds wherever they come from.
inline constexpr int kMinGridMm = 1;
inline constexpr int kMaxGridMm = 1000;
int clampGridMm(int mm);
// Zoom in percent, as the zoom combo may give it.
inline constexpr int kMinZoom = 10;
inline constexpr int kMaxZoom = 200;
int clampZoom(int percent);

struct GridSettings
{
    int widthMm = 10;
    int heightMm = 10;
    bool show = false;
    bool snap = false;
};

// Grid line offsets from the printable corner up to `extent` units, each rounded from its exact
// multiple of the grid size.
std::vector<std::int32_t> gridLines(std::int32_t extent, int gridMm);
// The point on the nearest grid crossing (unchanged while snapping is off).
LayoutPoint snapToGrid(LayoutPoint p, const GridSettings &grid);

// Layout units and window pixels at a zoom, for a screen of nominal 96 pixels per inch (what a
// screen's own millimetres say varies with the monitor and means nothing under a virtual one).
struct LayoutMapping
{
    int zoom = 100;
    double pixelsPerInch = 96.0;
    int originX = 0, originY = 0; // window pixels of layout (0, 0)

    double pixelsPerUnit() const { return 0.3 / 25.4 * pixelsPerInch * zoom / 100.0; }
    int toPixelsX(std::int32_t x) const;
    int toPixelsY(std::int32_t y) const;
    int lengthToPixels(std::int32_t units) const;
    LayoutPoint toLayout(int px, int py) const;
    std::int32_t lengthToLayout(int pixels) const;
};

// `r` moved (not resized) the least that puts it inside `printable`; where it is larger, its
// top-left corner at the printable corner. Unchanged while the size is not known.
LayoutRect keptOnPage(const LayoutRect &r, PrintableSize printable);

// `r` with the edges of `handle` (1..8) at `p`: where a resize with snapping begins.
LayoutRect grabbedEdgesAt(LayoutRect r, int handle, LayoutPoint p);

// A tracking rectangle's next state during a resize with `handle` (1..8) when the mouse moved
// from `last` to `p`; `object` gives the aspect rule and its present size.
LayoutRect resizeTrack(const PageObject &object, LayoutRect track, int handle, LayoutPoint last,
                       LayoutPoint p);

class PageLayout
{
public:
    PageLayout() = default;
    explicit PageLayout(PageSet set) : m_set(std::move(set)) {}

    const PageSet &pages() const { return m_set; }
    PageSet &pages() { return m_set; }
    int pageCount() const { return static_cast<int>(m_set.pages.size()); }
    int currentPage() const { return m_current + 1; } // 1-based
    Page &page() { return m_set.pages[m_current]; }
    const Page &page() const { return m_set.pages[m_current]; }

    // Shows page n (1-based); false when there is no such page.
    bool goToPage(int n);
    // Appends an empty page and shows it; false at the page limit.
    bool addPage();
    // Deletes the page on show with its objects; false (nothing done) when it is the only one.
    bool deletePage();

    PageObject *current() const { return m_currentObject; }
    void setCurrent(PageObject *object);
    // The objects under p from the front: a click on a stack selects the next one behind the
    // current object, then starts again at the front. None under p: no current object.
    PageObject *selectAt(LayoutPoint p);
    // Adds an object to the page on show (at the front or the back) and makes it current.
    PageObject *add(std::unique_ptr<PageObject> object, bool atFront = true);
    void removeCurrent();
    void toFront();
    void toBack();
    void moveCurrent(MoveCode code, const LayoutRect &to);
    // Toggles the fill or frame flag of the current object (fill only without a stored picture).
    void toggleFlag(std::uint16_t flag);

    // Freezes every live picture of the page on show with what `record` draws of it.
    int freezePage(const std::function<Bytes(const PageObject &)> &record);

    // The current object in its clipboard form (empty without one).
    Bytes copyCurrent() const;
    // Cut: the object goes only when `put` took its copy.
    bool cutCurrent(const std::function<bool(const Bytes &)> &put);
    // Pastes an object from its clipboard form, its top-left corner at `at`; none when the
    // bytes are no object.
    PageObject *paste(const Bytes &entry, LayoutPoint at, PrintableSize printable = {},
                      PictureForm form = PictureForm::Model);
    // Pastes it into `frame` (a drag of the paste tool): a picture's drawing follows as at a
    // corner resize, its centre at the frame's centre, scaled with the width.
    PageObject *pasteInto(const Bytes &entry, const LayoutRect &frame, PrintableSize printable = {},
                          PictureForm form = PictureForm::Model);

    // Legends follow the pictures of the windows that have one: a window with pictures on the
    // page but no legend gets one (the size `legendRect` gives, at the front, current); a legend
    // without pictures goes. Only pictures of `form`. A legend stands by the window's first
    // picture, tops level: left of it where that is on the page and over no other object, else
    // right of it, else inside its frame at the left. A legend moved off the page comes back,
    // and one over another object goes to its place again (no page limit while the printable
    // size is not known).
    void keepLegendsInStep(const std::vector<int> &windows,
                           const std::function<LayoutRect(int window)> &legendRect,
                           PictureForm form, PrintableSize printable = {});

    bool modified() const { return m_modified; }
    void setModified() { m_modified = true; }
    void clearModified() { m_modified = false; }

private:
    PageSet m_set;
    int m_current = 0;
    PageObject *m_currentObject = nullptr;
    bool m_modified = false;
};

} // namespace kx::layout
