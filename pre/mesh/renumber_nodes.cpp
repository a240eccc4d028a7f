/*
 * Gives the mesh nodes new numbers so that nodes sharing an element tend to get close ones, which
 * is what skylineProfile measures. Renumberer only reads the store: it lists the elements of each
 * node, counts degrees, picks a start node, spreads from it in levels over the element edges and
 * numbers level by level. RenumberNodes then carries the table into coordinates, elements, segment
 * chains and key points, which must all change together.
 */
#include "pre/mesh/renumber_nodes.h"

#include "pre/mesh/mesh_abort.h"
#include "pre/mesh/mesh_completion.h"

#include <algorithm>
#include <vector>

namespace kx::mesh {

int elementNodeCount(int type)
{
    static constexpr int k[7] = {0, 8, 6, 5, 3, 6, 2};
    return type >= 1 && type <= 6 ? k[type] : 0;
}

namespace {

// Edge neighbours of each local node, per element type.
constexpr int kEdge[7][8][2] = {
    {},
    {{4, 7}, {4, 5}, {5, 6}, {6, 7}, {0, 1}, {1, 2}, {2, 3}, {0, 3}},
    {{3, 5}, {3, 4}, {4, 5}, {0, 1}, {1, 2}, {0, 2}},
    {{1, 3}, {0, 2}, {1, 4}, {1, 1}, {2, 2}},
    {{1, 0}, {0, 2}, {1, 2}},
    {{1, 3}, {0, 2}, {1, 5}, {0, 4}, {3, 5}, {2, 4}},
    {{1, 0}, {0, 1}},
};

// Holds references to the store and the gauge, so both must outlive it. The passes build on each
// other: degrees and forEdgeNeighbours need the incidence lists, candidates needs the degrees, and
// numberByLevels needs m_levelOf as levelStructure left it for the same start.
class Renumberer
{
public:
    Renumberer(const model::ModelData &store, int level, const std::function<void(int)> &gauge)
        : m_store(store), m_level(level), m_gauge(gauge), m_nodes(store.nodeCount),
          m_elements(store.elementCount)
    {}
    // The new number of every node (index node - 1).
    std::vector<int> run();

private:
    int node(int e, int c) const { return m_store.elementAt(e, c); }
    int type(int e) const { return m_store.elementAt(e, 9); }
    void tick();
    void buildIncidence();
    void degrees();
    std::vector<int> candidates() const;
    int levelStructure(int start, std::vector<int> &order, std::vector<int> &widths);
    template <class Fn> void forEdgeNeighbours(int v, Fn fn) const;
    void numberByLevels(int start, const std::vector<int> &order, int levels);

