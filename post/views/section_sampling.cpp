/*
 * Samples a result along a section line through the mesh and lays the samples out as a graph.
 * sampleSection walks element edges, for displacements, or a net of Gauss points and corners, for
 * the other components, and hands each segment to a Collector, which keeps the crossings with
 * interpolated values. The crossings are then sorted along the section and freed of duplicates.
 * sectionGraph draws a spline through them and scales it to the graph's height, and
 * graphStepPixels uses that same scale for the axis steps.
 */
#include "post/views/section_sampling.h"

#include "post/core/nodal_values.h"
#include "post/core/view_geometry.h"

#include <algorithm>
#include <cmath>

namespace kx::post {
namespace {

// A crossing this share of its edge's length beyond an end still lies on the edge: the
// intersection's round-off must not lose the crossings at the nodes.
constexpr double kOnEdge = 1e-9;
// Steps of the evaluated curve.
constexpr int kCurveSteps = 100;

struct NetPoint
{
    double x = 0, y = 0, value = 0;
};

// Gathers the crossings in three parallel arrays, where entry i of each belongs to the same
// crossing. "Along" is x in the horizontal layout and y otherwise; the arrays are sorted by it, so
// they must only be reordered together.
class Collector
{
public:
    Collector(const SectionLine &line, bool horizontal) : m_line(line), m_horizontal(horizontal) {}

    // The crossing of the section with the segment a-b, its value interpolated between the
    // ends' values. False when the samples overflow even after thinning.
    bool cross(const NetPoint &a, const NetPoint &b)
    {
        // Finding no crossing is no failure: cross still returns true, and false is left for the
        // overflow that ends the sampling.
        const auto at =
            IntersectLines({m_line.x0, m_line.y0}, {m_line.x1, m_line.y1}, {a.x, a.y}, {b.x, b.y});
        if (!at)
            return true;
        const double dx = b.x - a.x, dy = b.y - a.y;
        // In proportion to the edge, so the tolerance suits models of any size: an edge of length
        // 2 allows 2e-9.
        const double slack = kOnEdge * std::hypot(dx, dy);
        if (at->x < std::min(a.x, b.x) - slack || at->x > std::max(a.x, b.x) + slack ||
            at->y < std::min(a.y, b.y) - slack || at->y > std::max(a.y, b.y) + slack)
            return true;
        // The share along the coordinate in which the segment extends more.
        const double t = std::fabs(dx) >= std::fabs(dy) ? (at->x - a.x) / dx : (at->y - a.y) / dy;
        // The slack lets a crossing lie just outside the edge; clamping keeps its value between
        // those of the two ends.
        const double share = std::clamp(t, 0.0, 1.0);
        // Neighbouring elements share edges and so deliver the same crossing twice. Thinning often
        // makes room again, and only a set that is still full afterwards counts as too many.
        if (int(m_along.size()) >= kSectionCapacity) {
            thin();
            if (int(m_along.size()) >= kSectionCapacity)
                return false;
        }
        const double along = m_horizontal ? at->x : at->y;
        const double other = m_horizontal ? at->y : at->x;
        m_along.push_back(along);
        m_other.push_back(other);
        // With 10 at a, 20 at b and a share of 0.25 the sample is 12.5.
        m_value.push_back(a.value + share * (b.value - a.value));
        return true;
    }

    // Sorted along the section, coincident samples removed.
    void thin()
    {
        SortPointsByX(m_along, m_other, m_value);
        RemoveCoincidentPoints(m_along, m_other, m_value);
    }

