/*
 * Opens a generated mesh along its contact segments, so that the regions on either side can move
 * apart, and fills the gap of zero width with joint elements. SplitContactNodes drives the work:
 * the flagged segments are first ordered into chains, then a Splitter walks each chain segment by
 * segment. For each it picks the region on the right, gives that side new nodes at the old
 * coordinates and appends one joint per division. Corner nodes pass from one segment to the next,
 * so the order within a chain matters. The mesh must exist beforehand, since elements and node
 * chains are changed in place.
 */
#include "pre/mesh/contact_split.h"

#include "pre/core/geometry_ops/lookups.h"
#include "pre/mesh/generat3.h"
#include "pre/mesh/mesh_abort.h"
#include "pre/mesh/mesh_completion.h"

#include <cstdlib>
#include <vector>

namespace kx::mesh {

namespace {

using model::segflag::Contact;

// True when the two segments have an end in common, whichever way each of them runs.
bool sharesKeyPoint(const model::segment &a, const model::segment &b)
{
    return b.endsAt(a.startKeyPoint) || b.endsAt(a.endKeyPoint);
}

// `seg` is an index from 0, while the loops hold numbers from 1 with a sign for the direction: an
// entry of -9 stands for index 8.
bool regionUses(const model::fukur &r, int seg)
{
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < r.loopLength[s]; ++i)
            if (std::abs(r.loops[s][i]) - 1 == seg)
                return true;
    return false;
}

// The number of nodes for an element type, the value in column 9 of its row. An unknown type gives
// 0, so loops over the nodes pass such a row by.
int nodesOf(int type)
{
    static constexpr int k[7] = {0, 8, 6, 5, 3, 6, 2};
    return type >= 1 && type <= 6 ? k[type] : 0;
}

bool touchesOuterBoundary(const model::ModelData &store, const std::vector<int> &use, int seg)
{
    // A segment used by exactly one region lies on the outer boundary, there being nothing on its
    // other side.
    const model::segment &g = store.SegmentTable[seg];
    for (int s = 0; s < store.segmentCount; ++s)
        if (use[s] == 1 && sharesKeyPoint(g, store.SegmentTable[s]))
            return true;
    return false;
}

// Thrown when the node or element table is full; SplitContactNodes turns it into its result -1.
struct CapacityExceeded
{
};

class Splitter
{
public:
    // The use counts are taken once for all chains. That holds because splitting changes nodes,
    // elements and node chains but not the loops of the regions.
    Splitter(model::ModelData &store) : m_store(store), m_use(regionUseCounts(store)) {}
    void splitChain(const ContactChainTable::Chain &chain);

private:
    // The two nodes at a chain corner: `existing` on the other side, `created` on the split
    // side of the segment whose regions are `right` (split) and `left`.
    struct Pair
    {
        int existing = 0;
        int created = 0;
        int right = -1;
        int left = -1;
    };
    // A neighbour's pair seen from a segment with split region R and other region L. When the
    // neighbour split the region on this segment's other side, the roles swap, so that each
    // region keeps the node it already has at the corner.
    static Pair toSides(const Pair &p, int R, int L)
    {
        // A pair without a created node means that nothing was handed over, and it stays empty.
        if (!p.created)
            return {};
        // Say the neighbour split region 3 against region 5, and this segment splits 5 against 3.
        // Then R equals `left` and the pair is swapped: region 5 keeps the node that was
        // `existing`, and region 3 the one that was `created`.
        bool flipped = (R == p.left || L == p.right) && !(R == p.right || L == p.left);
        return flipped ? Pair{p.created, p.existing, R, L} : Pair{p.existing, p.created, R, L};
    }
    // How one segment of a chain is split: its key points, the split region R and the other
    // region L, the outer-boundary segments and tips at an open chain's ends, and the corner
    // nodes handed over by its neighbours.
    struct SegmentSplit
    {
        // `seg`, `R`, `L` and the two boundary fields are indices from 0 with -1 for none; `a` and
        // `b` are key point numbers from 1.
        int seg = -1;
        int a = 0;
        int b = 0;
        int R = -1;
        int L = -1;
        int startBoundary = -1;
        int endBoundary = -1;
        bool tipA = false;
        bool tipB = false;
        Pair handStart;
        Pair handEnd;
    };
    // The corner pairs of the chain's segments split so far.
    struct ChainCorners
    {
        // The first segment's pairs are kept to the end because the last segment of a closed chain
        // meets them again.
        Pair firstStart, firstEnd, prevStart, prevEnd;
    };
    SegmentSplit planSegment(const ContactChainTable::Chain &chain, int i,
                             const ChainCorners &corners);
    void splitSegment(const SegmentSplit &p, Pair &start, Pair &end);
    int newNode(int at);
    int findElement(int region, int node) const;
    void replaceInElements(int region, int oldNode, int newNode);
    void replaceNodeInRegion(int kp, int oldNode, int newNode, int region);
    int boundarySegmentAt(int region, int kp) const;
    void replaceChainEnd(int seg, int oldNode, int newNode);

