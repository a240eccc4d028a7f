#include "pre/core/loads/label_places.h"

#include "library/view/polygon_contains.h"
#include "library/view/view.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kx::pre::drawing {

namespace {

using view::LabelBox;

constexpr double kPi = 3.14159265358979323846;
// Directions probed around a value point for the side free of regions, and how far out.
constexpr int kProbes = 16;
constexpr double kProbeRadius = 12.0;
// The furthest a label stands from its point, three arrow lengths: further out a reader no longer
// sees whose it is.
constexpr double kReach = 3 * (kArrowLength + kArrowHead);

enum class Way { Up, Down, Left, Right };

DeviceF direction(Way w)
{
    switch (w) {
    case Way::Up:
        return {0.0, -1.0};
    case Way::Down:
        return {0.0, 1.0};
    case Way::Left:
        return {-1.0, 0.0};
    case Way::Right:
        break;
    }
    return {1.0, 0.0};
}

bool vertical(Way w)
{
    return w == Way::Up || w == Way::Down;
}

LabelBox inflated(const LabelBox &b, int g)
{
    return {b.left - g, b.top - g, b.right + g, b.bottom + g};
}

// The box moved (not resized) into the bounds; one larger than them keeps its left or top edge.
LabelBox keptInside(LabelBox box, const LabelBox &bounds)
{
    const auto shift = [](int &lo, int &hi, int min, int max) {
        int d = hi > max ? max - hi : 0;
        if (lo + d < min)
            d = min - lo;
        lo += d;
        hi += d;
    };
    shift(box.left, box.right, bounds.left, bounds.right);
    shift(box.top, box.bottom, bounds.top, bounds.bottom);
    return box;
}

// The part [t0, t1] of the segment a + t (b - a), t in [0, 1], with coordinate `axis` (0 x,
// 1 y) in [lo, hi]; false when none.
bool clipTo(DeviceF a, DeviceF b, int axis, double lo, double hi, double &t0, double &t1)
{
    const double ca = axis == 0 ? a.x : a.y, cb = axis == 0 ? b.x : b.y;
    t0 = 0.0;
    t1 = 1.0;
    const double d = cb - ca;
    if (d == 0.0)
        return ca >= lo && ca <= hi;
    const double u = (lo - ca) / d, v = (hi - ca) / d;
    t0 = std::max(0.0, std::min(u, v));
    t1 = std::min(1.0, std::max(u, v));
    return t0 <= t1;
}

DeviceF along(DeviceF a, DeviceF b, double t)
{
    return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}

struct Region
{
    const std::vector<DeviceF> *outline;
    double left, top, right, bottom;

    // Even-odd, as the fill is drawn.
    bool holds(DeviceF p) const
    {
        if (p.x < left || p.x > right || p.y < top || p.y > bottom)
            return false;
        return view::polygonContains(*outline, p);
    }

    // Whether the box's inside shares any point with the fill: an outline edge runs through it,
    // or it lies within the fill.
    bool covers(const LabelBox &b) const
    {
        if (b.left >= right || b.right <= left || b.top >= bottom || b.bottom <= top)
            return false;
        const std::vector<DeviceF> &o = *outline;
        for (std::size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
            double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
            if (!clipTo(o[j], o[i], 0, b.left, b.right, x0, x1) ||
                !clipTo(o[j], o[i], 1, b.top, b.bottom, y0, y1))
                continue;
            const double t0 = std::max(x0, y0), t1 = std::min(x1, y1);
            // The middle of the part inside: strictly inside unless the edge only touches.
            const DeviceF m = along(o[j], o[i], (t0 + t1) / 2);
            if (t0 <= t1 && m.x > b.left && m.x < b.right && m.y > b.top && m.y < b.bottom)
                return true;
        }
        return holds({(b.left + b.right) / 2.0, (b.top + b.bottom) / 2.0});
    }

