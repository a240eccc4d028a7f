/*
 * Walks the model store and the selection and collects each broken consistency rule as a line of
 * text, without changing either. checkStore passes one Checker, which appends to the StoreCheck
 * being returned, through the check functions in turn. The counts are checked first and a fault
 * there ends the run, because the later functions use them as loop bounds and index limits. After
 * that a fault does not stop the walk, so one call can report several. Object numbers held in
 * segments, region loops and condition records start at 1, while curve owners, curve indices, list
 * loads and the selection count from 0.
 */
#include "pre/core/store_invariants.h"

#include <bitset>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace kx::pre {

namespace {

// Holds only a reference to the result, so it must not outlive the StoreCheck it was made with.
class Checker
{
public:
    explicit Checker(StoreCheck &out) : m_out(out) {}

    template <class... T> void fail(const T &...parts)
    {
        // Fifty faults therefore mean fifty or more; ok() is not affected, since the list is
        // already filled.
        if (m_out.faults.size() >= 50)
            return; // enough to diagnose
        // The fold streams the parts one after another, so a message is assembled only once a rule
        // is broken.
        std::ostringstream os;
        (os << ... << parts);
        m_out.faults.push_back(os.str());
    }
    void count(const char *name, int value, int capacity)
    {
        // The capacity itself is a legal count: a full table passes.
        if (value < 0 || value > capacity)
            fail(name, " count ", value, " outside [0, ", capacity, "]");
    }
    void finite(const char *what, int index, double v)
    {
        if (!model::isStorableFloat(v))
            fail(what, " ", index, " holds a non-finite value");
    }

private:
    StoreCheck &m_out;
};

} // namespace

std::string StoreCheck::text() const
{
    // Each fault ends with a newline, and a consistent store gives an empty string.
    std::string t;
    for (const auto &f : faults)
        t += f + "\n";
    return t;
}