    const model::ModelData &m_store;
    int m_level;
    const std::function<void(int)> &m_gauge;
    int m_nodes, m_elements;
    long m_step = 0, m_total = 1, m_items = 0;
    std::vector<int> m_incStart, m_inc; // elements of every node, in table order
    // Indexed by node number with entry 0 unused; 0 in m_levelOf means not reached, 0 in
    // m_newNumber not yet numbered.
    std::vector<int> m_degree, m_levelOf, m_newNumber;
};

void Renumberer::tick()
{
    if (++m_items % 8)
        return;
    ++m_step;
    AnimateBusyCursor();
    if (m_gauge)
        m_gauge(int(std::min<long>(100, m_step * 100 / std::max<long>(1, m_total))));
}

// Builds packed lists in two passes: counts are stored one place ahead and summed, so the elements
// of node v fill m_inc from m_incStart[v] up to, not including, m_incStart[v + 1]. If nodes 1 and
// 2 occur 2 and 1 times, node 1 has slots 0 and 1, node 2 slot 2.
void Renumberer::buildIncidence()
{
    m_incStart.assign(m_nodes + 2, 0);
    for (int e = 0; e < m_elements; ++e) {
        int k = elementNodeCount(type(e));
        for (int c = 0; c < k; ++c) {
            int v = node(e, c);
            if (v < 1 || v > m_nodes)
                raiseMeshError(prestr::InternalError);
            ++m_incStart[v + 1];
        }
    }
    for (int v = 1; v <= m_nodes + 1; ++v)
        m_incStart[v] += m_incStart[v - 1];
    m_inc.assign(m_incStart[m_nodes + 1], 0);
    std::vector<int> fill(m_incStart.begin(), m_incStart.end());
    // Elements are visited in ascending order, which leaves each node's list sorted; the duplicate
    // test below and the scan in numberByLevels both depend on that.
    for (int e = 0; e < m_elements; ++e) {
        int k = elementNodeCount(type(e));
        for (int c = 0; c < k; ++c) {
            int v = node(e, c);
            // A node twice in one element (a contact tip) lists the element once.
            if (fill[v] > m_incStart[v] && m_inc[fill[v] - 1] == e)
                continue;
            m_inc[fill[v]++] = e;
        }
    }
    // Unused slots (duplicates) are marked -1.
    for (int v = 1; v <= m_nodes; ++v)
        for (int i = fill[v]; i < m_incStart[v + 1]; ++i)
            m_inc[i] = -1;
}

// The degree is the number of distinct other nodes that share an element with v. Storing v in seen
// marks a node as counted for this v only, so the array needs no clearing between nodes.
void Renumberer::degrees()
{
    m_degree.assign(m_nodes + 1, 0);
    std::vector<int> seen(m_nodes + 1, 0);
    for (int v = 1; v <= m_nodes; ++v) {
        for (int i = m_incStart[v]; i < m_incStart[v + 1]; ++i) {
            int e = m_inc[i];
            if (e < 0)
                continue;
            int k = elementNodeCount(type(e));
            for (int c = 0; c < k; ++c) {
                int w = node(e, c);
                if (w != v && seen[w] != v) {
                    seen[w] = v;
                    ++m_degree[v];
                }
            }
        }
        tick();
    }
}

std::vector<int> Renumberer::candidates() const
{
    const size_t wanted = size_t(4 * m_level - 3);
    std::vector<int> out;
    auto scan = [&](bool corners, size_t cap) {
        for (int v = 1; v <= m_nodes && out.size() < cap; ++v) {
            if (m_degree[v] >= 8)
                continue;
            for (int e = 0; e < m_elements && out.size() < cap; ++e) {
                int k = elementNodeCount(type(e));
                int lo = corners ? 0 : std::max(0, k / 2 - 1), hi = corners ? k / 2 : k;
                for (int c = lo; c < hi; ++c)
                    if (node(e, c) == v) {
                        out.push_back(v);
                        break;
                    }
            }
        }
    };
    scan(true, wanted);
    if (out.empty())
        scan(false, m_level == 1 ? 1 : 99);
    if (out.size() > wanted)
        out.resize(wanted);
    if (out.empty() && m_nodes > 0) {
        // Every node has degree 8 or more: start from the first node of lowest degree.
        int best = 1;
        for (int v = 2; v <= m_nodes; ++v)
            if (m_degree[v] < m_degree[best])
                best = v;
        out.push_back(best);
    }
    return out;
}

// Reports neighbours element by element, so one reached through two elements comes twice, and some
// kEdge entries name the node itself; fn has to tolerate both. A corner of an 8-node element leads
// to two mid-side nodes, and these lead on to the next corners.
template <class Fn> void Renumberer::forEdgeNeighbours(int v, Fn fn) const
{
    for (int i = m_incStart[v]; i < m_incStart[v + 1]; ++i) {
        int e = m_inc[i];
        if (e < 0)
            continue;
        int t = type(e);
        int k = elementNodeCount(t);
        for (int c = 0; c < k; ++c)
            if (node(e, c) == v) {
                fn(node(e, kEdge[t][c][0]));
                fn(node(e, kEdge[t][c][1]));
            }
    }
}

// Breadth-first spread in which order doubles as the queue. The start is level 1 and widths[0]
// stays 0, so the return value is the number of levels. In a lone 8-node element entered at column
// 0, columns 4 and 7 get level 2, 1 and 3 level 3, 5 and 6 level 4, and 2 level 5.
int Renumberer::levelStructure(int start, std::vector<int> &order, std::vector<int> &widths)
{
    order.clear();
    widths.assign(1, 0);
    m_levelOf.assign(m_nodes + 1, 0);
    m_levelOf[start] = 1;
    order.push_back(start);
    widths.push_back(1);
    for (size_t q = 0; q < order.size(); ++q) {
        int v = order[q];
        int next = m_levelOf[v] + 1;
        forEdgeNeighbours(v, [&](int w) {
            if (m_levelOf[w])
                return;
            m_levelOf[w] = next;
            order.push_back(w);
            if (int(widths.size()) <= next)
                widths.push_back(0);
            ++widths[next];
        });
        tick();
    }
    return int(widths.size()) - 1;
}

// Numbers a level completely before the next one starts, following the order in which the previous
// level was numbered to choose the first seed. Ties in degree go to the node met first.
void Renumberer::numberByLevels(int start, const std::vector<int> &order, int levels)
{
    m_newNumber.assign(m_nodes + 1, 0);
    int next = 0;
    std::vector<int> numberedIn; // nodes in the order they were numbered
    numberedIn.reserve(order.size());
    auto give = [&](int v) {
        m_newNumber[v] = ++next;
        numberedIn.push_back(v);
        tick();
    };
    give(start);
    size_t levelBegin = 0; // first entry of numberedIn that lies in level L
    for (int L = 1; L < levels; ++L) {
        AnimateBusyCursor();
        const int target = L + 1;
        size_t levelEnd = numberedIn.size();
        auto unnumberedTarget = [&](int w) { return m_levelOf[w] == target && !m_newNumber[w]; };
        // Seed: lowest-degree unnumbered neighbour of the first level-L node that has one.
        int seed = 0;
        for (size_t i = levelBegin; i < levelEnd && !seed; ++i)
            forEdgeNeighbours(numberedIn[i], [&](int w) {
                if (unnumberedTarget(w) && (!seed || m_degree[w] < m_degree[seed]))
                    seed = w;
            });
        if (!seed)
            for (int v : order)
                if (unnumberedTarget(v) && (!seed || m_degree[v] < m_degree[seed]))
                    seed = v;
        while (seed) {
            give(seed);
            // Walk: scan the elements in table order from the node numbered last.
            bool any = true;
            // Each pass starts again from the node numbered last, since the inner scan moves only
            // upward through element indices and may pass over lower ones. A pass that numbers
            // nothing ends the walk.
            while (any) {
                any = false;
                int current = numberedIn.back();
                int from = 0; // next element index of the scan
                for (;;) {
                    int e = -1;
                    for (int i = m_incStart[current]; i < m_incStart[current + 1]; ++i)
                        if (m_inc[i] >= from) {
                            e = m_inc[i];
                            break;
                        }
                    if (e < 0)
                        break;
                    int k = elementNodeCount(type(e));
                    for (int c = 0; c < k; ++c) {
                        int w = node(e, c);
                        if (unnumberedTarget(w)) {
                            give(w);
                            current = w;
                            any = true;
                        }
                    }
                    from = e + 1;
                }
            }
            // Nodes of this level that the walk did not reach through shared elements get a new
            // seed, so the loop ends only when the level is fully numbered.
            seed = 0;
            for (int v : order)
                if (unnumberedTarget(v) && (!seed || m_degree[v] < m_degree[seed]))
                    seed = v;
        }
        levelBegin = levelEnd;
    }
}

// The returned table is indexed by the old node number itself and has m_nodes + 1 entries, or is
// empty when there is no node to start from.
std::vector<int> Renumberer::run()
{
    m_total = 2L * (m_elements + m_nodes) / 8 + (m_level >= 2 ? 5L * m_nodes / 8 : 0);
    buildIncidence();
    degrees();
    std::vector<int> cand = candidates();
    std::vector<int> order, widths;
    int start = cand.empty() ? 0 : cand[0];
    if (m_level >= 2 && cand.size() > 1) {
        m_total = (long(cand.size() + 2) * m_nodes + 2L * m_elements) / 8;
        int bestWidth = 0;
        for (int c : cand) {
            levelStructure(c, order, widths);
            int w = *std::max_element(widths.begin(), widths.end());
            // The start whose widest level is narrowest wins, the earlier one on a tie: widths 5,
            // 3, 3 select the second.
            if (!bestWidth || w < bestWidth) {
                bestWidth = w;
                start = c;
            }
        }
    }
    if (!start)
        return {};
    // After the trials m_levelOf and order describe the last candidate, so the chosen start needs
    // its own run.
    int levels = levelStructure(start, order, widths);
    if (int(order.size()) < m_nodes)
        raiseMeshError(prestr::SeveralBodies);
    numberByLevels(start, order, levels);
    return m_newNumber;
}

} // namespace

void RenumberNodes(model::ModelData &store, int level, const std::function<void(int)> &gauge)
{
    const int nodes = store.nodeCount;
    if (nodes <= 0)
        return;
    std::vector<int> nn = Renumberer(store, level < 2 ? 1 : 2, gauge).run();
    if (int(nn.size()) != nodes + 1)
        return;
    // The table is checked before the first write to the store.
    for (int v = 1; v <= nodes; ++v)
        if (nn[v] < 1 || nn[v] > nodes)
            raiseMeshError(prestr::SeveralBodies);
    // ApplyNodeNumbers.
    std::vector<float> x(nodes), y(nodes);
    // Copies are needed because a direct move would overwrite coordinates not yet read: nn[3] = 1
    // sends node 3 to index 0.
    for (int v = 1; v <= nodes; ++v) {
        x[nn[v] - 1] = store.nodeX(v - 1);
        y[nn[v] - 1] = store.nodeY(v - 1);
    }
    for (int v = 0; v < nodes; ++v) {
        store.nodeX(v) = x[v];
        store.nodeY(v) = y[v];
    }
    for (int e = 0; e < store.elementCount; ++e) {
        int k = elementNodeCount(store.elementAt(e, 9));
        for (int c = 0; c < k; ++c)
            store.elementAt(e, c) = static_cast<int16_t>(nn[store.elementAt(e, c)]);
    }
    // ApplyNodeNumbersToChains.
    std::vector<int> use = regionUseCounts(store);
    const uint16_t members = model::segflag::Wire | model::segflag::Beam | model::segflag::Contact;
    for (int s = 0; s < store.segmentCount; ++s) {
        model::segment &g = store.SegmentTable[s];
        if (!use[s] && !(g.flags & members))
            continue;
        int n = std::clamp<int>(g.divisionCount, 0, model::kMaxDivisions);
        // A chain holds 2n + 1 nodes, so 3 divisions use entries 0 to 6. Values outside 1 to nodes
        // stay as they are.
        for (int k = 0; k <= 2 * n; ++k)
            if (g.nodeChain[k] >= 1 && g.nodeChain[k] <= nodes)
                g.nodeChain[k] = static_cast<uint16_t>(nn[g.nodeChain[k]]);
    }
    for (int p = 0; p < store.keyPointCount; ++p) {
        uint16_t &v = store.KeyPointTable[p].nodeNumber;
        if (v >= 1 && v <= nodes)
            v = static_cast<uint16_t>(nn[v]);
    }
}

// Sums for each node the distance to the lowest node number it shares an element with. A lone
// 2-node element with nodes 3 and 7 adds 4 for node 7 and 0 for node 3.
long long skylineProfile(const model::ModelData &store)
{
    const int nodes = store.nodeCount;
    std::vector<int> low(nodes + 1);
    for (int v = 0; v <= nodes; ++v)
        low[v] = v;
    for (int e = 0; e < store.elementCount; ++e) {
        int k = elementNodeCount(store.elementAt(e, 9));
        int m = nodes;
        for (int c = 0; c < k; ++c) {
            int v = store.elementAt(e, c);
            if (v >= 1 && v <= nodes)
                m = std::min(m, v);
        }
        for (int c = 0; c < k; ++c) {
            int v = store.elementAt(e, c);
            if (v >= 1 && v <= nodes)
                low[v] = std::min(low[v], m);
        }
    }
    long long sum = 0;
    for (int v = 1; v <= nodes; ++v)
        sum += v - low[v];
    return sum;
}

} // namespace kx::mesh