    model::ModelData &m_store;
    std::vector<int> m_use;
};

// Adds a node at the place of node `at` and returns its number, counted from 1. The limit is
// tested before the count is raised, so a refusal leaves the table as it was.
int Splitter::newNode(int at)
{
    if (m_store.nodeCount >= GetNodeLimit())
        throw CapacityExceeded();
    int n = ++m_store.nodeCount;
    m_store.nodeX(n - 1) = m_store.nodeX(at - 1);
    m_store.nodeY(n - 1) = m_store.nodeY(at - 1);
    return n;
}

// Index of the region's first element that has `node`, or -1. A region's element numbers count
// from 1 with the last included; a region without elements (firstElement 0) starts at -1 and skips
// the loop. Joint elements are appended without widening these ranges, so they are not found here.
int Splitter::findElement(int region, int node) const
{
    const model::fukur &r = m_store.RegionTable[region];
    for (int e = r.firstElement - 1; e >= 0 && e < r.lastElement && e < m_store.elementCount; ++e) {
        int k = nodesOf(m_store.elementAt(e, 9));
        for (int c = 0; c < k; ++c)
            if (m_store.elementAt(e, c) == node)
                return e;
    }
    return -1;
}

void Splitter::replaceInElements(int region, int oldNode, int newNode)
{
    const model::fukur &r = m_store.RegionTable[region];
    for (int e = r.firstElement - 1; e >= 0 && e < r.lastElement && e < m_store.elementCount; ++e) {
        int k = nodesOf(m_store.elementAt(e, 9));
        // Nodes lie in the first eight columns; the bound keeps a material number or type that
        // happens to equal `oldNode` from being overwritten.
        for (int c = 0; c < k && c < 8; ++c)
            if (m_store.elementAt(e, c) == oldNode)
                m_store.elementAt(e, c) = static_cast<int16_t>(newNode);
    }
}

void Splitter::replaceChainEnd(int seg, int oldNode, int newNode)
{
    model::segment &g = m_store.SegmentTable[seg];
    // A chain has 2 * divisions + 1 nodes, corners at the even places and middle nodes at the odd
    // ones; with 2 divisions the places are 0 to 4.
    for (int k = 0; k <= 2 * g.divisionCount; ++k)
        if (g.nodeChain[k] == oldNode)
            g.nodeChain[k] = static_cast<uint16_t>(newNode);
}

// Gives the region another node at key point `kp` and carries the change across the first of its
// sides there that is no contact segment. The region beyond that side must take the same node, or
// the mesh would come apart along a line that is no contact surface.
void Splitter::replaceNodeInRegion(int kp, int oldNode, int newNode, int region)
{
    if (oldNode == newNode)
        return;
    replaceInElements(region, oldNode, newNode);
    const model::fukur &r = m_store.RegionTable[region];
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < r.loopLength[s]; ++i) {
            int seg = std::abs(r.loops[s][i]) - 1;
            const model::segment &g = m_store.SegmentTable[seg];
            // Contact segments are passed over: the two sides are meant to differ there, and their
            // chains keep the nodes of the other side.
            if ((g.flags & Contact) || !g.endsAt(kp))
                continue;
            replaceChainEnd(seg, oldNode, newNode);
            for (int o = 0; o < m_store.regionCount; ++o)
                if (o != region && regionUses(m_store.RegionTable[o], seg))
                    replaceInElements(o, oldNode, newNode);
            return;
        }
}