    std::vector<SectionSample> samples() const
    {
        std::vector<SectionSample> out(m_along.size());
        for (std::size_t i = 0; i < out.size(); ++i) {
            // Undoes the exchange of coordinates made in cross. The position starts as the
            // coordinate along the section; sampleSection replaces it for inclined lines.
            out[i].x = m_horizontal ? m_along[i] : m_other[i];
            out[i].y = m_horizontal ? m_other[i] : m_along[i];
            out[i].value = m_value[i];
            out[i].position = m_along[i];
        }
        return out;
    }

private:
    SectionLine m_line;
    bool m_horizontal;
    std::vector<double> m_along, m_other, m_value;
};

bool isSolid(const Element &e)
{
    // The sign of the type is ignored, so an element with a negated type is sampled like any
    // other.
    const int t = std::abs(int(e.type));
    return t == Quad8 || t == Tri6;
}

NetPoint nodePoint(const PostModel &m, int node, double value)
{
    // Node numbers start at 1 and the arrays at 0. Callers check the number with validNode first.
    return {m.x[std::size_t(node - 1)], m.y[std::size_t(node - 1)], value};
}

bool validNode(const PostModel &m, int node)
{
    // The lower bound is tested first, so that a negative number is never converted to an unsigned
    // index.
    return node >= 1 && node <= m.nodeCount && std::size_t(node) <= m.x.size() &&
           std::size_t(node) <= m.y.size();
}

// Edges of the outlines through the mid-side nodes, the displacement interpolated linearly.
bool sampleByNodes(const PostModel &m, int component, Collector &c)
{
    // Local nodes 0 to 3 are the corners and 4 to 7 the mid-side nodes. Each side is two segments,
    // such as 0-4 and 4-1, so the value at the mid-side node counts as well.
    static constexpr int kQuad[8][2] = {{0, 4}, {4, 1}, {1, 5}, {5, 2},
                                        {2, 6}, {6, 3}, {3, 7}, {7, 0}};
    static constexpr int kTri[6][2] = {{0, 3}, {3, 1}, {1, 4}, {4, 2}, {2, 5}, {5, 0}};
    const std::size_t offset = component == kSectionUx ? 0 : 1;
    // Displacements are stored in pairs for each node: node 3 has its two at indices 4 and 5. An
    // entry beyond the end of the array reads as 0.
    auto value = [&](int n) {
        const std::size_t i = 2 * std::size_t(n - 1) + offset;
        return i < m.disp.size() ? double(m.disp[i]) : 0.0;
    };
    for (int e = 0; e < m.continuumCount && e < int(m.elements.size()); ++e) {
        const Element &el = m.element(e);
        if (!isSolid(el))
            continue;
        const bool quad = std::abs(int(el.type)) == Quad8;
        const int edges = quad ? 8 : 6;
        for (int k = 0; k < edges; ++k) {
            const int na = m.node(e, quad ? kQuad[k][0] : kTri[k][0]);
            const int nb = m.node(e, quad ? kQuad[k][1] : kTri[k][1]);
            if (!validNode(m, na) || !validNode(m, nb))
                continue;
            if (!c.cross(nodePoint(m, na, value(na)), nodePoint(m, nb, value(nb))))
                return false;
        }
    }
    return true;
}

// The net of Gauss points and corner nodes of each element: the Gauss-point ring, the corner
// ring and, in quadrilaterals, the spokes between each corner and its Gauss point.
bool sampleByElements(const PostModel &m, int component, Collector &c)
{
    // Slots 0 and 1 of a record hold the point's position, so component 0 is found in slot 2.
    const std::vector<float> nodal = AverageComponentAtNodes(m, component + 2);
    const std::size_t rc = std::size_t(component + 2);
    for (int e = 0; e < m.continuumCount && e < int(m.elements.size()); ++e) {
        const Element &el = m.element(e);
        if (!isSolid(el))
            continue;
        // Records lie in element order, kGaussSlots for each element, so once one element's do not
        // fit, no later one's can.
        if (std::size_t(kGaussSlots * (e + 1)) > m.gauss.size())
            break;
        const bool quad = std::abs(int(el.type)) == Quad8;
        auto gauss = [&](int k) {
            const Record &r = m.gauss[std::size_t(kGaussSlots * e + k)];
            return NetPoint{r[0], r[1], r[rc]};
        };
        NetPoint corner[4];
        const int corners = quad ? 4 : 3;
        bool ok = true;
        for (int k = 0; k < corners; ++k) {
            const int n = m.node(e, k);
            if (!validNode(m, n) || std::size_t(n) > nodal.size()) {
                // One unusable corner drops the whole element, its Gauss points included.
                ok = false;
                break;
            }
            corner[k] = nodePoint(m, n, nodal[std::size_t(n - 1)]);
        }
        if (!ok)
            continue;
        std::vector<std::pair<NetPoint, NetPoint>> net;
        if (quad) {
            // Joined in the order 0, 1, 2, 3 the ring would contain the diagonal from point 1,
            // near corner 3, to point 2, near corner 1.
            const NetPoint g[4] = {gauss(0), gauss(2), gauss(3), gauss(1)}; // ring order
            for (int k = 0; k < 4; ++k) {
                net.push_back({g[k], g[(k + 1) % 4]});
                net.push_back({corner[k], corner[(k + 1) % 4]});
                // Gauss points 0, 2, 3, 1 lie nearest corners 0, 1, 2, 3.
                net.push_back({g[k], corner[k]});
            }
        } else {
            for (int k = 0; k < 3; ++k) {
                net.push_back({gauss(k), gauss((k + 1) % 3)});
                net.push_back({corner[k], corner[(k + 1) % 3]});
            }
        }
        for (const auto &[a, b] : net)
            if (!c.cross(a, b))
                return false;
    }
    return true;
}

} // namespace

SectionSamples sampleSection(const PostModel &model, const SectionLine &line, SectionKind kind,
                             int component)
{
    SectionSamples out;
    out.inclined = kind == SectionKind::Inclined;
    // An inclined line is laid out along its longer extent, and equal extents count as horizontal:
    // a line going 3 across and 4 down uses y.
    out.horizontalLayout =
        kind == SectionKind::Horizontal ||
        (out.inclined && std::fabs(line.x1 - line.x0) >= std::fabs(line.y1 - line.y0));
    if (component < 0 || component >= kSectionComponents || kind == SectionKind::None) {
        out.status = SectionStatus::BadComponent;
        return out;
    }
    Collector c(line, out.horizontalLayout);
    const bool ok = component >= kSectionUx ? sampleByNodes(model, component, c)
                                            : sampleByElements(model, component, c);
    if (!ok) {
        out.status = SectionStatus::TooMany;
        return out;
    }
    // Needed even without an overflow: crossings arrive in element order, while the graph takes
    // the first and last sample as its ends.
    c.thin();
    out.samples = c.samples();
    if (out.samples.empty()) {
        out.status = SectionStatus::NoCrossing;
        return out;
    }
    if (out.inclined) {
        // The distance from the first sample, counted from its x in either layout.
        const SectionSample f = out.samples.front();
        // With the first sample at (2, 1), one at (5, 5) gets the position 5 + 2 = 7. The first
        // sample is held as a copy because the loop overwrites positions, beginning with its own.
        for (SectionSample &s : out.samples)
            s.position = std::hypot(s.x - f.x, s.y - f.y) + f.x;
    }
    out.status = SectionStatus::Ok;
    return out;
}

SectionGraph sectionGraph(const SectionSamples &s, double scale, std::optional<double> fixedMaximum)
{
    SectionGraph g;
    if (s.samples.empty())
        return g;
    g.first = s.samples.front().position;
    g.last = s.samples.back().position;
    std::vector<double> values;
    std::vector<double> positions;
    // A single sample gives no curve, only a marker.
    if (s.samples.size() >= 2) {
        std::vector<float> px, py;
        for (const SectionSample &p : s.samples) {
            px.push_back(float(p.position));
            py.push_back(float(p.value));
        }
        const SplineCoefficients sp = makeSpline(px, py);
        const double step = (g.last - g.first) / kCurveSteps;
        for (int i = 0; i <= kCurveSteps; ++i) {
            // The last step uses the end itself, so that rounding in the sum cannot miss it.
            const double at = i == kCurveSteps ? g.last : g.first + i * step;
            positions.push_back(at);
            values.push_back(EvaluateSpline(sp, float(at)));
        }
    }
    // Measured on the curve, since a spline can swing beyond its samples; the samples count only
    // when there is no curve.
    double largest = 0;
    for (double v : values)
        largest = std::max(largest, std::fabs(v));
    if (values.empty())
        for (const SectionSample &p : s.samples)
            largest = std::max(largest, std::fabs(p.value));
    // A fixed maximum counts by its magnitude, and values larger than it then rise above
    // kGraphHeight.
    g.maximum = fixedMaximum ? std::fabs(*fixedMaximum) : largest;
    // If everything is zero the scale is 0, which gives a flat graph instead of a division by
    // zero.
    g.valueScale = g.maximum > 0 ? kGraphHeight / g.maximum : 0.0;
    for (std::size_t i = 0; i < values.size(); ++i)
        g.curve.push_back({(positions[i] - g.first) * scale, values[i] * g.valueScale});
    for (const SectionSample &p : s.samples)
        g.markers.push_back({(p.position - g.first) * scale, p.value * g.valueScale});
    // Ends the curve exactly on the last marker, as the spline is evaluated in float. The curve
    // then has 102 points.
    if (!g.curve.empty())
        g.curve.push_back(g.markers.back());
    return g;
}

GraphSteps graphStepPixels(const SectionGraph &g, double scale, double along, double value)
{
    GraphSteps st;
    st.along = along;
    st.value = value;
    // Limited before the conversion, because a double outside the range of int has no defined
    // result. A step is at least one pixel: 0.02 at scale 10 would otherwise become 0.
    st.alongPixels = std::max(1, int(std::clamp(along * scale, -1e9, 1e9)));
    st.valuePixels = std::max(1, int(std::clamp(value * g.valueScale, -1e9, 1e9)));
    return st;
}

GraphSteps graphSteps(const SectionGraph &g, double scale)
{
    // Five steps on each axis: a section 20 long at scale 10 gets steps of 4, or 40 pixels.
    return graphStepPixels(g, scale, (g.last - g.first) / 5, g.maximum / 5);
}

} // namespace kx::post