    // The furthest the fill reaches the way `w` goes within the box's span across it.
    std::optional<double> reach(const LabelBox &b, Way w) const
    {
        const int axis = vertical(w) ? 0 : 1;
        const double lo = axis == 0 ? b.left : b.top, hi = axis == 0 ? b.right : b.bottom;
        const bool least = w == Way::Up || w == Way::Left;
        std::optional<double> out;
        const std::vector<DeviceF> &o = *outline;
        for (std::size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
            double t0 = 0, t1 = 0;
            if (!clipTo(o[j], o[i], axis, lo, hi, t0, t1))
                continue;
            for (const double t : {t0, t1}) {
                const DeviceF p = along(o[j], o[i], t);
                const double c = axis == 0 ? p.y : p.x;
                out = !out ? c : least ? std::min(*out, c) : std::max(*out, c);
            }
        }
        return out;
    }
};

// The pixels an arrow's outline inks (the 1-pixel pen on its corners), as a box.
LabelBox inkBox(const std::vector<DeviceF> &outline)
{
    double x0 = outline.front().x, x1 = x0, y0 = outline.front().y, y1 = y0;
    for (const DeviceF &pt : outline) {
        x0 = std::min(x0, pt.x);
        x1 = std::max(x1, pt.x);
        y0 = std::min(y0, pt.y);
        y1 = std::max(y1, pt.y);
    }
    return {int(std::floor(x0)) - 1, int(std::floor(y0)) - 1, int(std::floor(x1)) + 2,
            int(std::floor(y1)) + 2};
}

// The drawn arrows and point-load squares.
std::vector<LabelBox> loadMarks(const LoadDrawing &l, int half)
{
    std::vector<LabelBox> marks;
    for (const auto *arrows : {&l.normal, &l.shear, &l.point})
        for (const Arrow &a : *arrows)
            if (const std::vector<DeviceF> outline = arrowOutline(a); !outline.empty())
                marks.push_back(inkBox(outline));
    for (const DeviceF &s : l.squares)
        marks.push_back({int(std::floor(s.x)) - half, int(std::floor(s.y)) - half,
                         int(std::floor(s.x)) + half + 1, int(std::floor(s.y)) + half + 1});
    return marks;
}

// What a label keeps off besides the other labels. Once it may cross the arrows it keeps no
// blank beside the regions either: a label just above a crest reads as its own.
struct Keep
{
    bool marks;
    bool regions;
};

// What a box meets first: a region, or a box of the marks or labels.
struct Hit
{
    const Region *region = nullptr;
    const LabelBox *box = nullptr;
};

class Placer
{
public:
    Placer(const LoadDrawing &l, const LabelLayout &layout)
        : m_layout(layout), m_marks(loadMarks(l, layout.squareHalf))
    {
        for (const std::vector<DeviceF> &o : l.regions) {
            if (o.size() < 3)
                continue;
            Region r{&o, o.front().x, o.front().y, o.front().x, o.front().y};
            for (const DeviceF &p : o) {
                r.left = std::min(r.left, p.x);
                r.top = std::min(r.top, p.y);
                r.right = std::max(r.right, p.x);
                r.bottom = std::max(r.bottom, p.y);
            }
            m_regions.push_back(r);
        }
    }