// The outer-boundary segment of the region that ends at kp, or -1.
int Splitter::boundarySegmentAt(int region, int kp) const
{
    const model::fukur &r = m_store.RegionTable[region];
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < r.loopLength[s]; ++i) {
            int seg = std::abs(r.loops[s][i]) - 1;
            if (m_use[seg] == 1 && m_store.SegmentTable[seg].endsAt(kp))
                return seg;
        }
    return -1;
}

// Gathers what the split of segment `i` needs without changing the mesh. It must run after the
// previous segment was split, as it reads that segment's corner pairs.
Splitter::SegmentSplit Splitter::planSegment(const ContactChainTable::Chain &chain, int i,
                                             const ChainCorners &corners)
{
    const int len = chain.length;
    SegmentSplit p;
    p.seg = chain.segments[i] - 1;
    const model::segment &g = m_store.SegmentTable[p.seg];
    p.a = g.startKeyPoint;
    p.b = g.endKeyPoint;
    int pair[2] = {-1, -1};
    int right = ChooseSplitRegion(m_store, p.seg, pair);
    if (right == 0)
        raiseMeshError(prestr::ContactSurfacesInvalid);
    // `right` is 1 or 2: with 1, R is pair[0] and L is pair[1]; with 2 it is the other way round.
    p.R = pair[right - 1];
    p.L = pair[2 - right];

    const bool open = chain.closed == 0;
    // The outer ends of an open chain are taken as the first segment's start and the last
    // segment's end. They have no neighbour in the chain to hand over nodes, so boundary and tip
    // are looked up instead.
    if (open && i == 0) {
        p.startBoundary = boundarySegmentAt(p.R, p.a);
        p.tipA = IsContactTip(m_store, p.seg, p.a);
    }
    if (open && i == len - 1) {
        p.endBoundary = boundarySegmentAt(p.R, p.b);
        p.tipB = IsContactTip(m_store, p.seg, p.b);
    }
    // Nodes handed over from the neighbouring segment at a shared key point.
    if (i > 0) {
        // Neighbouring segments may run in opposite directions, so either end of the previous one
        // can meet either end of this one; the key point they share selects the pair and the end
        // that receives it.
        const model::segment &q = m_store.SegmentTable[chain.segments[i - 1] - 1];
        if (q.endKeyPoint == p.a)
            p.handStart = toSides(corners.prevEnd, p.R, p.L);
        else if (q.endKeyPoint == p.b)
            p.handEnd = toSides(corners.prevEnd, p.R, p.L);
        else if (q.startKeyPoint == p.a)
            p.handStart = toSides(corners.prevStart, p.R, p.L);
        else if (q.startKeyPoint == p.b)
            p.handEnd = toSides(corners.prevStart, p.R, p.L);
    }
    if (!open && i == len - 1 && len > 1) {
        const model::segment &f = m_store.SegmentTable[chain.segments[0] - 1];
        // The previous segment has already filled one end of the last segment in a ring; the other
        // end is where the ring closes and takes the first segment's pair.
        Pair *slot = p.handStart.created ? &p.handEnd : &p.handStart;
        int kp = p.handStart.created ? p.b : p.a;
        *slot = toSides(f.startKeyPoint == kp ? corners.firstStart
                        : f.endKeyPoint == kp ? corners.firstEnd
                                              : Pair{},
                        p.R, p.L);
        // Both corners must be known by now. A node created here would leave the ring open where
        // it should join.
        if (!p.handStart.created || !p.handStart.existing || !p.handEnd.created ||
            !p.handEnd.existing)
            raiseMeshError(prestr::InternalError);
    }
    return p;
}

