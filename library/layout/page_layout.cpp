/*
 * Turns mouse positions and commands into changes of a paged layout. The free functions convert
 * between pixels and layout units, snap points and work out rectangles without keeping state;
 * PageLayout applies such results to the object m_currentObject points at. That pointer owns
 * nothing: the page's list owns the objects, front object first, so the commands look the object
 * up in the page on show, and the pointer is cleared before its object is destroyed. Legends are
 * put right only by a call of keepLegendsInStep, which no editing method here makes.
 */
#include "library/layout/page_layout.h"

#include <algorithm>
#include <cmath>

namespace kx::layout {

// A size of 0 or less becomes 1 mm. gridLines relies on this to advance and so to end, and
// snapAxis to have a step it can divide by.
int clampGridMm(int mm)
{
    return std::clamp(mm, kMinGridMm, kMaxGridMm);
}

int clampZoom(int percent)
{
    return std::clamp(percent, kMinZoom, kMaxZoom);
}

std::vector<std::int32_t> gridLines(std::int32_t extent, int gridMm)
{
    const int mm = clampGridMm(gridMm);
    std::vector<std::int32_t> lines;
    for (std::int64_t i = 0;; ++i) {
        // Each line is worked out from its index, not by adding a rounded step, so rounding errors
        // do not add up: 10 mm gives 33, 67, 100, 133 and not 33, 66, 99, 132.
        const auto x = static_cast<std::int64_t>(double(i) * mm * kUnitsPerMm + 0.5);
        if (x > extent)
            break;
        lines.push_back(static_cast<std::int32_t>(x));
    }
    return lines;
}

namespace {

// Counts grid steps in whole units, then places the result at the rounded exact multiple, so that
// a snapped point falls on a line gridLines gives. With 10 mm the step is 33: 49 / 33 is 1.48, so
// k is 1 and the result 33; 51 / 33 is 1.55, so k is 2 and the result 67.
std::int32_t snapAxis(std::int32_t v, int gridMm)
{
    const int mm = clampGridMm(gridMm);
    const double step = std::trunc(mm * kUnitsPerMm + 0.5);
    // trunc cuts towards zero, so the half takes the sign of the value; that makes negative
    // positions round as mirror images of positive ones.
    const double k = std::trunc(v / step + (v < 0 ? -0.5 : 0.5));
    return static_cast<std::int32_t>(std::trunc(k * mm * kUnitsPerMm + (k < 0 ? -0.5 : 0.5)));
}

} // namespace

LayoutPoint snapToGrid(LayoutPoint p, const GridSettings &grid)
{
    if (!grid.snap)
        return p;
    return {snapAxis(p.x, grid.widthMm), snapAxis(p.y, grid.heightMm)};
}

int LayoutMapping::toPixelsX(std::int32_t x) const
{
    // The origin is added after rounding, so a change of origin shifts every converted point by
    // the same whole number of pixels.
    return originX + static_cast<int>(std::lround(x * pixelsPerUnit()));
}

int LayoutMapping::toPixelsY(std::int32_t y) const
{
    return originY + static_cast<int>(std::lround(y * pixelsPerUnit()));
}

int LayoutMapping::lengthToPixels(std::int32_t units) const
{
    return static_cast<int>(std::lround(units * pixelsPerUnit()));
}

// The inverse of toPixelsX and toPixelsY up to rounding: below one pixel per unit, several units
// share a pixel and come back as one value. It divides by the scale, so neither the zoom nor the
// pixels per inch may be 0.
LayoutPoint LayoutMapping::toLayout(int px, int py) const
{
    return {static_cast<std::int32_t>(std::lround((px - originX) / pixelsPerUnit())),
            static_cast<std::int32_t>(std::lround((py - originY) / pixelsPerUnit()))};
}

std::int32_t LayoutMapping::lengthToLayout(int pixels) const
{
    return static_cast<std::int32_t>(std::lround(pixels / pixelsPerUnit()));
}

// Handles run clockwise from the middle of the top edge: odd ones are edges, even ones corners, so
// a corner handle passes two of these tests. Any other number leaves the rectangle as it was.
LayoutRect grabbedEdgesAt(LayoutRect r, int handle, LayoutPoint p)
{
    if (handle == 8 || handle == 1 || handle == 2)
        r.top = p.y;
    if (handle == 2 || handle == 3 || handle == 4)
        r.right = p.x;
    if (handle == 4 || handle == 5 || handle == 6)
        r.bottom = p.y;
    if (handle == 6 || handle == 7 || handle == 8)
        r.left = p.x;
    return r;
}

// Works on the tracking rectangle only; the object is read, not changed. Edges may cross during
// the drag, giving a right below the left; moveCurrent normalizes the rectangle before it reaches
// the object.
LayoutRect resizeTrack(const PageObject &object, LayoutRect t, int handle, LayoutPoint last,
                       LayoutPoint p)
{
    // Edge handles move by the mouse's step, which keeps the distance between mouse and edge from
    // the moment of grabbing. Corner handles below jump to the point itself.
    const std::int32_t dx = p.x - last.x, dy = p.y - last.y;
    switch (handle) {
    case 1:
        t.top += dy;
        break;
    case 2:
        t.top = p.y, t.right = p.x;
        break;
    case 3:
        t.right += dx;
        break;
    case 4:
        t.bottom = p.y, t.right = p.x;
        break;
    case 5:
        t.bottom += dy;
        break;
    case 6:
        t.bottom = p.y, t.left = p.x;
        break;
    case 7:
        t.left += dx;
        break;
    case 8:
        t.top = p.y, t.left = p.x;
        break;
    default:
        return t;
    }
    const bool corner = handle % 2 == 0;
    // The aspect comes from the object's own rectangle and not from the track, so the integer
    // divisions of successive mouse moves do not make it drift.
    const std::int64_t ow = object.rect.width(), oh = object.rect.height();
    // An object of no width or height has no aspect to keep.
    if (!corner || !object.has(kindbit::Aspect) || ow == 0 || oh == 0)
        return t;
    const std::int64_t w = t.width(), h = t.height();
    // Two candidates of the right aspect: the tracked width with its height h1, and the tracked
    // height with its width w2. The products are formed in 64 bits so that large extents do not
    // overflow.
    const std::int64_t h1 = w * oh / ow, w2 = h * ow / oh;
    // The candidate with the larger sum of sides wins. For a 100 x 50 object tracked at 200 x 60
    // these are 200 x 100 and 120 x 60, so the width leads; at 110 x 150 they are 110 x 55 and 300
    // x 150, so the height leads.
    const bool byWidth = w + h1 > w2 + h;
    const auto W = static_cast<std::int32_t>(byWidth ? w : w2);
    const auto H = static_cast<std::int32_t>(byWidth ? h1 : h);
    // The corner opposite the grabbed one stays fixed, so each case sets only the two edges that
    // meet at the handle.
    switch (handle) {
    case 2:
        t.right = t.left + W, t.top = t.bottom - H;
        break;
    case 4:
        t.right = t.left + W, t.bottom = t.top + H;
        break;
    case 6:
        t.left = t.right - W, t.bottom = t.top + H;
        break;
    case 8:
        t.left = t.right - W, t.top = t.bottom - H;
        break;
    }
    return t;
}

// Showing a page drops the selection, even when it is the page already on show, because the other
// methods look for the current object only on that page. It does not mark the layout modified.
bool PageLayout::goToPage(int n)
{
    if (n < 1 || n > pageCount())
        return false;
    setCurrent(nullptr);
    m_current = n - 1;
    return true;
}

bool PageLayout::addPage()
{
    if (pageCount() >= kMaxPages)
        return false;
    m_set.pages.emplace_back();
    setModified();
    return goToPage(pageCount());
}

bool PageLayout::deletePage()
{
    if (pageCount() < 2)
        return false;
    // Must come before the erase: setCurrent writes to the object it deselects, and the erase
    // destroys that object with its page.
    setCurrent(nullptr);
    m_set.pages.erase(m_set.pages.begin() + m_current);
    // The next page moves up into the freed index. After deleting the last page the index would be
    // one too high, so the page before it is shown.
    m_current = std::min(m_current, pageCount() - 1);
    setModified();
    return true;
}

void PageLayout::setCurrent(PageObject *object)
{
    // The old object is deselected before the new one is selected, so passing the object that is
    // already current leaves it selected.
    if (m_currentObject)
        m_currentObject->selected = false;
    m_currentObject = object;
    if (object)
        object->selected = true;
}

PageObject *PageLayout::selectAt(LayoutPoint p)
{
    std::vector<PageObject *> hits;
    for (const auto &o : page())
        if (o->rect.contains(p))
            hits.push_back(o.get());
    if (hits.empty()) {
        setCurrent(nullptr);
        return nullptr;
    }
    // With no current object under the point, or with the current one the rearmost hit, the search
    // has no successor to offer and the choice falls to the front.
    auto it = std::find(hits.begin(), hits.end(), m_currentObject);
    PageObject *chosen = (it != hits.end() && it + 1 != hits.end()) ? *(it + 1) : hits.front();
    setCurrent(chosen);
    return chosen;
}

PageObject *PageLayout::add(std::unique_ptr<PageObject> object, bool atFront)
{
    // Taken before the move empties the unique_ptr. The object must not be null, as selectAt and
    // the other loops dereference every entry of the page.
    PageObject *raw = object.get();
    Page &p = page();
    p.insert(atFront ? p.begin() : p.end(), std::move(object));
    setCurrent(raw);
    setModified();
    return raw;
}

void PageLayout::removeCurrent()
{
    if (!m_currentObject)
        return;
    Page &p = page();
    auto it = std::find_if(p.begin(), p.end(), [&](auto &o) { return o.get() == m_currentObject; });
    // Cleared after the search, which compares with it, and before the erase, so that no later
    // setCurrent writes to a destroyed object.
    m_currentObject = nullptr;
    if (it != p.end())
        p.erase(it);
    setModified();
}

void PageLayout::toFront()
{
    Page &p = page();
    auto it = std::find_if(p.begin(), p.end(), [&](auto &o) { return o.get() == m_currentObject; });
    if (it == p.end())
        return;
    // Rotating moves the object to the front and the ones before it back by one, keeping their
    // order among themselves. With no current object the search above ends at the end, as no entry
    // is null.
    std::rotate(p.begin(), it, it + 1);
    setModified();
}

void PageLayout::toBack()
{
    Page &p = page();
    auto it = std::find_if(p.begin(), p.end(), [&](auto &o) { return o.get() == m_currentObject; });
    if (it == p.end())
        return;
    std::rotate(it, it + 1, p.end());
    setModified();
}

void PageLayout::moveCurrent(MoveCode code, const LayoutRect &to)
{
    if (!m_currentObject)
        return;
    m_currentObject->move(code, to.normalized());
    setModified();
}

void PageLayout::toggleFlag(std::uint16_t flag)
{
    if (!m_currentObject)
        return;
    if (flag == objflag::Fill && m_currentObject->hasPicture())
        return;
    m_currentObject->flags ^= flag;
    setModified();
}

int PageLayout::freezePage(const std::function<Bytes(const PageObject &)> &record)
{
    int frozen = 0;
    for (const auto &o : page()) {
        if (!o->canFreeze())
            continue;
        // An empty result means nothing was recorded: the picture stays live, is not counted and
        // can be frozen by a later call.
        Bytes bytes = record(*o);
        if (bytes.empty())
            continue;
        o->freeze(std::move(bytes));
        ++frozen;
    }
    // A frozen picture is saved differently from a live one.
    if (frozen)
        setModified();
    return frozen;
}

LayoutRect keptOnPage(const LayoutRect &r, PrintableSize printable)
{
    if (printable.width <= 0 || printable.height <= 0)
        return r;
    const auto shift = [](std::int32_t low, std::int32_t high, std::int32_t extent) {
        // The low edge takes precedence, so something too large shows its top or left part. With
        // an extent of 600, -30..10 moves by 30 to 0..40, and 660..700 moves by -100 to 560..600.
        if (low < 0 || high - low > extent)
            return -low;
        return high > extent ? extent - high : 0;
    };
    return r.moved(shift(r.left, r.right, printable.width),
                   shift(r.top, r.bottom, printable.height));
}

namespace {

bool overlaps(const LayoutRect &a, const LayoutRect &b)
{
    // Strict comparisons: rectangles that only share an edge do not overlap. Legends rely on this,
    // as they are placed edge to edge with their picture.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// True when `r` lies over an object of `page` other than `self`.
bool overAnother(const Page &page, const PageObject *self, const LayoutRect &r)
{
    return std::any_of(page.begin(), page.end(),
                       [&](const auto &o) { return o.get() != self && overlaps(r, o->rect); });
}

// The area `a` and `b` have in common.
std::int64_t overlapArea(const LayoutRect &a, const LayoutRect &b)
{
    const std::int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const std::int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Both sides are tested because two negative ones would multiply to a positive area.
    return w > 0 && h > 0 ? w * h : 0;
}

// Where the legend `self` (none while it is being made) of `size` stands by `picture`, its top
// level with the picture's: left of it where that place is on the page and over no other object
// (a legend over a neighbouring picture printed its labels over that picture's colours), else
// right of it. With room on neither side it stays beside the picture on the side where, moved
// inside the page edge, it hides the least of the picture (the left on a tie): a legend laid over
// the picture's corner hid the very results it explains. Always on the page.
LayoutRect legendPlace(const Page &page, const PageObject *self, const PictureObject &picture,
                       const LayoutRect &size, PrintableSize printable)
{
    const LayoutRect &p = picture.rect;
    // Subtracting the edges of `size` cancels its position, so only its width and height matter.
    const LayoutRect beside[] = {size.moved(p.left - size.right, p.top - size.top),
                                 size.moved(p.right - size.left, p.top - size.top)};
    for (const LayoutRect &at : beside) {
        const LayoutRect kept = keptOnPage(at, printable);
        // Only kept from running off the top or the foot: moved sideways it is no longer beside.
        if (kept.left == at.left && !overAnother(page, self, kept))
            return kept;
    }
    const LayoutRect left = keptOnPage(beside[0], printable);
    const LayoutRect right = keptOnPage(beside[1], printable);
    // The strict comparison gives the tie to the left. For a picture at 10..580 on a page 600
    // wide, a 40 x 90 legend hides 30 x 90 at the left but 20 x 90 at the right, so it goes right.
    return overlapArea(right, p) < overlapArea(left, p) ? right : left;
}

} // namespace

void PageLayout::keepLegendsInStep(const std::vector<int> &windows,
                                   const std::function<LayoutRect(int window)> &legendRect,
                                   PictureForm form, PrintableSize printable)
{
    for (int window : windows) {
        PictureObject *firstPicture = nullptr;
        PageObject *legend = nullptr;
        // The page is searched from the front, so the frontmost picture and the frontmost legend
        // of the window count; further legends of the same window are left alone.
        for (const auto &o : page()) {
            auto *p = dynamic_cast<PictureObject *>(o.get());
            if (!p || p->form != form || p->windowIndex != window)
                continue;
            if (p->legend && !legend)
                legend = p;
            else if (!p->legend && !firstPicture)
                firstPicture = p;
        }
        if (firstPicture && !legend) {
            const LayoutRect r = legendRect(window).normalized();
            auto made = std::make_unique<PictureObject>(form);
            made->windowIndex = window;
            made->legend = true;
            made->rect = legendPlace(page(), nullptr, *firstPicture, r, printable);
            made->view = firstPicture->view;
            add(std::move(made), true);
        } else if (legend && firstPicture) {
            // Off the page it comes back; over another object it goes to its place again.
            LayoutRect kept = keptOnPage(legend->rect, printable);
            // The legend's own picture counts as another object here. A legend that has to lie
            // over it is therefore placed anew on each call, with the same result, and so does not
            // mark the layout modified again.
            if (overAnother(page(), legend, kept))
                kept = legendPlace(page(), legend, *firstPicture, kept.moved(-kept.left, -kept.top),
                                   printable);
            if (!(kept == legend->rect)) {
                legend->rect = kept;
                setModified();
            }
        } else if (legend && !firstPicture) {
            // removeCurrent works on the current object only, so the legend is made current for a
            // moment and the former selection put back. If the legend itself was current, nothing
            // is selected afterwards, since its pointer would dangle.
            PageObject *keep = m_currentObject == legend ? nullptr : m_currentObject;
            setCurrent(legend);
            removeCurrent();
            setCurrent(keep);
        }
    }
}

Bytes PageLayout::copyCurrent() const
{
    if (!m_currentObject)
        return {};
    return writeObjectEntry(*m_currentObject);
}

bool PageLayout::cutCurrent(const std::function<bool(const Bytes &)> &put)
{
    if (!m_currentObject)
        return false;
    // The copy is handed over before the object is removed, so a refused copy loses nothing.
    // Without a current object `put` is not called.
    if (!put(copyCurrent()))
        return false;
    removeCurrent();
    return true;
}

namespace {

// The object of a clipboard entry as it is pasted: a copy, so a picture is live whatever the
// copied one was. None when the bytes are no object.
std::unique_ptr<PageObject> pastedObject(const Bytes &entry, PrintableSize printable,
                                         PictureForm form)
{
    std::unique_ptr<PageObject> object;
    try {
        object = readObjectEntry(entry, printable, form);
    } catch (const FormatError &) {
        return nullptr;
    }
    return object ? object->copy() : nullptr;
}

// A pasted object at `to`: a picture's drawing follows its rectangle as the gesture of `code`
// moves it.
void placeAt(PageObject &object, const LayoutRect &to, MoveCode code)
{
    if (object.has(kindbit::Picture))
        object.move(code, to);
    else
        object.rect = to;
}

} // namespace

PageObject *PageLayout::paste(const Bytes &entry, LayoutPoint at, PrintableSize printable,
                              PictureForm form)
{
    std::unique_ptr<PageObject> object = pastedObject(entry, printable, form);
    if (!object)
        return nullptr;
    // A copy and not a reference, since placing the object changes its rectangle.
    const LayoutRect r = object->rect;
    placeAt(*object, r.moved(at.x - r.left, at.y - r.top), MoveCode::Moved);
    return add(std::move(object), true);
}

PageObject *PageLayout::pasteInto(const Bytes &entry, const LayoutRect &frame,
                                  PrintableSize printable, PictureForm form)
{
    std::unique_ptr<PageObject> object = pastedObject(entry, printable, form);
    if (!object)
        return nullptr;
    // The frame comes from a drag that may have run up or to the left, so its edges are put in
    // order first.
    placeAt(*object, frame.normalized(), MoveCode::CornerResize);
    return add(std::move(object), true);
}

} // namespace kx::layout
