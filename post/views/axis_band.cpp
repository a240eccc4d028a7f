/*
 * Turns picked regions into one ordered run of elements and reduces the stresses at their Gauss
 * points to section forces along an axis. ComputeBand chooses a starting end, walks from region to
 * region through shared mid-side nodes, then integrates two sections in each quadrilateral and
 * extrapolates to both ends. The order of the elements matters, because the direction of travel
 * fixes which Gauss points count as left and so the sign of the moment. The remaining functions
 * take the finished samples and give their text, scale value and offset curve. Regions and
 * elements are 0-based here, while node numbers are 1-based with 0 for none.
 */
#include "post/views/axis_band.h"

#include "post/core/nodal_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kx::post {

namespace {

// Rows of the mid-side nodes by element type: quadrilaterals 4-7, triangles 3-5.
std::vector<int> midSideNodes(const PostModel &m, int e)
{
    std::vector<int> out;
    // An index outside the model gives an empty list, so callers comparing nodes simply find no
    // match.
    if (e < 0 || e >= int(m.elements.size()))
        return out;
    const bool quad = m.element(e).type == Quad8;
    for (int r = quad ? 4 : 3; r <= (quad ? 7 : 5); ++r)
        if (const int n = m.node(e, r))
            out.push_back(n);
    return out;
}

bool shareMidSideNode(const PostModel &m, int a, int b)
{
    // Elements that touch only at a corner do not match, since corner nodes are not in either
    // list.
    const std::vector<int> nb = midSideNodes(m, b);
    for (int n : midSideNodes(m, a))
        if (std::find(nb.begin(), nb.end(), n) != nb.end())
            return true;
    return false;
}

// 0-based first and last element of a region with a mapped mesh whose elements carry results.
std::optional<std::pair<int, int>> regionElements(const PostModel &m, int r)
{
    if (r < 0 || r >= int(m.regions.size()))
        return std::nullopt;
    const Region &g = m.regions[std::size_t(r)];
    // Elements past the continuum count are refused too, and the 1-based inclusive range 1 to 3
    // comes back as 0 to 2.
    const int limit = std::min(int(m.elements.size()), m.continuumCount);
    if (g.firstElement <= 0 || g.lastElement < g.firstElement || g.lastElement > limit)
        return std::nullopt;
    return std::pair{g.firstElement - 1, g.lastElement - 1};
}

// Rows {a1, a2, b1, b2, s1, s2} of a quadrilateral by its exit edge (mid-side row - 4): the
// Gauss-point pairs across the element nearer its entry (a) and its exit (b), a1 and b1 on the
// left of the direction of travel, and the two mid-side nodes whose midpoint is the centre.
// Gauss points are stored (-,-), (-,+), (+,-), (+,+) in (xi, eta).
constexpr int kExitRows[4][6] = {
    {3, 1, 2, 0, 5, 7}, {1, 0, 3, 2, 6, 4}, {0, 2, 1, 3, 7, 5}, {2, 3, 0, 1, 4, 6}};

// The row (4-7) of a mid-side node of quadrilateral `e` that is also one of element `other`'s
// (the last such row); -1 when none.
int sharedRow(const PostModel &m, int e, int other)
{
    const std::vector<int> nb = midSideNodes(m, other);
    int row = -1;
    for (int r = 4; r <= 7; ++r) {
        const int n = m.node(e, r);
        if (n && std::find(nb.begin(), nb.end(), n) != nb.end())
            row = r;
    }
    return row;
}

BandSample sectionSample(const Record &g1, const Record &g2, double theta)
{
    BandSample s;
    s.x = (g2[0] + g1[0]) / 2;
    s.y = (g2[1] + g1[1]) / 2;
    // The Gauss points lie 1/sqrt(3) of the half-width either side of the centre line.
    const double root3 = std::sqrt(3.0);
    // The pair stands t / sqrt(3) apart, so multiplying by sqrt(3) restores the full width t.
    const double t = root3 * std::hypot(g1[0] - g2[0], g1[1] - g2[1]);
    const double c = std::cos(theta), sn = std::sin(theta);
    double k[3], d[3];
    for (int i = 0; i < 3; ++i) {
        k[i] = (g2[std::size_t(2 + i)] + g1[std::size_t(2 + i)]) / 2;
        // Stretches the left point's deviation from the mean out to the left face, giving the
        // bending stress there.
        d[i] = root3 * (g1[std::size_t(2 + i)] - k[i]);
    }
    // Stress normal to the section, whose normal is the direction of travel theta. With t = 2.5, a
    // uniform -12 along the band gives an axial force of -30, and a face stress of 60 gives a
    // moment of 2.5 * 2.5 / 6 * 60 = 62.5.
    s.axial = t * (c * c * k[0] + sn * sn * k[1] + 2 * c * sn * k[2]);
    s.moment = t * t / 6 * (c * c * d[0] + sn * sn * d[1] + 2 * c * sn * d[2]);
    return s;
}

} // namespace