// Gives the split region new nodes along the segment and adds one joint element per division;
// `start` and `end` receive the corner pairs at the segment's ends.
void Splitter::splitSegment(const SegmentSplit &p, Pair &start, Pair &end)
{
    const model::segment &g = m_store.SegmentTable[p.seg];
    const int n = g.divisionCount;
    const auto c = g.nodeChain; // the segment's own chain stays on the other side
    const int a = p.a, b = p.b, R = p.R, L = p.L;
    // For 2 divisions with chain 10 to 14, 100 nodes so far and nothing handed over, no tips, the
    // split side gets 101 to 105. The joints are 101, 102, 103 against 10, 11, 12 and 103, 104,
    // 105 against 12, 13, 14.
    int splitPrev = 0, otherStart = c[0], otherEnd = c[2 * n];
    for (int k = 0; k < n; ++k) {
        const int cm = c[2 * k + 1];
        // The element is sought by the middle node of the division, which, unlike a corner,
        // belongs to a single element on each side.
        const int E = findElement(R, cm);
        if (E < 0)
            raiseMeshError(prestr::ContactSurfacesInvalid);
        int s0;
        if (k == 0) {
            // A corner the previous segment has split is reused on both sides, so no second node
            // is created there. Where the region already has its node, the call does nothing.
            if (p.handStart.created) {
                replaceNodeInRegion(a, c[0], p.handStart.created, R);
                replaceNodeInRegion(a, c[0], p.handStart.existing, L);
                s0 = p.handStart.created;
                otherStart = p.handStart.existing;
            } else if (!p.tipA) {
                s0 = newNode(c[0]);
                replaceNodeInRegion(a, c[0], s0, R);
            } else {
                // At a tip the contact surface ends inside the mesh, so both sides keep the same
                // node and the joint closes to a point.
                s0 = c[0];
            }
            // The split region's outer side must follow the new corner, or its chain would still
            // name the node of the other region.
            if (p.startBoundary >= 0)
                replaceChainEnd(p.startBoundary, c[0], s0);
            start = {otherStart, s0, R, L};
        } else {
            s0 = splitPrev;
        }
        int sm = newNode(cm);
        for (int col = 0; col < 8; ++col)
            if (m_store.elementAt(E, col) == cm)
                m_store.elementAt(E, col) = static_cast<int16_t>(sm);
        const int ce = c[2 * k + 2];
        int s2;
        const bool last = k == n - 1;
        if (last && p.handEnd.created) {
            replaceNodeInRegion(b, ce, p.handEnd.created, R);
            replaceNodeInRegion(b, ce, p.handEnd.existing, L);
            s2 = p.handEnd.created;
            otherEnd = p.handEnd.existing;
        } else if (last && p.tipB) {
            s2 = ce;
        } else {
            s2 = newNode(ce);
            // At the segment's end other sides meet the key point and must follow. A corner
            // between two divisions touches no other segment, so the region's own elements are
            // enough.
            if (last)
                replaceNodeInRegion(b, ce, s2, R);
            else
                replaceInElements(R, ce, s2);
        }
        if (last && p.endBoundary >= 0)
            replaceChainEnd(p.endBoundary, ce, s2);
        if (last)
            end = {otherEnd, s2, R, L};
        // The next division starts from this node, which keeps neighbouring joints connected.
        splitPrev = s2;

        if (m_store.elementCount >= kx::kMaxElements)
            throw CapacityExceeded();
        int e = m_store.elementCount++;
        // The split side's three nodes come first, then the three opposite them in the same
        // direction. The joint takes its material from the split region and the segment's
        // `memberSet`, or 1 where that is 0; type 5 is the one nodesOf counts with six nodes.
        const int16_t cols[10] = {int16_t(s0),
                                  int16_t(sm),
                                  int16_t(s2),
                                  int16_t(k == 0 ? otherStart : c[2 * k]),
                                  int16_t(cm),
                                  int16_t(last ? otherEnd : ce),
                                  1,
                                  m_store.RegionTable[R].materialNumber,
                                  int16_t(g.memberSet ? g.memberSet : 1),
                                  5};
        for (int col = 0; col < 10; ++col)
            m_store.elementAt(e, col) = cols[col];
    }
}

