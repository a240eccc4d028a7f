/*
 * Makes loads on key points and segment chains, stores and reads them, and turns them into the
 * solver's records. A load's values sit at positions from 0 to 1 along its whole chain, and
 * SplitLoadPerSegment recasts them as one load per segment, running from that segment's start key
 * point. splitLoads first runs checkLoadsForSolverInput, then copies the store's own load records
 * and adds those made from the list, with frame, sign and factor applied by componentsAt. Object
 * indices are 0-based, while the solver records hold 1-based numbers.
 */
#include "model/loads/load_ops.h"

#include "model/geometry/obj_group.h"
#include "model/loads/load_interpolation.h"
#include "model/loads/load_list_layout.h"
#include "model/loads/segment_shape.h"
#include "platform/text/cp932.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx::model::loads {
namespace L = layout;
using kx::ByteReader;
using kx::ByteWriter;

namespace {

// The program's π: the single-precision value of 3.141593.
constexpr double kPi = 3.1415929794311523;

// Key-point numbers in the segment record are 1-based, the result is a 0-based index; an unset 0
// comes out as -1.
int keyOf(const model::ModelData &st, int segment, bool end)
{
    const model::segment &s = st.SegmentTable[segment];
    return (end ? s.endKeyPoint : s.startKeyPoint) - 1;
}

// Objects of another kind add nothing, so a load on key points has length 0.
double chainLength(const model::ModelData &st, const C2DQLoad &l)
{
    double len = 0.0;
    for (const model::ObjRef &o : l.objects)
        if (o.kind == model::kObjSegment)
            len += segmentLength(st, o.index);
    return len;
}

} // namespace

// The number of value points alone decides the shape, whatever the load lies on. Callers that need
// a key point or a segment must test the objects themselves.
int GetShape(const C2DQLoad &load)
{
    switch (load.values.size()) {
    case 0:
        return ShapeNone;
    case 1:
        return ShapePoint;
    case 2:
        return ShapeLinear;
    default:
        return ShapeArbitrary;
    }
}

// Straight-line values between the neighbouring points, which must be in ascending order of
// position. With 10 at 0 and 30 at 1, position 0.25 gives 30 * 0.25 + 10 * 0.75 = 15. Without
// points the values keep their defaults.
C2DQLoadValue ValueAt(const C2DQLoad &load, double position)
{
    C2DQLoadValue r;
    r.position = position;
    if (load.values.empty())
        return r;
    const C2DQLoadValue *prev = nullptr;
    const C2DQLoadValue *next = nullptr;
    // Of several points at the same position the last one at or before the place asked for becomes
    // prev; the search stops at the first point beyond it.
    for (const C2DQLoadValue &v : load.values) {
        if (v.position <= position)
            prev = &v;
        else {
            next = &v;
            break;
        }
    }
    // Ahead of the first point its values hold unchanged, as the last point's do beyond the end,
    // where next stays null. Nothing is extrapolated here, unlike in LoadCurve.
    if (!prev) {
        prev = &load.values.front();
        next = nullptr;
    }
    if (next && next->position != prev->position) {
        double t = (position - prev->position) / (next->position - prev->position);
        r.value1 = next->value1 * t + prev->value1 * (1 - t);
        r.value2 = next->value2 * t + prev->value2 * (1 - t);
        r.value3 = next->value3 * t + prev->value3 * (1 - t);
    } else {
        r.value1 = prev->value1;
        r.value2 = prev->value2;
        r.value3 = prev->value3;
    }
    return r;
}

C2DQLoadValue curveValueAt(const C2DQLoad &load, double position)
{
    // Two points or fewer: the spline is the straight line.
    if (interpolation(load) != 1 || load.values.size() <= 2)
        return ValueAt(load, position);
    // Three separate curves over the same positions, one for each value. LoadCurve works in single
    // precision, so the results at the points are rounded to float.
    std::vector<std::pair<double, double>> p1, p2, p3;
    for (const C2DQLoadValue &v : load.values) {
        p1.push_back({v.position, v.value1});
        p2.push_back({v.position, v.value2});
        p3.push_back({v.position, v.value3});
    }
    return {position, LoadCurve(std::move(p1))(position), LoadCurve(std::move(p2))(position),
            LoadCurve(std::move(p3))(position)};
}