int CountBandNeighbours(const PostModel &m, int r)
{
    const auto range = regionElements(m, r);
    if (!range)
        return 0;
    const auto [first, last] = *range;
    int count = 0;
    for (int row = 4; row <= 7; ++row) {
        const int n = m.node(first, row);
        if (!n)
            continue;
        // Starts after the first element so that its own nodes are not counted.
        for (int e = first + 1; e <= last; ++e) {
            const std::vector<int> mids = midSideNodes(m, e);
            count += int(std::count(mids.begin(), mids.end(), n));
        }
    }
    return count;
}

BandStart FindBandStart(const PostModel &m, const std::vector<int> &picked)
{
    if (picked.empty())
        return {};
    if (picked.size() == 1)
        return {picked.front(), 1};
    // A free end shares no mid-side node with an end element of another picked region.
    auto freeEnd = [&](int region, int element) {
        for (int other : picked) {
            if (other == region)
                continue;
            const auto range = regionElements(m, other);
            if (range && (shareMidSideNode(m, element, range->first) ||
                          shareMidSideNode(m, element, range->second)))
                return false;
        }
        return true;
    };
    // The first free end in picked order wins, a region's first element being tried before its
    // last. Regions without a usable range are passed over.
    for (int r : picked) {
        const auto range = regionElements(m, r);
        if (!range)
            continue;
        if (freeEnd(r, range->first))
            return {r, 1};
        if (freeEnd(r, range->second))
            return {r, 2};
    }
    return {picked.front(), 0};
}

std::optional<std::vector<int>> OrderBandElements(const PostModel &m,
                                                  const std::vector<int> &picked, BandStart start)
{
    std::vector<int> out;
    std::vector<int> visited;
    int region = start.region;
    bool forward = start.direction == 1;
    while (region >= 0) {
        const auto range = regionElements(m, region);
        if (!range)
            break;
        // Tested before anything is appended, so a region is taken whole or the band is refused:
        // 60 elements followed by 60 more gives none.
        if (out.size() + std::size_t(range->second - range->first + 1) >
            std::size_t(kMaxBandElements))
            return std::nullopt;
        for (int i = 0; i <= range->second - range->first; ++i)
            out.push_back(forward ? range->first + i : range->second - i);
        // Each region is walked once, which ends the loop on a ring. Picked regions that never
        // meet the walked end are left out without an error.
        visited.push_back(region);
        region = -1;
        for (int r : picked) {
            if (std::find(visited.begin(), visited.end(), r) != visited.end())
                continue;
            const auto next = regionElements(m, r);
            if (!next)
                continue;
            if (shareMidSideNode(m, out.back(), next->first)) {
                region = r;
                forward = true;
                break;
            }
            if (shareMidSideNode(m, out.back(), next->second)) {
                region = r;
                forward = false;
                break;
            }
        }
    }
    return out;
}