void Splitter::splitChain(const ContactChainTable::Chain &chain)
{
    ChainCorners corners;
    for (int i = 0; i < chain.length; ++i) {
        AnimateBusyCursor();
        const SegmentSplit p = planSegment(chain, i, corners);
        Pair start, end;
        splitSegment(p, start, end);
        // In a chain of one segment the first and the previous pairs are the same.
        if (i == 0) {
            corners.firstStart = start;
            corners.firstEnd = end;
        }
        corners.prevStart = start;
        corners.prevEnd = end;
    }
}

} // namespace

// True when no other contact segment and no outer-boundary segment ends at `kp`, so the surface
// stops within the mesh. The flags must already be those ChainContactSegments leaves, without the
// dropped segments.
bool IsContactTip(const model::ModelData &store, int seg, int kp)
{
    std::vector<int> use = regionUseCounts(store);
    return pre::FindSegmentWithKeyPoint(store, kp, [&](int s) {
               return s != seg && ((store.SegmentTable[s].flags & Contact) || use[s] == 1);
           }) == 0;
}

// Puts the indices of the two regions beside the segment into `pair` and returns 1 or 2 for the
// one on its right, or 0 when that cannot be told. It has to run before the segment is split:
// afterwards the right region no longer has the middle node searched for.
int ChooseSplitRegion(const model::ModelData &store, int seg, int pair[2])
{
    int found = 0;
    for (int r = 0; r < store.regionCount; ++r)
        if (regionUses(store.RegionTable[r], seg)) {
            // A third region on the segment leaves no clear pair of sides.
            if (found == 2)
                return 0;
            pair[found++] = r;
        }
    if (found != 2)
        return 0;
    const model::segment &g = store.SegmentTable[seg];
    int c0 = g.nodeChain[0], c1 = g.nodeChain[1];
    // Node numbers start at 1; a smaller one means the segment has no nodes to take a direction
    // from.
    if (c0 < 1 || c1 < 1)
        return 0;
    // The table holds all x values first and the y values from kMaxNodes on.
    auto X = [&](int n) { return double(store.NodeCoordTable[n - 1]); };
    auto Y = [&](int n) { return double(store.NodeCoordTable[kx::kMaxNodes + n - 1]); };
    double dx = X(c1) - X(c0), dy = Y(c1) - Y(c0);
    int right = 0;
    for (int j = 0; j < 2; ++j) {
        const model::fukur &r = store.RegionTable[pair[j]];
        int elem = -1;
        for (int e = r.firstElement - 1; e >= 0 && e < r.lastElement && e < store.elementCount;
             ++e) {
            int k = nodesOf(store.elementAt(e, 9));
            for (int c = 0; c < k && elem < 0; ++c)
                if (store.elementAt(e, c) == c1)
                    elem = e;
            if (elem >= 0)
                break;
        }
        if (elem < 0)
            return 0;
        int k = nodesOf(store.elementAt(elem, 9));
        double cx = 0.0, cy = 0.0;
        for (int c = 0; c < k; ++c) {
            cx += X(store.elementAt(elem, c));
            cy += Y(store.elementAt(elem, c));
        }
        cx /= k;
        cy /= k;
        // The sign tells on which side of the segment the element's centre lies. From (0, 0)
        // towards (1, 0), a centre at (0.5, -1) gives 1 * -1 - 0 * 0.5 = -1, which is the right
        // side.
        double cross = dx * (cy - Y(c0)) - dy * (cx - X(c0));
        if (cross < 0.0) {
            // Both centres on the right give no answer, and with neither there `right` stays 0.
            if (right)
                return 0;
            right = j + 1;
        }
    }
    return right;
}