    std::optional<LabelBox> place(const Label &lab, int width)
    {
        const LabelBox &b = m_layout.bounds;
        if (!(lab.p.x >= b.left && lab.p.x < b.right && lab.p.y >= b.top && lab.p.y < b.bottom))
            return std::nullopt;
        const int height = m_layout.lineStep * int(lab.lines.size());
        const int left = view::toPixel(lab.p.x - width / 2.0);
        const int top = view::toPixel(lab.p.y) - kLabelLift - height;
        const LabelBox start = keptInside({left, top, left + width, top + height}, b);
        const DeviceF away = awayFrom(lab.p);
        // Clear of everything where it can be; in a picture with no room off the arrows it may
        // cross one (as at its plain place), and only else stand on a region's fill; where no
        // place is clear even of the labels, it stays where the plain rule puts it: overprinted
        // rather than lost.
        LabelBox box = start;
        for (const Keep keep : {Keep{true, true}, Keep{false, true}, Keep{false, false}})
            if (const std::optional<LabelBox> clear = nearestClear(start, lab.p, away, keep)) {
                box = *clear;
                break;
            }
        m_labels.push_back(box);
        return box;
    }

private:
    // The direction from `p` in which the regions' fill lies least: the mean of the probed
    // directions that leave it; up where every direction or none does.
    DeviceF awayFrom(DeviceF p) const
    {
        double sx = 0.0, sy = 0.0;
        int free = 0;
        for (int i = 0; i < kProbes; ++i) {
            const double a = (i + 0.5) * 2.0 * kPi / kProbes;
            const DeviceF d{std::cos(a), std::sin(a)};
            const DeviceF q{p.x + kProbeRadius * d.x, p.y + kProbeRadius * d.y};
            if (std::none_of(m_regions.begin(), m_regions.end(),
                             [q](const Region &r) { return r.holds(q); })) {
                sx += d.x;
                sy += d.y;
                ++free;
            }
        }
        const double len = std::hypot(sx, sy);
        if (free == 0 || free == kProbes || len < 1e-9)
            return {0.0, -1.0};
        return {sx / len, sy / len};
    }

    // Straight the way that leads away from the regions (up off a crest) when that way is clear
    // within the bounds and the reach of `p`; else the nearest such place across it, back, or
    // across from a place where a way stopped.
    std::optional<LabelBox> nearestClear(const LabelBox &start, DeviceF p, DeviceF away,
                                         Keep keep) const
    {
        const bool upright = std::abs(away.y) >= std::abs(away.x);
        const Way first =
            upright ? (away.y > 0 ? Way::Down : Way::Up) : (away.x > 0 ? Way::Right : Way::Left);
        const auto passes = [away](Way w) {
            const DeviceF d = direction(w);
            return d.x * away.x + d.y * away.y > 0.0;
        };
        const auto nearP = [p](const std::optional<LabelBox> &b) {
            const double dx = std::max({b->left - p.x, p.x - b->right, 0.0}),
                         dy = std::max({b->top - p.y, p.y - b->bottom, 0.0});
            return std::hypot(dx, dy) <= kReach;
        };
        std::vector<LabelBox> firstStops;
        if (const std::optional<LabelBox> b = moved(start, first, passes(first), keep, &firstStops);
            b && nearP(b))
            return b;
        std::optional<LabelBox> best;
        long bestDistance = 0;
        const auto consider = [&](const std::optional<LabelBox> &b) {
            const long dx = b ? b->left - start.left : 0, dy = b ? b->top - start.top : 0;
            if (b && nearP(b) && (!best || dx * dx + dy * dy < bestDistance)) {
                best = b;
                bestDistance = dx * dx + dy * dy;
            }
        };
        for (const Way w : {Way::Up, Way::Down, Way::Left, Way::Right}) {
            std::vector<LabelBox> stops;
            if (w == first)
                stops = std::move(firstStops);
            else
                consider(moved(start, w, passes(w), keep, &stops));
            // From each place a way stopped at (past the first), across it.
            for (std::size_t i = 1; i < stops.size(); ++i)
                for (const Way s : vertical(w) ? std::array{Way::Left, Way::Right}
                                               : std::array{Way::Up, Way::Down})
                    consider(moved(stops[i], s, passes(s), keep, nullptr));
        }
        return best;
    }