// One value point makes GetShape report a point load, and gives ConvertOldLoadTables a values[0]
// to fill in.
C2DQLoad makeKeyPointLoad(int keyPoint)
{
    C2DQLoad l;
    l.objects.push_back({model::kObjKeyPoint, keyPoint});
    l.heldKind = L::kHeldKeyPoints;
    l.values.push_back({0.0, 0.0, 0.0, 0.0});
    l.setting1 = 0;
    l.setting2 = 1;
    l.setting3 = 0.0;
    return l;
}

C2DQLoad makeSegmentLoad(const model::ModelData &st, int segment)
{
    return makeChainLoad(st, {segment});
}

C2DQLoad makeChainLoad(const model::ModelData &st, const std::vector<int> &segments)
{
    C2DQLoad l;
    for (int s : segments)
        l.objects.push_back({model::kObjSegment, s});
    l.heldKind = L::kHeldChain;
    // The chain ends depend on the objects, so they are set after these are in place;
    // SplitLoadPerSegment starts its walk along the chain from firstKeyPoint.
    lineGroupUpdateChainEnds(st, l);
    // Two points, at 0 and 1, make the load linear along the whole chain; callers set the values
    // afterwards.
    l.values.push_back({0.0, 0.0, 0.0, 0.0});
    l.values.push_back({1.0, 0.0, 0.0, 0.0});
    l.setting1 = 0;
    l.setting2 = 1;
    l.setting3 = 0.0;
    return l;
}

// Walks the chain from its first key point and gives every segment the share of positions that its
// length has in the total. Segments of length 3 and 1 take 0 to 0.75 and 0.75 to 1, so a point at
// 0.5 lies at 0.5 / 0.75 = 0.667 of the first. A segment laid against the walk has its values
// turned round, so that each piece runs from its segment's start key point.
std::vector<C2DQLoad> SplitLoadPerSegment(const model::ModelData &st, const C2DQLoad &load)
{
    std::vector<C2DQLoad> out;
    const double total = chainLength(st, load);
    double acc = 0.0, s0 = 0.0;
    C2DQLoadValue startValues = ValueAt(load, 0.0);
    int reached = load.firstKeyPoint;
    const std::size_t n = load.objects.size();
    for (std::size_t i = 0; i < n; ++i) {
        const model::ObjRef &o = load.objects[i];
        if (o.kind != model::kObjSegment)
            continue;
        const double len = segmentLength(st, o.index);
        // A chain of zero length spreads its values evenly over its segments.
        double s1 = total > 0.0 ? (acc + len) / total : double(i + 1) / double(n);
        // The end is set to 1 outright, since the rounded sum of lengths could stop just short of
        // it and miss the last value.
        if (i + 1 == n)
            s1 = 1.0;
        C2DQLoadValue endValues = ValueAt(load, s1);
        // The segment runs with the chain if it starts at the key point reached so far; otherwise
        // the walk enters at its end and leaves at its start.
        const bool forward = keyOf(st, o.index, false) == reached;
        reached = forward ? keyOf(st, o.index, true) : keyOf(st, o.index, false);

        C2DQLoad piece;
        piece.objects.push_back(o);
        piece.heldKind = L::kHeldChain;
        piece.firstKeyPoint = keyOf(st, o.index, false);
        piece.lastKeyPoint = keyOf(st, o.index, true);
        C2DQLoadValue first = forward ? startValues : endValues;
        first.position = 0.0;
        piece.values.push_back(first);
        std::vector<C2DQLoadValue> inner;
        // Points exactly at s0 or s1 are left out here, because the end values already take them
        // in; including them would double the ends of the piece.
        for (const C2DQLoadValue &p : load.values)
            if (p.position > s0 && p.position < s1 && s1 > s0) {
                C2DQLoadValue c = p;
                double u = (p.position - s0) / (s1 - s0);
                c.position = forward ? u : 1.0 - u;
                inner.push_back(c);
            }
        // The positions were mirrored as 1 - u, so the order must be reversed too for them to
        // ascend again.
        if (!forward)
            inner.assign(inner.rbegin(), inner.rend());
        piece.values.insert(piece.values.end(), inner.begin(), inner.end());
        C2DQLoadValue last = forward ? endValues : startValues;
        last.position = 1.0;
        piece.values.push_back(last);
        // The settings go along unchanged, so that componentsAt reads a piece in the same frame
        // and at the same inclination as the whole load.
        piece.setting1 = load.setting1;
        piece.setting2 = load.setting2;
        piece.setting3 = load.setting3;
        out.push_back(std::move(piece));
        // Both pieces at a joint take the same values from one evaluation, which leaves no gap
        // between them.
        startValues = endValues;
        s0 = s1;
        acc += len;
    }
    return out;
}