int ChainContactSegments(model::ModelData &store, ContactChainTable &table)
{
    table = ContactChainTable{};
    const int count = store.segmentCount;
    std::vector<int> use = regionUseCounts(store);
    std::vector<char> marked(count, 0);
    // `marked` holds the contact segments not yet in a chain; each is cleared when taken, so none
    // is used twice.
    for (int s = 0; s < count; ++s)
        marked[s] = (store.SegmentTable[s].flags & Contact) != 0;

    auto record = [&](const std::vector<int> &segs, bool closed) {
        // The limits are tested before a row is taken, so the fixed tables cannot overflow.
        if (table.count >= kMaxContactChains || int(segs.size()) > kMaxChainSegments)
            raiseMeshError(prestr::ContactSurfacesInvalid);
        ContactChainTable::Chain &c = table.chains[table.count++];
        c.length = static_cast<int16_t>(segs.size());
        for (size_t i = 0; i < segs.size(); ++i)
            c.segments[i] = static_cast<int16_t>(segs[i] + 1);
        c.closed = closed ? 1 : 0;
    };
    // The lowest-numbered free segment that meets `last`, or -1 when the chain can go no further.
    auto nextAfter = [&](int last) {
        for (int s = 0; s < count; ++s)
            if (marked[s] && sharesKeyPoint(store.SegmentTable[s], store.SegmentTable[last]))
                return s;
        return -1;
    };

    // Chains that start at the outer boundary come first. Begun from a segment in the middle, such
    // a chain would be followed in one direction only.
    for (int s = 0; s < count; ++s) {
        if (!marked[s] || !touchesOuterBoundary(store, use, s))
            continue;
        marked[s] = 0;
        std::vector<int> segs{s};
        for (int t; (t = nextAfter(segs.back())) >= 0;) {
            marked[t] = 0;
            segs.push_back(t);
        }
        record(segs, false);
    }
    for (;;) {
        int first = -1;
        for (int s = 0; s < count && first < 0; ++s)
            if (marked[s])
                first = s;
        if (first < 0)
            break;
        marked[first] = 0;
        std::vector<int> segs{first};
        for (int t; (t = nextAfter(segs.back())) >= 0;) {
            marked[t] = 0;
            segs.push_back(t);
            // The second segment touches the first in any case, so closing is tested from the
            // third on. In a square ring the third meets only its neighbours, and the fourth
            // closes it.
            if (segs.size() > 2 &&
                sharesKeyPoint(store.SegmentTable[t], store.SegmentTable[first])) {
                record(segs, true);
                segs.clear();
                break;
            }
        }
        // A chain that neither reaches the boundary nor closes is dropped.
    }
    // The flags are rebuilt from the chains, so a dropped segment is an ordinary one for all later
    // steps.
    for (int s = 0; s < count; ++s)
        store.SegmentTable[s].flags &= static_cast<uint16_t>(~Contact);
    for (int c = 0; c < table.count; ++c)
        for (int i = 0; i < table.chains[c].length; ++i)
            store.SegmentTable[table.chains[c].segments[i] - 1].flags |= Contact;
    return table.count;
}

// Returns 0 when no segment is flagged, 1 when all chains were split and -1 when a table was full;
// in that last case the nodes and joints added so far stay in the store. Surfaces that cannot be
// split are raised as mesh errors instead.
int SplitContactNodes(model::ModelData &store, ContactChainTable &table)
{
    bool any = false;
    for (int s = 0; s < store.segmentCount; ++s)
        any = any || (store.SegmentTable[s].flags & Contact);
    if (!any)
        return 0;
    if (ChainContactSegments(store, table) == 0)
        raiseMeshError(prestr::ContactSurfacesInvalid);
    Splitter splitter(store);
    try {
        for (int c = 0; c < table.count; ++c)
            splitter.splitChain(table.chains[c]);
    } catch (const CapacityExceeded &) {
        return -1;
    }
    return 1;
}

} // namespace kx::mesh