    // The box moved the way `w` past what it meets until clear; none when it leaves the bounds
    // or meets a region it may not pass. `onTheWay` receives the places it stopped at.
    std::optional<LabelBox> moved(LabelBox box, Way w, bool passRegions, Keep keep,
                                  std::vector<LabelBox> *onTheWay) const
    {
        const std::size_t limit = m_regions.size() + m_marks.size() + m_labels.size() + 1;
        for (std::size_t jumps = 0; jumps <= limit; ++jumps) {
            if (!inBounds(box))
                return std::nullopt;
            const Hit hit = firstHit(box, keep);
            if (!hit.region && !hit.box)
                return box;
            if (hit.region && !passRegions)
                return std::nullopt;
            if (onTheWay)
                onTheWay->push_back(box);
            const LabelBox before = box;
            box = hit.region ? pastRegion(box, *hit.region, w, keep) : pastBox(box, *hit.box, w);
            // Always on: a rounding that gave the same place would stop nothing.
            if (box == before)
                box = shifted(box, w, 1);
        }
        return std::nullopt;
    }

    Hit firstHit(const LabelBox &box, Keep keep) const
    {
        const LabelBox wide = inflated(box, regionGap(keep));
        for (const Region &r : m_regions)
            if (keep.regions && r.covers(wide))
                return {&r, nullptr};
        for (const LabelBox &l : m_labels)
            if (view::boxesMeet(box, l, m_layout.gap))
                return {nullptr, &l};
        if (keep.marks)
            for (const LabelBox &m : m_marks)
                if (view::boxesMeet(box, m, 0))
                    return {nullptr, &m};
        return {};
    }

    int regionGap(Keep keep) const { return keep.marks ? m_layout.gap : 0; }

    static LabelBox shifted(LabelBox b, Way w, int by)
    {
        const DeviceF d = direction(w);
        const int dx = int(d.x) * by, dy = int(d.y) * by;
        return {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy};
    }

    // The box moved along `w` until its trailing edge (the one facing back) lies at `edge`.
    static LabelBox withTrailingEdge(LabelBox b, Way w, int edge)
    {
        switch (w) {
        case Way::Up:
            return shifted(b, Way::Down, edge - b.bottom);
        case Way::Down:
            return shifted(b, Way::Down, edge - b.top);
        case Way::Left:
            return shifted(b, Way::Right, edge - b.right);
        case Way::Right:
            break;
        }
        return shifted(b, Way::Right, edge - b.left);
    }

    LabelBox pastBox(const LabelBox &b, const LabelBox &o, Way w) const
    {
        const int g = m_layout.gap;
        switch (w) {
        case Way::Up:
            return withTrailingEdge(b, w, o.top - g);
        case Way::Down:
            return withTrailingEdge(b, w, o.bottom + g);
        case Way::Left:
            return withTrailingEdge(b, w, o.left - g);
        case Way::Right:
            break;
        }
        return withTrailingEdge(b, w, o.right + g);
    }

    LabelBox pastRegion(const LabelBox &b, const Region &r, Way w, Keep keep) const
    {
        const int g = regionGap(keep);
        const std::optional<double> far = r.reach(inflated(b, g), w);
        if (!far)
            return shifted(b, w, 1);
        const bool least = w == Way::Up || w == Way::Left;
        return withTrailingEdge(b, w, least ? int(std::floor(*far)) - g : int(std::ceil(*far)) + g);
    }

    bool inBounds(const LabelBox &b) const
    {
        const LabelBox &o = m_layout.bounds;
        return b.left >= o.left && b.right <= o.right && b.top >= o.top && b.bottom <= o.bottom;
    }

    const LabelLayout &m_layout;
    std::vector<LabelBox> m_marks;
    std::vector<Region> m_regions;
    std::vector<LabelBox> m_labels; // placed so far
};

} // namespace

std::vector<std::optional<view::LabelBox>>
placeLoadLabels(const LoadDrawing &l, const std::vector<int> &widths, const LabelLayout &layout)
{
    Placer placer(l, layout);
    std::vector<std::optional<LabelBox>> out;
    out.reserve(l.labels.size());
    for (std::size_t i = 0; i < l.labels.size(); ++i)
        out.push_back(placer.place(l.labels[i], i < widths.size() ? widths[i] : 0));
    return out;
}

} // namespace kx::pre::drawing