// Lengths precede their contents, so the total is worked out before anything is written. With an
// empty name and one load of one segment and two values, the load takes 60 + 8 + 64 = 132 bytes
// and the list length is 20 + 4 + 132 = 156.
void WriteLoadList(ByteWriter &out, const C2DQLoadList &list)
{
    // Converted first, because the stored lengths count CP932 bytes, which may differ from the
    // UTF-8 size.
    const std::string name = platform::utf8ToCp932(list.name);
    std::size_t total = L::listFixedAfterLength(name.size());
    // The 4 is the load's own length word, which loadLength leaves out.
    for (const C2DQLoad &l : list.loads)
        total += 4 + L::loadLength(l.objects.size(), l.values.size());
    out.u32(static_cast<std::uint32_t>(total));
    out.u32(0);
    out.f64(list.factor);
    out.u32(static_cast<std::uint32_t>(name.size()));
    out.bytes(name.data(), name.size());
    out.u32(static_cast<std::uint32_t>(list.loads.size()));
    for (const C2DQLoad &l : list.loads) {
        out.u32(static_cast<std::uint32_t>(L::loadLength(l.objects.size(), l.values.size())));
        // The chain in the line group's own record, as the reader takes it back.
        std::vector<std::uint8_t> chain;
        model::writeLineGroupRecord(l, chain);
        out.bytes(chain.data(), chain.size());
        out.i32(l.setting1);
        out.i32(l.setting2);
        out.f64(l.setting3);
        out.u32(static_cast<std::uint32_t>(l.values.size()));
        for (const C2DQLoadValue &v : l.values) {
            out.f64(v.position);
            out.f64(v.value1);
            out.f64(v.value2);
            out.f64(v.value3);
        }
    }
}

namespace {

// The end of a sub-record whose length word says `length` bytes after `base`.
std::size_t endOf(ByteReader &in, std::size_t base, std::uint32_t length, const char *what)
{
    // Compared with the bytes left after base rather than by adding first, so that a huge length
    // cannot wrap round. The base must not lie beyond the stream's end.
    if (length > in.size() - base)
        in.fail(std::string(what) + " length " + std::to_string(length) + " passes the stream");
    return base + length;
}

void requireInside(ByteReader &in, std::size_t end, const char *what)
{
    if (in.pos() > end)
        in.fail(std::string(what) + " length smaller than its fields");
}

} // namespace

