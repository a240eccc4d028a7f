#include "post/core/yield_zone.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace kx::post {

namespace {

// Per Gauss point: (first mid-side node, corner, second mid-side node) positions for the
// quadrilateral; (corner, mid-side node, corner) for the triangle's side points.
constexpr int kQuadClaims[4][3] = {{7, 0, 4}, {6, 3, 7}, {5, 1, 4}, {6, 2, 5}};
constexpr int kTriClaims[3][3] = {{1, 4, 2}, {2, 5, 0}, {0, 3, 1}};

// An edge end: a node (positive) or an element centre (minus its 1-based index).
struct Edge
{
    int a = 0, b = 0;
    int mid = 0; // of a node-node edge: its mid-side node
    bool cancelled = false;
    bool boundary = false;
    bool chained = false;
};

std::pair<int, int> key(const Edge &e)
{
    return e.b < 0 ? std::pair{e.a, e.b} : std::pair{std::min(e.a, e.b), std::max(e.a, e.b)};
}

} // namespace

std::vector<double> ShapeFunctions(int kind, double xi, double eta)
{
    if (kind == Quad8) {
        static constexpr double cx[4] = {-1, 1, 1, -1}, cy[4] = {-1, -1, 1, 1};
        std::vector<double> n(8);
        for (int i = 0; i < 4; ++i)
            n[std::size_t(i)] =
                0.25 * (1 + xi * cx[i]) * (1 + eta * cy[i]) * (xi * cx[i] + eta * cy[i] - 1);
        n[4] = 0.5 * (1 - xi * xi) * (1 - eta);
        n[6] = 0.5 * (1 - xi * xi) * (1 + eta);
        n[5] = 0.5 * (1 + xi) * (1 - eta * eta);
        n[7] = 0.5 * (1 - xi) * (1 - eta * eta);
        return n;
    }
    const double l = 1 - xi - eta;
    return {l * (2 * l - 1), xi * (2 * xi - 1), eta * (2 * eta - 1),
            4 * xi * l,      4 * xi * eta,      4 * eta * l};
}

namespace {

// The edges of the areas the yielded Gauss points claim: to the element's mid-side node and to
// its centre (a negative end: centres[-end - 1]).
void collectClaimEdges(const PostModel &m, std::vector<Edge> &edges,
                       std::vector<WorldPoint> &centres)
{
    std::size_t word = 0;
    const int continuum = std::min<int>(m.continuumCount, int(m.elements.size()));
    for (int e = 0; e < continuum; ++e) {
        const int t = m.element(e).type;
        if (t != Quad8 && t != Tri6 && t != Infinite5 && t != Joint)
            continue;
        int centre = 0;
        for (int k = 0; k < gaussPointsOfType(t); ++k, ++word) {
            if (word >= m.stateWords.size() || m.stateWords[word] == 0)
                continue;
            if (t != Quad8 && t != Tri6)
                continue; // infinite elements and joints claim nothing
            const int *claim = t == Quad8 ? kQuadClaims[k] : kTriClaims[k];
            const int n1 = m.node(e, claim[0]), c = m.node(e, claim[1]), n2 = m.node(e, claim[2]);
            if (n1 < 1 || c < 1 || n2 < 1)
                continue;
            if (centre == 0) {
                const std::vector<double> n = t == Quad8 ? ShapeFunctions(Quad8, 0, 0)
                                                         : ShapeFunctions(Tri6, 1.0 / 3, 1.0 / 3);
                WorldPoint p;
                for (int i = 0; i < int(n.size()); ++i) {
                    const int node = m.node(e, i);
                    if (node < 1)
                        continue;
                    p.x += n[std::size_t(i)] * m.x[std::size_t(node - 1)];
                    p.y += n[std::size_t(i)] * m.y[std::size_t(node - 1)];
                }
                centres.push_back(p);
                centre = int(centres.size());
            }
            // A quadrilateral's claim runs from mid-side nodes to a corner, a triangle's from
            // corners to a mid-side node.
            const bool quad = t == Quad8;
            edges.push_back({n1, c, quad ? n1 : c});
            edges.push_back({n2, c, quad ? n2 : c});
            edges.push_back({n1, -centre});
            edges.push_back({n2, -centre});
        }
    }
}

// Twins cancel in pairs, the first found in index order.
void cancelTwins(std::vector<Edge> &edges)
{
    std::map<std::pair<int, int>, std::vector<std::size_t>> open;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        auto &list = open[key(edges[i])];
        if (!list.empty()) {
            edges[list.back()].cancelled = true;
            edges[i].cancelled = true;
            list.pop_back();
        } else {
            list.push_back(i);
        }
    }
}

// How many elements use each node in the second half of their node list (the mid-side nodes).
std::vector<int> secondHalfUses(const PostModel &m)
{
    std::vector<int> secondHalf(std::size_t(m.nodeCount) + 1, 0);
    for (int e = 0; e < int(m.elements.size()); ++e) {
        const int n = nodesOfType(m.element(e).type);
        for (int r = n / 2; r < n; ++r)
            if (const int node = m.node(e, r))
                ++secondHalf[std::size_t(node)];
    }
    return secondHalf;
}