std::optional<std::vector<BandSample>> ComputeBandSamples(const PostModel &m,
                                                          const std::vector<int> &elements)
{
    // Slot 0 is held for the starting end, which can be filled only once the first two samples
    // exist.
    std::vector<BandSample> out(1);
    const std::size_t n = elements.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int l = elements[i];
        if (l < 0 || l >= int(m.elements.size()) || m.element(l).type != Quad8 ||
            std::size_t(kGaussSlots * (l + 1)) > m.gauss.size())
            continue;
        int edge = 0; // a band of one element has nothing to give it a direction
        if (i + 1 < n) {
            // With no shared node the row is -1, which makes the edge -5 and is caught by the test
            // below.
            edge = sharedRow(m, l, elements[i + 1]) - 4;
        } else if (i > 0) {
            const int entry = sharedRow(m, l, elements[i - 1]);
            // Opposite sides are two rows apart, so the last element leaves across from where it
            // was entered: entry row 7 gives (3 + 2) % 4 = 1, which is row 5.
            edge = entry < 0 ? -1 : (entry - 4 + 2) % 4;
        }
        if (edge < 0)
            return std::nullopt;
        const int *row = kExitRows[edge];
        const Record *g = &m.gauss[std::size_t(kGaussSlots * l)];
        const int ms1 = m.node(l, row[4]), ms2 = m.node(l, row[5]);
        if (!ms1 || !ms2)
            return std::nullopt;
        const double mx = (double(m.x[std::size_t(ms1 - 1)]) + m.x[std::size_t(ms2 - 1)]) / 2;
        const double my = (double(m.y[std::size_t(ms1 - 1)]) + m.y[std::size_t(ms2 - 1)]) / 2;
        const Record &a1 = g[row[0]], &a2 = g[row[1]], &b1 = g[row[2]], &b2 = g[row[3]];
        const double ax = (a2[0] + a1[0]) / 2, ay = (a2[1] + a1[1]) / 2;
        const double bx = (b2[0] + b1[0]) / 2, by = (b2[1] + b1[1]) / 2;
        // Each half takes its own direction, into the centre and then out of it, so a curved
        // element is cut square to its axis at both sections.
        out.push_back(sectionSample(a1, a2, VectorAngle(mx - ax, my - ay)));
        out.push_back(sectionSample(b1, b2, VectorAngle(bx - mx, by - my)));
    }
    // Only the reserved slot is present, so there is nothing to extrapolate from.
    if (out.size() < 3)
        return std::vector<BandSample>{};
    // The ends: the line through the two samples next to each continued to the element's edge,
    // which lies (1 - h) / 2 of the element's length outside the nearer sample.
    const double h = 1.0 / std::sqrt(3.0), q = (1.0 - h) / 2;
    auto end = [&](const BandSample &a, const BandSample &b) {
        // Here q is about 0.211 and h = 1 - 2q, so equal values stay unchanged, while 2 next to
        // the end and 4 beyond it give about 1.27.
        auto f = [&](double va, double vb) { return (va - q * (va + vb)) / h; };
        return BandSample{f(a.x, b.x), f(a.y, b.y), f(a.axial, b.axial), f(a.moment, b.moment)};
    };
    out[0] = end(out[1], out[2]);
    out.push_back(end(out[out.size() - 1], out[out.size() - 2]));
    return out;
}

BandResult ComputeBand(const PostModel &m, const std::vector<int> &picked)
{
    BandResult r;
    const std::optional<std::vector<int>> elements =
        OrderBandElements(m, picked, FindBandStart(m, picked));
    if (!elements) {
        r.status = BandResult::TooManyElements;
        return r;
    }
    std::optional<std::vector<BandSample>> samples = ComputeBandSamples(m, *elements);
    if (!samples) {
        r.status = BandResult::NoSharedEdge;
        return r;
    }
    // The status stays Ok even when the list is empty, as for a band without quadrilaterals, so
    // callers need to check the samples as well.
    r.samples = std::move(*samples);
    return r;
}

std::string bandSampleText(const std::vector<BandSample> &samples)
{
    char line[128];
    std::snprintf(line, sizeof line, "%5d\n", int(samples.size()));
    std::string out = line;
    for (const BandSample &s : samples) {
        std::snprintf(line, sizeof line, "%12.4e %12.4e %12.6e %12.6e\n", s.x, s.y, s.axial,
                      s.moment);
        out += line;
    }
    return out;
}

bool bandClosed(const std::vector<BandSample> &samples)
{
    const std::size_t n = samples.size();
    if (n < 3)
        return false;
    const BandSample &last = samples[n - 1], &before = samples[n - 2], &first = samples[0];
    // An open strip of three unit elements has a gap of 3 against a last spacing of about 0.21.
    return std::hypot(last.x - first.x, last.y - first.y) <
           std::hypot(last.x - before.x, last.y - before.y);
}

AxisCurve OffsetBandGraph(const std::vector<BandSample> &samples, int component, double offset)
{
    AxisCurve c;
    const std::size_t n = samples.size();
    double theta = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const BandSample &s = samples[i];
        // The last sample has no successor and keeps the previous theta; a single sample uses 0.
        if (i + 1 < n)
            theta = VectorAngle(samples[i + 1].x - s.x, samples[i + 1].y - s.y);
        AxisPoint p;
        p.x = s.x;
        p.y = s.y;
        p.value = component == 0 ? s.axial : s.moment;
        // (-sin, cos) is the left normal: travelling along +x, a value of 2 with offset 0.5 stands
        // 1 above the axis.
        p.graph = {s.x - offset * p.value * std::sin(theta),
                   s.y + offset * p.value * std::cos(theta)};
        c.points.push_back(p);
    }
    c.closed = bandClosed(samples);
    // The last point was offset along the preceding direction, so copying the first makes the
    // curve meet itself. A closed band has at least three samples, so both points exist.
    if (c.closed)
        c.points.back() = c.points.front();
    return c;
}

double bandScaleValue(const std::vector<BandSample> &samples)
{
    double out = 0;
    // Both components share one value: a force of 2 with a moment of -1 gives 2.
    for (const BandSample &s : samples)
        out = std::max({out, std::fabs(s.axial), std::fabs(s.moment)});
    return out > 0 ? out : 1.0;
}

} // namespace kx::post