// Every level is bounded by its length word: a load must end within the stream, and its chain
// within the load. After the fields the reader goes to the stated end, so extra bytes a record may
// carry are skipped. The caller's list is replaced in the last step, once the whole record has
// been read.
void ReadLoadList(ByteReader &in, C2DQLoadList &list, const model::ModelData &st)
{
    C2DQLoadList result;
    // The length counts from behind its own word, and the position moves when that word is read,
    // so the base is fixed beforehand.
    const std::size_t listBase = in.pos() + 4;
    const std::size_t listEnd = endOf(in, listBase, in.u32(), "load list");
    in.u32(); // reserved
    result.factor = in.f64();
    const std::uint32_t nameLen = in.u32();
    if (nameLen > in.remaining())
        in.fail("load list name length " + std::to_string(nameLen) + " passes the stream");
    result.name = platform::cp932ToUtf8(in.bytes(nameLen));
    const std::uint32_t count = in.u32();
    // The smallest load has no chain objects and no values and takes 4 + 60 = 64 bytes, the size
    // against which the count is tested before the loop.
    in.requireRecords(count, 4 + L::loadLength(0, 0), "load");
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t loadBase = in.pos() + 4;
        const std::size_t loadEnd = endOf(in, loadBase, in.u32(), "load");
        C2DQLoad l;
        // The chain goes through the line group's own record reader, which adds every object
        // through the line group (re-ordered, chain ends set again).
        const std::size_t chainBase = in.pos();
        const std::uint32_t chainLen = in.u32();
        if (chainLen < L::kChainFixed)
            in.fail("chain length " + std::to_string(chainLen) + " below its fields");
        // Unlike the other lengths, the chain's includes its own word, so it counts from chainBase
        // without the 4.
        const std::size_t chainEnd = endOf(in, chainBase, chainLen, "chain");
        if (chainEnd > loadEnd)
            in.fail("chain passes the end of its load");
        // The line group's reader expects the record from its length word on, so the position goes
        // back to it.
        in.seek(chainBase);
        const std::string chain = in.bytes(chainEnd - chainBase);
        std::size_t used = 0;
        if (!model::readLineGroupRecord(st, reinterpret_cast<const std::uint8_t *>(chain.data()),
                                        chain.size(), l, used))
            in.fail("damaged chain of load " + std::to_string(i + 1));
        l.setting1 = in.i32();
        l.setting2 = in.i32();
        l.setting3 = in.f64();
        const std::uint32_t values = in.u32();
        in.requireRecords(values, L::kValuePointSize, "value point");
        for (std::uint32_t j = 0; j < values; ++j) {
            C2DQLoadValue v;
            v.position = in.f64();
            v.value1 = in.f64();
            v.value2 = in.f64();
            v.value3 = in.f64();
            l.values.push_back(v);
        }
        requireInside(in, loadEnd, "load");
        in.seek(loadEnd);
        result.loads.push_back(std::move(l)); // an empty chain is kept as it was stored
    }
    requireInside(in, listEnd, "load list");
    in.seek(listEnd);
    list = std::move(result);
}

// Appends a list load for each old record that names existing geometry; the others are dropped
// when the counts are cleared. Without the clearing, splitLoads would take the same loads from
// both the old tables and the list.
void ConvertOldLoadTables(model::ModelData &st)
{
    for (int i = 0; i < st.pointLoadCount; ++i) {
        const model::PointLoadRecord &r = st.PointLoadTable[i];
        // Numbers are 1-based and may be negative; the sign is ignored, and 0 becomes -1, which
        // the next test rejects.
        int kp = std::abs(r.keyPoint) - 1;
        if (kp < 0 || kp >= st.keyPointCount)
            continue;
        C2DQLoad l = makeKeyPointLoad(kp);
        l.values[0].value1 = r.fx;
        l.values[0].value2 = r.fy;
        st.LoadList.loads.push_back(std::move(l));
    }
    st.pointLoadCount = 0;
    for (int i = 0; i < st.segmentLoadCount; ++i) {
        const model::SegmentLoadRecord &r = st.SegmentLoadTable[i];
        int s = std::abs(r.segment) - 1;
        if (s < 0 || s >= st.segmentCount)
            continue;
        C2DQLoad l = makeSegmentLoad(st, s);
        // Value 1 is the shear, value 2 the normal component.
        l.values[0].value1 = r.v2Start;
        l.values[0].value2 = r.v1Start;
        l.values[1].value1 = r.v2End;
        l.values[1].value2 = r.v1End;
        st.LoadList.loads.push_back(std::move(l));
    }
    st.segmentLoadCount = 0;
}

namespace {

// A store count outside its table is damage: the check would count other loads than the split
// writes, and the split would drop what does not fit.
std::string damagedCount(const char *what, int count, std::size_t table)
{
    // An empty text means the count fits; a count equal to the table size is still valid.
    if (count >= 0 && std::size_t(count) <= table)
        return {};
    return std::string("the stored ") + what + " count " + std::to_string(count) +
           " is outside 0.." + std::to_string(table) + ".";
}

} // namespace