// A chain with each inner point moved to the middle of its edge; the ends stay.
std::vector<WorldPoint> smoothed(const std::vector<WorldPoint> &raw)
{
    std::vector<WorldPoint> smooth = {raw.front()};
    for (std::size_t i = 1; i < raw.size(); ++i)
        smooth.push_back({(raw[i].x + raw[i - 1].x) / 2, (raw[i].y + raw[i - 1].y) / 2});
    smooth.push_back(raw.back());
    return smooth;
}

// A node's or centre's point.
WorldPoint pointOf(const PostModel &m, const std::vector<WorldPoint> &centres, int end)
{
    return end > 0 ? WorldPoint{m.x[std::size_t(end - 1)], m.y[std::size_t(end - 1)]}
                   : centres[std::size_t(-end - 1)];
}

// Marks the boundary edges (a node-node edge whose mid-side node belongs to one element only)
// and draws them into `out`; returns the indices of the edges left to chain, in order.
std::vector<std::size_t> classifyEdges(const PostModel &m, const std::vector<WorldPoint> &centres,
                                       std::vector<Edge> &edges, YieldOutline &out)
{
    const std::vector<int> secondHalf = secondHalfUses(m);
    std::vector<std::size_t> live;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        Edge &e = edges[i];
        if (e.cancelled)
            continue;
        // Told by the mid-side node alone: a corner's uses (an infinite element's finite edge
        // ends in the second half of its list) say nothing about the edge.
        if (e.b > 0 && secondHalf[std::size_t(e.mid)] % 2 == 1) {
            e.boundary = true;
            out.boundaryEdges.push_back({pointOf(m, centres, e.a), pointOf(m, centres, e.b)});
            continue;
        }
        live.push_back(i);
    }
    return live;
}

// Ends of the boundary edges, and the live edges at every end, so that chaining stays linear in
// the number of edges.
struct EdgeIndex
{
    std::set<int> boundaryEnds;
    std::map<int, std::vector<std::size_t>> at;
    std::vector<std::size_t> byBoundary; // live edges touching the boundary, in order
};

EdgeIndex indexEdges(const std::vector<Edge> &edges, const std::vector<std::size_t> &live)
{
    EdgeIndex x;
    for (const Edge &e : edges)
        if (e.boundary) {
            x.boundaryEnds.insert(e.a);
            x.boundaryEnds.insert(e.b);
        }
    for (std::size_t i : live) {
        x.at[edges[i].a].push_back(i);
        x.at[edges[i].b].push_back(i);
    }
    for (std::size_t i : live)
        if (x.boundaryEnds.count(edges[i].a) != 0 || x.boundaryEnds.count(edges[i].b) != 0)
            x.byBoundary.push_back(i);
    return x;
}

// The ends of one chain grown from the edge `start`, each next edge the first not chained yet
// at the chain's end.
std::vector<int> chainFrom(std::size_t start, std::vector<Edge> &edges, const EdgeIndex &x)
{
    Edge &first = edges[start];
    first.chained = true;
    // Run away from the boundary when the first edge touches it with its second end.
    int end = first.b;
    std::vector<int> ends = {first.a, first.b};
    if (x.boundaryEnds.count(first.b)) {
        std::swap(ends[0], ends[1]);
        end = first.a;
    }
    for (bool grown = true; grown;) {
        grown = false;
        auto it = x.at.find(end);
        if (it == x.at.end())
            break;
        for (std::size_t i : it->second) {
            Edge &e = edges[i];
            if (e.chained)
                continue;
            e.chained = true;
            end = e.a == end ? e.b : e.a;
            ends.push_back(end);
            grown = true;
            break;
        }
    }
    return ends;
}

} // namespace

YieldOutline buildYieldZoneOutline(const PostModel &m)
{
    YieldOutline out;
    if (m.mode != ResultMode::Stress)
        return out;
    std::vector<Edge> edges;
    std::vector<WorldPoint> centres;
    collectClaimEdges(m, edges, centres);
    cancelTwins(edges);
    const std::vector<std::size_t> live = classifyEdges(m, centres, edges, out);
    EdgeIndex index = indexEdges(edges, live);
    std::size_t firstFree = 0;
    for (;;) {
        // The last boundary-touching edge not chained yet, else the first edge not chained.
        std::size_t start = edges.size();
        while (!index.byBoundary.empty() && edges[index.byBoundary.back()].chained)
            index.byBoundary.pop_back();
        if (!index.byBoundary.empty())
            start = index.byBoundary.back();
        while (start == edges.size() && firstFree < live.size()) {
            if (!edges[live[firstFree]].chained)
                start = live[firstFree];
            else
                ++firstFree;
        }
        if (start == edges.size())
            break;
        std::vector<WorldPoint> raw;
        for (int p : chainFrom(start, edges, index))
            raw.push_back(pointOf(m, centres, p));
        std::vector<WorldPoint> smooth = smoothed(raw);
        out.rawChains.push_back(std::move(raw));
        out.chains.push_back(std::move(smooth));
    }
    return out;
}

} // namespace kx::post
