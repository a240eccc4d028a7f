/*
 * Keeps the objects of a load's line group arranged so that segments sharing key points follow
 * each other, finds the two outer key points of such a chain, and converts the group to and from a
 * byte record. Adding a segment to a non-empty group rebuilds its list: classify sorts segments by
 * their neighbours, BuildChains walks from an end segment through middles to another end, and
 * chainEnds reads off the outer points. heldKind carries the outcome of the walk and decides
 * whether ends are worked out. The record reader feeds its objects through the same add.
 */
#include "model/geometry/obj_group.h"

#include <algorithm>

#include "model/geometry/segment_geometry.h"
#include "platform/formats/byte_cursor.h"

namespace kx::model {

namespace {

using List = std::vector<ObjRef>;

// Segments and regions own two mask bits each, and either bit is enough to let the kind in.
bool admitted(int32_t mask, int32_t kind)
{
    switch (kind) {
    case kObjKeyPoint:
        return (mask & kMaskKeyPoints) != 0;
    case kObjSegment:
        return (mask & kMaskSegments) != 0;
    case kObjRegion:
        return (mask & kMaskRegions) != 0;
    default:
        return true; // other kinds are not checked
    }
}

// A single segment already counts as one open chain, which lets its ends be worked out straight
// after the first add.
int32_t heldKindOf(int32_t kind, int32_t current)
{
    switch (kind) {
    case kObjKeyPoint:
        return kHeldKeyPoints;
    case kObjSegment:
        return kHeldOneChain;
    case kObjRegion:
        return kHeldRegions;
    default:
        return current;
    }
}

// True when a and b share a key point, whichever way round the two segments run.
bool touch(const ModelData &s, int a, int b)
{
    const segment &x = s.SegmentTable[a];
    const segment &y = s.SegmentTable[b];
    return y.endsAt(x.startKeyPoint) || y.endsAt(x.endKeyPoint);
}

bool liveSegment(const ModelData &s, const ObjRef &o)
{
    return o.kind == kObjSegment && o.index >= 0 && o.index < s.segmentCount;
}

// Ends have a neighbour on at most one side, middles have exactly one on each side, and others
// meet two or more segments at some key point.
struct Classes
{
    List ends, middles, others;
};

// Sorts the segments of the group (and obj) into chain ends, chain middles and the rest.
Classes classify(const ModelData &s, const std::vector<ObjRef> &members, const ObjRef *obj)
{
    // Marking by table index removes duplicates: a segment listed twice, or added again, comes out
    // once. References that are not live segments drop out here.
    std::vector<char> marked(s.segmentCount, 0);
    auto mark = [&](const ObjRef &o) {
        if (liveSegment(s, o))
            marked[o.index] = 1;
    };
    if (obj)
        mark(*obj);
    for (const ObjRef &o : members)
        mark(o);
    Classes c;
    for (int j = 0; j < s.segmentCount; ++j) {
        if (!marked[j])
            continue;
        const segment &g = s.SegmentTable[j];
        // ns and ne count the other marked segments at the start and end key point. For A-B, B-C,
        // C-D the pairs are (0,1), (1,1), (1,0): end, middle, end. A lone segment is (0,0) and
        // also an end, while every side of a closed triangle is (1,1), so a loop has no end to
        // start from.
        int ns = 0, ne = 0;
        for (int k = 0; k < s.segmentCount; ++k) {
            if (k == j || !marked[k])
                continue;
            const segment &h = s.SegmentTable[k];
            if (h.endsAt(g.startKeyPoint))
                ++ns;
            if (h.endsAt(g.endKeyPoint))
                ++ne;
        }
        const ObjRef r{kObjSegment, j};
        if ((ns == 0 && ne <= 1) || (ns == 1 && ne == 0))
            c.ends.push_back(r);
        else if (ns == 1 && ne == 1)
            c.middles.push_back(r);
        else
            c.others.push_back(r);
    }
    return c;
}

// The chain building shared by both containers. `nonSegments` are the non-segment objects of the
// old lists. The group makes one member list per chain; the line group (`single`) keeps one list,
// and a chain that fails there sends the whole list so far to the left-overs.
void BuildChains(const ModelData &s, Classes c, List nonSegments, std::vector<List> &lists,
                 int32_t &held, int32_t &chainCount, bool single)
{
    List x = std::move(c.others);
    x.insert(x.end(), nonSegments.begin(), nonSegments.end());
    lists.clear();
    if (single)
        lists.emplace_back();
    std::vector<char> used(s.segmentCount, 0);
    // Ends come in table order, so the chain starts at the end segment with the lowest index,
    // whatever order the segments were added in.
    for (const ObjRef &e : c.ends) {
        // An end already taken as the far end of an earlier chain must not start the same chain
        // again from the other side.
        if (used[e.index])
            continue;
        List fresh;
        List &l = single ? lists.front() : fresh;
        const std::size_t begin = l.size();
        l.push_back(e);
        used[e.index] = 1;
        held = kHeldSegments;
        int current = e.index;
        bool middle = false;
        if (c.ends.size() >= 2 && !c.middles.empty()) {
            // Each pass looks for one unused middle that touches the current segment, then
            // restarts from it. Marking it used makes the walk finish, since every pass uses up a
            // middle or stops.
            for (bool found = true; found;) {
                found = false;
                for (const ObjRef &m : c.middles) {
                    if (!used[m.index] && touch(s, m.index, current)) {
                        l.push_back(m);
                        used[m.index] = 1;
                        current = m.index;
                        middle = true;
                        found = true;
                        break;
                    }
                }
            }
        }
        bool endFound = false;
        for (const ObjRef &f : c.ends) {
            // The far end has to touch the last segment placed, which is the starting end itself
            // when no middle was found.
            if (!used[f.index] && touch(s, f.index, l.back().index)) {
                l.push_back(f);
                used[f.index] = 1;
                held = held == kHeldSegments ? kHeldOneChain : kHeldSegments;
                endFound = true;
                break;
            }
        }
        // The walk went through middles but met no second end, for instance because it ran into a
        // junction. These segments move to the left-overs, and their used marks keep the loop over
        // the middles below from adding them twice.
        if (!endFound && middle) {
            if (single) {
                x.insert(x.end(), l.begin(), l.end());
                l.clear();
            } else {
                x.insert(x.end(), l.begin() + static_cast<std::ptrdiff_t>(begin), l.end());
            }
        } else if (!single) {
            lists.push_back(std::move(fresh));
        }
    }
    if (!single)
        chainCount = static_cast<int32_t>(lists.size());
    // Middles that no walk reached, such as the sides of a closed loop, are kept as left-overs so
    // that no segment is lost.
    for (const ObjRef &m : c.middles)
        if (!used[m.index])
            x.push_back(m);
    // Left-overs follow the chains in the list and rule out the one-chain state, also when they
    // are just a key point kept from the old list.
    if (!x.empty()) {
        held = kHeldSegments;
        if (single)
            lists.front().insert(lists.front().end(), x.begin(), x.end());
        else
            lists.push_back(std::move(x));
    }
    if (!single && lists.size() > 1)
        held = kHeldSegments;
}

// Gives the outer key points as 0-based indices, while segments store them 1-based. The outputs
// stay as they were when the list is empty or its first or last object is not a live segment.
void chainEnds(const ModelData &s, const List &l, int32_t &first, int32_t &last)
{
    if (l.empty() || !liveSegment(s, l.front()) || !liveSegment(s, l.back()))
        return;
    const segment &f = s.SegmentTable[l.front().index];
    if (l.size() == 1) {
        first = f.startKeyPoint - 1;
        last = f.endKeyPoint - 1;
        return;
    }
    const segment &f2 = s.SegmentTable[l[1].index];
    // The outer point is the one the neighbour does not share. For segments 1-2 and 2-3 the
    // neighbour ends at 2, so first is 1 - 1 = 0, and by the same test last is 3 - 1 = 2.
    first = f2.endsAt(f.endKeyPoint) ? f.startKeyPoint - 1 : f.endKeyPoint - 1;
    const segment &z = s.SegmentTable[l.back().index];
    const segment &z2 = s.SegmentTable[l[l.size() - 2].index];
    last = z2.endsAt(z.endKeyPoint) ? z.startKeyPoint - 1 : z.endKeyPoint - 1;
}

} // namespace

bool lineGroupAdd(const ModelData &store, C2DQLoad &g, const ObjRef *obj)
{
    // The ends are dropped first and set again only when heldKind says one chain, so other
    // arrangements report -1.
    g.firstKeyPoint = g.lastKeyPoint = -1;
    if (g.objects.empty()) {
        if (!obj || obj->kind == kObjRegion || !admitted(g.kindMask, obj->kind))
            return false;
        g.heldKind = heldKindOf(obj->kind, g.heldKind);
        g.objects.push_back(*obj);
        lineGroupUpdateChainEnds(store, g);
        return true;
    }
    // Without the mixed bit, the first object in the group fixes the kind of all later ones.
    if (obj && !(g.kindMask & kMaskMixed) && obj->kind != g.objects.front().kind)
        return false;
    if (obj && (obj->kind == kObjRegion || !admitted(g.kindMask, obj->kind)))
        return false;
    if (obj && obj->kind != kObjSegment) {
        g.objects.push_back(*obj);
        return true;
    }
    // From here on obj is a segment or null; null adds nothing and just rebuilds the list.
    // Non-segments are set aside because classify ignores them and they would otherwise be lost.
    List nonSegments;
    for (const ObjRef &o : g.objects)
        if (o.kind != kObjSegment)
            nonSegments.push_back(o);
    std::vector<List> lists;
    int32_t chains = 0;
    BuildChains(store, classify(store, g.objects, obj), std::move(nonSegments), lists, g.heldKind,
                chains, true);
    g.objects = std::move(lists.front());
    if (g.heldKind == kHeldOneChain)
        lineGroupUpdateChainEnds(store, g);
    return !g.objects.empty();
}

void lineGroupUpdateChainEnds(const ModelData &store, C2DQLoad &g)
{
    if (g.heldKind != kHeldOneChain)
        return;
    chainEnds(store, g.objects, g.firstKeyPoint, g.lastKeyPoint);
}

double lineGroupLength(const ModelData &store, const C2DQLoad &g)
{
    double sum = 0.0;
    // Key points and segment references outside the table add nothing to the sum.
    for (const ObjRef &o : g.objects)
        if (liveSegment(store, o))
            sum += SegmentGeom(store, o.index).Length(0);
    return sum;
}

void writeLineGroupRecord(const C2DQLoad &g, std::vector<uint8_t> &out)
{
    // The record is appended after whatever out already holds, so the length is measured and
    // patched relative to start. Four objects give 40 + 4 * 8 = 72 bytes.
    const std::size_t start = out.size();
    ByteWriter w(std::move(out));
    w.seek(start);
    w.i32(0); // the record length, filled in below
    for (int32_t v : {g.reserved1, g.reserved2, g.reserved3, g.firstKeyPoint, g.lastKeyPoint,
                      g.kindMask, g.heldKind, g.reserved4, static_cast<int32_t>(g.objects.size())})
        w.i32(v);
    for (const ObjRef &o : g.objects) {
        const bool indexed = o.kind == kObjKeyPoint || o.kind == kObjSegment;
        w.i32(indexed || o.kind == kObjRegion ? o.kind : kObjOther);
        w.i32(indexed ? o.index : -1);
    }
    const auto len = static_cast<int32_t>(w.pos() - start);
    w.seek(start);
    w.i32(len);
    out = w.take();
}

bool readLineGroupRecord(const ModelData &store, const uint8_t *data, std::size_t size,
                         C2DQLoad &group, std::size_t &consumed)
{
    constexpr std::size_t kHead = 40;
    if (size < kHead)
        return false;
    const std::span<const uint8_t> bytes(data, size);
    auto word = [&](std::size_t at) { return static_cast<int32_t>(readLe32(bytes, at)); };
    const int32_t len = word(0);
    const int32_t count = word(36);
    // The sum is done in 64 bits so that a huge count cannot wrap round and pass. A count of 9
    // needs 40 + 72 = 112 bytes and is refused when the length is 72.
    if (len < static_cast<int32_t>(kHead) || static_cast<std::size_t>(len) > size || count < 0 ||
        static_cast<int64_t>(kHead) + 8 * static_cast<int64_t>(count) > len)
        return false;
    // All changes go to a copy, which replaces group after the last check, so a record refused
    // halfway leaves no trace.
    C2DQLoad g = group;
    g.reserved1 = word(4);
    g.reserved2 = word(8);
    g.reserved3 = word(12);
    const int32_t first = word(16);
    const int32_t last = word(20);
    g.firstKeyPoint = first;
    g.lastKeyPoint = last;
    g.kindMask = word(24);
    g.heldKind = word(28);
    g.reserved4 = word(32);
    // -1 stands for no end; any other value must be an index into the key points.
    for (int32_t end : {first, last})
        if (end < -1 || end >= store.keyPointCount)
            return false;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t kind = word(kHead + 8 * i);
        const int32_t index = word(kHead + 8 * i + 4);
        const bool live = (kind == kObjKeyPoint && index >= 0 && index < store.keyPointCount) ||
                          (kind == kObjSegment && index >= 0 && index < store.segmentCount);
        if (!live)
            return false;
        const ObjRef o{kind, index};
        // The mask read above already applies here, and the return value is not used: an object
        // the mask refuses is skipped without failing the record. Each add works out the chain
        // ends anew, so the stored ends survive only when count is 0.
        lineGroupAdd(store, g, &o);
    }
    group = std::move(g);
    // The stored length is reported, not the bytes used by the objects, so a caller also steps
    // over extra bytes at the end of a longer record.
    consumed = static_cast<std::size_t>(len);
    return true;
}

} // namespace kx::model