// Returns the first reason why the solver input cannot be made, or an empty text if there is none.
// Loads are numbered from 1 in list order, empty ones included, so the number in a message matches
// the load's place in the list.
std::string checkLoadsForSolverInput(const model::ModelData &st)
{
    for (const std::string &damage :
         {damagedCount("point load", st.pointLoadCount, st.PointLoadTable.size()),
          damagedCount("segment load", st.segmentLoadCount, st.SegmentLoadTable.size()),
          damagedCount("arbitrary load", st.arbitraryLoadCount, st.ArbitraryLoadTable.size())})
        if (!damage.empty())
            return damage;
    // The store's own records use up the same limits, so counting starts from them.
    int points = st.pointLoadCount, segments = st.segmentLoadCount;
    int n = 0;
    for (const C2DQLoad &l : st.LoadList.loads) {
        ++n;
        if (l.objects.empty())
            continue; // a load whose geometry is gone acts nowhere
        const std::string which = "load " + std::to_string(n);
        for (const model::ObjRef &o : l.objects) {
            // Any other kind gets the limit 0, so every index of it is refused.
            int limit = o.kind == model::kObjKeyPoint  ? st.keyPointCount
                        : o.kind == model::kObjSegment ? st.segmentCount
                                                       : 0;
            if (o.index < 0 || o.index >= limit)
                return which + " refers to geometry that does not exist.";
        }
        switch (GetShape(l)) {
        case ShapeNone:
            break;
        case ShapePoint:
            if (l.objects.empty() || l.objects[0].kind != model::kObjKeyPoint)
                return which + " is a point load without a key point.";
            if (++points > st.M_0())
                return which + ": too many point loads (at most " + std::to_string(st.M_0()) + ").";
            break;
        default: // linear or with inner value points: one segment record per segment
            for (const model::ObjRef &o : l.objects)
                if (o.kind != model::kObjSegment)
                    return which + " is a distributed load on something other than segments.";
            // Each object becomes one segment record, so a load on three segments takes three
            // places.
            segments += static_cast<int>(l.objects.size());
            if (segments > st.M_1())
                return which + ": too many distributed loads (at most " + std::to_string(st.M_1()) +
                       " segment records).";
            break;
        }
    }
    return {};
}