namespace {

void checkCounts(Checker &c, const model::ModelData &s)
{
    const int nk = s.keyPointCount, ns = s.segmentCount, nc = s.circleCount, ne = s.ellipseCount;
    c.count("key point", nk, kMaxKeyPoints);
    c.count("segment", ns, kMaxSegments);
    c.count("circle", nc, kMaxCircles);
    c.count("ellipse", ne, kMaxEllipses);
    c.count("region", s.regionCount, kMaxRegions);
    c.count("element", s.elementCount, kMaxElements);
    c.count("node", s.nodeCount, kMaxNodes);
    c.count("material", s.materialCount, kMaxMaterials);
    c.count("pair", s.pairCount, model::kMaxPairs);
    c.count("group", s.groupCount, model::kMaxGroups);
    c.count("wire set", s.wireSetCount, kMaxMemberSets);
    c.count("beam set", s.beamSetCount, kMaxMemberSets);
    c.count("contact set", s.contactSetCount, kMaxMemberSets);
    c.count("point restraint", s.pointRestraintCount, s.M_0());
    c.count("point load", s.pointLoadCount, s.M_0());
    c.count("surface restraint", s.surfaceRestraintCount, s.M_1());
    c.count("segment load", s.segmentLoadCount, s.M_1());
    c.count("arbitrary load", s.arbitraryLoadCount, s.M_x());
}

void checkKeyPoints(Checker &c, const model::ModelData &s)
{
    const int nk = s.keyPointCount;
    // Raw pointers: this runs after every edit in the tests, also unoptimised.
    const model::CKeyPoint *keyPoints = s.KeyPointTable.data();
    // Runs over the whole table, not just the live part: with 3 key points, slots 0 to 2 must hold
    // storable coordinates and the slots from 3 on must be zero. A NaN left in an unused slot is
    // reported as well, since it compares unequal to 0.
    for (int k = 0; k < kMaxKeyPoints; ++k) {
        const model::CKeyPoint &p = keyPoints[k];
        if (k < nk) {
            c.finite("key point", k, p.x);
            c.finite("key point", k, p.y);
        } else if (p.x != 0.0f || p.y != 0.0f || p.flags != 0 || p.nodeNumber != 0) {
            c.fail("unused key point slot ", k, " is not cleared");
        }
    }
}

void checkSegments(Checker &c, const model::ModelData &s)
{
    const int nk = s.keyPointCount, ns = s.segmentCount, nc = s.circleCount, ne = s.ellipseCount;
    // Raw pointers: this runs after every edit in the tests, also unoptimised.
    const model::segment *segments = s.SegmentTable.data();
    // A number is the table index plus one, so 0 names no key point and nk names the last one.
    auto liveKeyPoint = [&](int number) { return number >= 1 && number <= nk; };
    for (int j = 0; j < kMaxSegments; ++j) {
        const model::segment &g = segments[j];
        // Tested before anything else, because a cleared slot would fail the rules for live
        // segments below, such as the key point numbers.
        if (j >= ns) {
            if (g.startKeyPoint != 0 || g.endKeyPoint != 0 || !g.curve.empty() || g.flags != 0)
                c.fail("unused segment slot ", j, " is not cleared");
            continue;
        }
        if (!liveKeyPoint(g.startKeyPoint) || !liveKeyPoint(g.endKeyPoint))
            c.fail("segment ", j, " names key points ", g.startKeyPoint, " and ", g.endKeyPoint);
        if (g.type != model::kSegmentStraight && g.type != model::kSegmentCurve)
            c.fail("segment ", j, " has type ", g.type);
        // The sign of the division count is ignored: -4 passes as 4, while 0 is a fault.
        const int div = std::abs(static_cast<int>(g.divisionCount));
        if (div < 1 || div > model::kMaxDivisions)
            c.fail("segment ", j, " has division count ", g.divisionCount);
        c.finite("segment reference point", j, g.refX);
        c.finite("segment reference point", j, g.refY);
        if (g.type == model::kSegmentCurve) {
            // The kind selects the table and with it the count the index is held against; an index
            // valid for circles says nothing about ellipses.
            const bool circle =
                g.curve.kind == model::CurveRef::Circle && g.curve.index >= 0 && g.curve.index < nc;
            const bool ellipse = g.curve.kind == model::CurveRef::Ellipse && g.curve.index >= 0 &&
                                 g.curve.index < ne;
            // This test has to come first, because the owner lookup after it indexes the record
            // table with g.curve.index. The owner is compared with j itself, the 0-based slot and
            // not the segment number. Together with checkCurves this proves the link in both
            // directions.
            if (!circle && !ellipse)
                c.fail("curved segment ", j, " has no live curve record");
            else if ((circle ? s.CircleTable[g.curve.index].owner
                             : s.EllipseTable[g.curve.index].owner) != j)
                c.fail("curve record of segment ", j, " names another owner");
        } else if (!g.curve.empty()) {
            c.fail("straight segment ", j, " holds a curve reference");
        }
    }
}

// The circle and ellipse records: live ones the curve of their owner, the rest cleared.
void checkCurves(Checker &c, const model::ModelData &s)
{
    const int ns = s.segmentCount, nc = s.circleCount, ne = s.ellipseCount;
    const model::CCircle *circles = s.CircleTable.data();
    for (int j = 0; j < kMaxCircles; ++j) {
        const model::CCircle &r = circles[j];
        // Owner 0 is also a valid owner, the first segment, so only the count tells a cleared slot
        // from a live one.
        if (j >= nc) {
            if (r.owner != 0 || r.wrap != 0 || r.cx != 0.0f || r.cy != 0.0f)
                c.fail("unused circle slot ", j, " is not cleared");
            continue;
        }
        c.finite("circle centre", j, r.cx);
        c.finite("circle centre", j, r.cy);
        // The range test protects the lookup in the next branch. That branch follows the link
        // back: if circle 2 names owner 5, segment 5 must hold the reference {Circle, 2}. Two
        // circles naming the same owner cannot both pass.
        if (r.owner < 0 || r.owner >= ns)
            c.fail("circle ", j, " owner ", r.owner, " is not a live segment");
        else if (!(s.SegmentTable[r.owner].curve ==
                   model::CurveRef{model::CurveRef::Circle, int16_t(j)}))
            c.fail("circle ", j, " is not the curve of its owner ", r.owner);
    }
    const model::CEllipse *ellipses = s.EllipseTable.data();
    for (int j = 0; j < kMaxEllipses; ++j) {
        const model::CEllipse &r = ellipses[j];
        if (j >= ne) {
            if (r.owner != 0 || r.wrap != 0 || r.cx != 0.0f || r.axisX != 0.0f || r.ratio != 0.0f)
                c.fail("unused ellipse slot ", j, " is not cleared");
            continue;
        }
        for (float v : {r.cx, r.cy, r.axisX, r.axisY, r.ratio})
            c.finite("ellipse", j, v);
        // Same order as for circles: range first, then the reference back from the segment, this
        // time with the ellipse kind.
        if (r.owner < 0 || r.owner >= ns)
            c.fail("ellipse ", j, " owner ", r.owner, " is not a live segment");
        else if (!(s.SegmentTable[r.owner].curve ==
                   model::CurveRef{model::CurveRef::Ellipse, int16_t(j)}))
            c.fail("ellipse ", j, " is not the curve of its owner ", r.owner);
    }
}

// Only live regions are looked at; slots beyond the region count are not tested for being cleared.
void checkRegions(Checker &c, const model::ModelData &s)
{
    const int ns = s.segmentCount;
    for (int r = 0; r < s.regionCount; ++r) {
        const model::fukur &reg = s.RegionTable[r];
        for (int l = 0; l < model::kRegionLoops; ++l) {
            const int len = reg.loopLength[l];
            if (len < 0 || len > kLoopCapacity) {
                c.fail("region ", r, " loop ", l, " has length ", len);
                // A length outside the range cannot serve as a loop bound: the walk would leave
                // the loop's array.
                continue;
            }
            for (int e = 0; e < len; ++e) {
                // The sign of a loop entry is a direction and the magnitude a segment number, so
                // -3 names segment 3 and 0 names nothing.
                const int v = std::abs(static_cast<int>(reg.loops[l][e]));
                if (v < 1 || v > ns)
                    c.fail("region ", r, " loop ", l, " entry ", e, " names segment ",
                           reg.loops[l][e]);
            }
        }
    }
}

// Restraints and loads name live key points and segments.
void checkConditions(Checker &c, const model::ModelData &s)
{
    const int nk = s.keyPointCount, ns = s.segmentCount;
    auto liveKeyPoint = [&](int number) { return number >= 1 && number <= nk; };
    // Condition records may carry a signed segment number; with 5 segments, -5 and 5 pass while 0
    // and 6 fail.
    auto liveSegment = [&](int number) {
        const int v = std::abs(number);
        return v >= 1 && v <= ns;
    };
    // The sign is dropped for key points too, so a record holding -4 is checked as key point 4.
    for (int r = 0; r < s.pointRestraintCount; ++r)
        if (!liveKeyPoint(std::abs(s.PointRestraintTable[r].keyPoint)))
            c.fail("point restraint ", r, " names key point ", s.PointRestraintTable[r].keyPoint);
    for (int r = 0; r < s.pointLoadCount; ++r)
        if (!liveKeyPoint(std::abs(s.PointLoadTable[r].keyPoint)))
            c.fail("point load ", r, " names key point ", s.PointLoadTable[r].keyPoint);
    for (int r = 0; r < s.surfaceRestraintCount; ++r)
        if (!liveSegment(s.SurfaceRestraintTable[r].segment))
            c.fail("surface restraint ", r, " names segment ", s.SurfaceRestraintTable[r].segment);
    for (int r = 0; r < s.segmentLoadCount; ++r)
        if (!liveSegment(s.SegmentLoadTable[r].segment))
            c.fail("segment load ", r, " names segment ", s.SegmentLoadTable[r].segment);
    for (int r = 0; r < s.arbitraryLoadCount; ++r) {
        const model::ArbitraryLoadRecord &a = s.ArbitraryLoadTable[r];
        if (!liveSegment(a.segment))
            c.fail("arbitrary load ", r, " names segment ", a.segment);
        // Zero points pass; only a negative count or one beyond the arrays of the record is a
        // fault.
        if (a.pointCount < 0 || a.pointCount > kArbitraryLoadPoints)
            c.fail("arbitrary load ", r, " has ", a.pointCount, " points");
    }
    for (size_t l = 0; l < s.LoadList.loads.size(); ++l) {
        const model::C2DQLoad &load = s.LoadList.loads[l];
        if (load.objects.empty())
            c.fail("list load ", l, " lies on nothing");
        for (const model::ObjRef &o : load.objects) {
            // List loads refer to objects by table index, so 0 is live here and nk is not, the
            // reverse of the condition records above. A kind other than these two is a fault.
            const bool live = (o.kind == model::kObjKeyPoint && o.index >= 0 && o.index < nk) ||
                              (o.kind == model::kObjSegment && o.index >= 0 && o.index < ns);
            if (!live)
                c.fail("list load ", l, " names object ", o.kind, ":", o.index);
        }
        // -1 is accepted beside the live indices; anything lower is a fault.
        for (int32_t end : {load.firstKeyPoint, load.lastKeyPoint})
            if (end < -1 || end >= nk)
                c.fail("list load ", l, " has chain end ", end);
    }
}

void checkSelection(Checker &c, const model::ModelData &s, const Selection &selection)
{
    const int nk = s.keyPointCount, ns = s.segmentCount;
    std::bitset<kMaxSegments> seen;
    for (int16_t j : selection.segments) {
        if (j < 0 || j >= ns) {
            c.fail("selected segment ", j, " is not live");
            // Must skip the rest: test() throws for a position outside the bitset, and set() would
            // too.
            continue;
        }
        if (seen.test(j))
            c.fail("segment ", j, " is selected twice");
        seen.set(j);
    }
    // Key points are only checked for being live; repeats are looked for among segments alone.
    for (int16_t k : selection.keyPoints)
        if (k < 0 || k >= nk)
            c.fail("selected key point ", k, " is not live");
}

} // namespace

// An empty result means that no rule was broken. The store is only read, so the check can run
// between any two edits.
StoreCheck checkStore(const model::ModelData &s, const Selection &selection)
{
    StoreCheck result;
    Checker c(result);
    checkCounts(c, s);
    if (!result.ok())
        return result; // the walks below index by the counts
    checkKeyPoints(c, s);
    checkSegments(c, s);
    checkCurves(c, s);
    checkRegions(c, s);
    checkConditions(c, s);
    checkSelection(c, s, selection);
    return result;
}

} // namespace kx::pre