namespace {

// Normal and shear of value `v` at parameter `param` of segment `seg` as the solver takes them:
// global values turned into the segment's frame, the factor applied, and the sign rule of the
// segment-load record.
std::pair<double, double> componentsAt(const model::ModelData &st, const C2DQLoad &l, int seg,
                                       const C2DQLoadValue &v, double param, double factor)
{
    const bool reversed = (st.SegmentTable[seg].flags & model::segflag::Reversed) != 0;
    const double P = v.value1, Q = v.value2;
    if (l.setting1 == 1) {
        // The angle from the segment's direction at param to the load's inclined axis, in radians.
        // With both at 0, P = 0 and Q = -10 at factor 1 give a normal of -10, returned as 10
        // unless the segment is reversed.
        const double a = l.setting3 * kPi / 180.0 - segmentDirection(st, seg, param);
        const double c = std::cos(a), s = std::sin(a);
        const double normal = static_cast<float>((P * s + Q * c) * factor);
        const double shear = static_cast<float>((P * c - Q * s) * factor);
        return {reversed ? normal : -normal, shear};
    }
    // In the segment's own frame no turning is needed: value 2 is the normal and value 1 the
    // shear. Here the reversed flag changes the sign of the shear, while for global values it
    // changes that of the normal.
    const double normal = static_cast<float>(Q * factor);
    const double shear = static_cast<float>(P * factor);
    return {normal, reversed ? shear : -shear};
}

// The first `count` records of a store table (none for a count below 0).
template <class Record>
std::vector<Record> usedRecords(const std::vector<Record> &table, std::int16_t count)
{
    const auto n = std::clamp<std::ptrdiff_t>(count, 0, std::ssize(table));
    return {table.begin(), table.begin() + n};
}

// Returns 0 only when the table is full; a zero factor counts as success and writes nothing. The
// load must have a value and a key point, which the check has made sure of.
int writePointLoad(const model::ModelData &st, SolverLoads &out, const C2DQLoad &l, double factor)
{
    if (std::ssize(out.points) >= st.M_0())
        return 0;
    if (factor == 0.0)
        return 1;
    // The two values are turned by the inclination: 10 and 0 at 90 degrees become a force of about
    // 0 in x and 10 in y.
    const double incl = l.setting3 * kPi / 180.0;
    const double c = std::cos(incl), s = std::sin(incl);
    const double p = l.values[0].value1, q = l.values[0].value2;
    model::PointLoadRecord &r = out.points.emplace_back();
    r.keyPoint = static_cast<std::int16_t>(l.objects[0].index + 1);
    r.fx = static_cast<float>((p * c - q * s) * factor);
    r.fy = static_cast<float>((p * s + q * c) * factor);
    return 1;
}

// The extract's distributed-load record of a piece with value points inside its segment (see
// DrawnPiece): each point where it lies on the segment, its normal as value 1 and its shear as
// value 2, as a load entered locally gives them.
void drawPiece(const model::ModelData &st, SolverLoads &out, const C2DQLoad &piece, double factor)
{
    const int seg = piece.objects.front().index;
    const model::segment &g = st.SegmentTable[seg];
    const int n = int(piece.values.size());
    // Two points are already covered by the segment record, a curved segment does not follow the
    // straight line used below, and the record's arrays hold kArbitraryLoadPoints entries. The
    // store's arbitrary loads and the drawn pieces share one limit; beyond it the piece simply
    // gets no drawing record.
    if (n <= 2 || g.isCurve() || n > kArbitraryLoadPoints ||
        std::ssize(out.arbitrary) + std::ssize(out.drawnPieces) >= st.M_x())
        return;
    const bool reversed = (g.flags & model::segflag::Reversed) != 0;
    const model::CKeyPoint &a = st.KeyPointTable[g.startKeyPoint - 1];
    const model::CKeyPoint &b = st.KeyPointTable[g.endKeyPoint - 1];
    DrawnPiece &d = out.drawnPieces.emplace_back();
    // Refers to the last segment record, so writeOneSegmentLoad must have added it before this
    // call.
    d.segmentRecord = out.segments.size() - 1;
    d.linear = interpolation(piece) != 1;
    model::ArbitraryLoadRecord &r = d.points;
    r.segment = static_cast<std::int16_t>(seg + 1);
    r.pointCount = static_cast<std::int16_t>(n);
    for (int j = 0; j < n; ++j) {
        const C2DQLoadValue &v = piece.values[std::size_t(j)];
        const double t = std::clamp(v.position, 0.0, 1.0);
        const auto [normal, shear] = componentsAt(st, piece, seg, v, t, factor);
        r.x[std::size_t(j)] = static_cast<float>(a.x + (b.x - a.x) * t);
        r.y[std::size_t(j)] = static_cast<float>(a.y + (b.y - a.y) * t);
        r.value1[std::size_t(j)] = static_cast<float>(normal);
        // Applies the reversed rule a second time, which cancels it for a local load: its shear
        // comes out as value 1 times the factor.
        r.value2[std::size_t(j)] = static_cast<float>(reversed ? shear : -shear);
    }
}

// Adds one record to segments and one to stepSegments, which must stay equally long because they
// are matched by index. The first holds components in the solver's frame and signs, the second the
// values as entered times the factor. Returns 0 when the table is full; a zero factor adds neither
// and returns 1.
int writeOneSegmentLoad(const model::ModelData &st, SolverLoads &out, const C2DQLoad &l,
                        double factor, const C2DQLoad &drawn)
{
    if (std::ssize(out.segments) >= st.M_1())
        return 0;
    if (factor == 0.0)
        return 1;
    const int seg = l.objects[0].index;
    const double incl = l.setting3 * kPi / 180.0;
    model::SegmentLoadRecord &r = out.segments.emplace_back();
    model::SegmentLoadRecord &p = out.stepSegments.emplace_back();
    const bool global = l.setting1 == 1;
    // The record holds the segment's two ends; value points inside it are taken by the edge
    // records from the load itself (pieceComponentsAt).
    const C2DQLoadValue &first = l.values.front(), &last = l.values.back();
    const auto [n0, s0] = componentsAt(st, l, seg, first, 0.0, factor);
    const auto [n1, s1] = componentsAt(st, l, seg, last, 1.0, factor);
    r.segment = p.segment = static_cast<std::int16_t>(seg + 1);
    r.v1Start = static_cast<float>(n0);
    r.v1End = static_cast<float>(n1);
    r.v2Start = static_cast<float>(s0);
    r.v2End = static_cast<float>(s1);
    p.v1Start = static_cast<float>(first.value2 * factor);
    p.v1End = static_cast<float>(last.value2 * factor);
    p.v2Start = static_cast<float>(first.value1 * factor);
    p.v2End = static_cast<float>(last.value1 * factor);
    if (global) {
        p.extra1 = static_cast<float>(-1.5707964897155762 - incl);
        p.extra2 = static_cast<float>(-3.1415929794311523 - incl);
    }
    drawPiece(st, out, drawn, factor);
    return 1;
}

} // namespace

// The result holds either the records or a refusal text. The store's own records come first,
// followed by those of the list in list order; the list's factor applies to the latter alone.
SolverLoads splitLoads(const model::ModelData &st)
{
    SolverLoads out;
    // The check must pass first: the writers below index segments and key points and take the
    // first value without testing them again.
    if (out.refusal = checkLoadsForSolverInput(st); !out.refusal.empty())
        return out;
    out.points = usedRecords(st.PointLoadTable, st.pointLoadCount);
    out.segments = usedRecords(st.SegmentLoadTable, st.segmentLoadCount);
    // The store's own segment records were never entered through the list: no values as entered.
    out.stepSegments.resize(out.segments.size());
    out.arbitrary = usedRecords(st.ArbitraryLoadTable, st.arbitraryLoadCount);
    const double factor = st.LoadList.factor;
    int n = 0;
    for (const C2DQLoad &l : st.LoadList.loads) {
        ++n;
        if (l.objects.empty())
            continue;
        int ok = 1;
        switch (GetShape(l)) {
        case ShapeNone:
            break;
        case ShapePoint:
            ok = writePointLoad(st, out, l, factor);
            break;
        default:
            if (l.objects.size() == 1) {
                // The record takes the load's own ends; the drawing its points from the
                // segment's start key point.
                const std::vector<C2DQLoad> pieces = SplitLoadPerSegment(st, l);
                ok = writeOneSegmentLoad(st, out, l, factor, pieces.empty() ? l : pieces.front());
            } else
                for (const C2DQLoad &piece : SplitLoadPerSegment(st, l))
                    if (!(ok = writeOneSegmentLoad(st, out, piece, factor, piece)))
                        break;
            break;
        }
        if (!ok) {
            // The check above lets every load fit; a load that does not is refused, never dropped.
            SolverLoads refused;
            refused.refusal = "load " + std::to_string(n) + " does not fit the solver tables.";
            return refused;
        }
    }
    return out;
}

// Maps a 0-based segment index to its piece of a load with more than two value points. Pieces left
// with just their two ends are skipped, and if several loads have inner points on one segment, the
// first in the list stays, since emplace does not overwrite.
std::map<int, C2DQLoad> piecesWithInnerPoints(const model::ModelData &st)
{
    std::map<int, C2DQLoad> out;
    for (const C2DQLoad &l : st.LoadList.loads) {
        if (GetShape(l) != ShapeArbitrary || l.objects.empty() ||
            l.objects.front().kind != model::kObjSegment)
            continue;
        for (C2DQLoad &piece : SplitLoadPerSegment(st, l))
            if (piece.values.size() > 2)
                out.emplace(piece.objects.front().index, std::move(piece));
    }
    return out;
}

// Normal and shear at the share t of the segment, counted from its start key point as the pieces
// of SplitLoadPerSegment are. The values come from curveValueAt, so a spline load follows its
// curve between the points, and the list's factor is included.
std::pair<double, double> pieceComponentsAt(const model::ModelData &st, const C2DQLoad &piece,
                                            double t)
{
    // Keeps both the value and the segment's direction from being taken beyond the ends.
    t = std::clamp(t, 0.0, 1.0);
    return componentsAt(st, piece, piece.objects.front().index, curveValueAt(piece, t), t,
                        st.LoadList.factor);
}

} // namespace kx::model::loads
