/*
 * Reads one step of the solver input, binary or text, into a StepBlock. DatValues hides the
 * difference between the two forms and hands out one number at a time. decodeStepBlock takes the
 * header first, since its counts size the material and set tables, and then passes the same source
 * to the mesh lists, the model part and the groups. Position alone tells what a number means, so
 * the reads must keep their order: one read too many or too few shifts everything after it.
 */
#include "model/file/step_block.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace kx::model::file {

// The trace is optional and not owned; when given, it must outlive this object and receives each
// number in reading order.
DatValues::DatValues(ByteView bytes, bool text, std::vector<SourceValue> *trace)
    : m_reader(bytes.data(), bytes.size(), "solver input"), m_text(text), m_trace(trace)
{}

std::int16_t DatValues::i16()
{
    return std::int16_t(integer());
}

// Binary fields arrive from integer() as signed, so the bits FFFF come in as -1 and the cast turns
// them into 65535. In i16() a text value of 65535 becomes -1 the same way.
std::uint16_t DatValues::u16()
{
    return std::uint16_t(integer());
}

long DatValues::integer()
{
    long v = 0;
    if (!m_text) {
        v = m_reader.i16();
    } else {
        const std::string t = token();
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        // Text holds signed and unsigned 16-bit fields alike.
        if (r.ec != std::errc() || !endsNumber(t, r.ptr) || v < -32768 || v > 65535)
            m_reader.fail("integer expected, found \"" + t + "\"");
    }
    if (m_trace)
        m_trace->push_back({false, double(v)});
    return v;
}

float DatValues::f32()
{
    const float v = real();
    if (m_trace)
        m_trace->push_back({true, double(v)});
    return v;
}

float DatValues::real()
{
    if (!m_text)
        return m_reader.f32();
    const std::string t = token();
    float v = 0;
    // from_chars does not accept a leading plus sign, so it is stepped over; a lone "+" is left in
    // place and refused.
    const char *b = t.data() + (t.size() > 1 && t[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(b, t.data() + t.size(), v);
    // from_chars takes "nan" and "inf" as numbers; a data set holds finite values only.
    if (r.ec != std::errc() || !endsNumber(t, r.ptr) || !std::isfinite(v))
        m_reader.fail("number expected, found \"" + t + "\"");
    return v;
}

void DatValues::requireValues(long count, std::size_t bytesEach, const char *what)
{
    if (count < 0)
        m_reader.fail(std::string(what) + " count " + std::to_string(count));
    // Only the binary form has a fixed number of bytes per value. A text that is too short is
    // noticed later, when token() finds nothing more to read.
    if (!m_text)
        m_reader.requireRecords(std::size_t(count), bytesEach, what);
}

// Fixed-width fields run together where a signed value fills its width ("1.0e+000-2.0e+000"):
// a number may end where the next one's sign begins, and the rest is read as the next value.
bool DatValues::endsNumber(const std::string &t, const char *end)
{
    const std::size_t used = std::size_t(end - t.data());
    if (used == t.size())
        return true;
    if (used == 0 || (t[used] != '-' && t[used] != '+'))
        return false;
    // Relies on m_tokenStart from the token just read. In "1.0e+000-2.0e+000" the first number
    // uses 8 characters, so the next token starts at the minus sign.
    m_reader.seek(m_tokenStart + used);
    return true;
}

std::string DatValues::token()
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!m_reader.atEnd()) {
        const std::size_t at = m_reader.pos();
        if (!blank(char(m_reader.u8()))) {
            m_reader.seek(at);
            break;
        }
    }
    // Recorded after the blanks are skipped, so that an offset within the token is also an offset
    // from this position.
    m_tokenStart = m_reader.pos();
    std::string t;
    // The cap bounds the string built from a long run without blanks. The caller parses just the
    // first number, and endsNumber puts back what follows its end.
    while (!m_reader.atEnd() && t.size() < 64) {
        const std::size_t at = m_reader.pos();
        const char c = char(m_reader.u8());
        if (blank(c)) {
            m_reader.seek(at);
            break;
        }
        t.push_back(c);
    }
    if (t.empty())
        m_reader.fail("number expected at the end of the data");
    return t;
}

// Negative when the header's counts contradict each other; decodeStepBlock refuses such a header
// before it relies on the result.
int StepBlock::continuumElements() const
{
    return header[dat::kNElem] - header[dat::kNBolt] - header[dat::kNBeam];
}

namespace {

// Reads a count and checks it before the caller sizes a table with it. A text value of 40000 wraps
// to -25536 in i16() and is refused as negative.
int count(DatValues &src, int capacity, const char *what)
{
    const int n = src.i16();
    if (n < 0 || n > capacity)
        src.fail(std::string(what) + " count " + std::to_string(n) + " outside 0.." +
                 std::to_string(capacity));
    return n;
}

// Expects a count that has already been checked. visit passes the fields of each record to the
// source's field() overloads, which read them in turn.
template <class Record> std::vector<Record> records(DatValues &src, int n)
{
    std::vector<Record> out(static_cast<std::size_t>(n));
    for (Record &r : out)
        visit(src, r);
    return out;
}

// A count of a table the registry sizes (M_0, M_1, M_x): refused above the capacity, or, when the
// caller keeps what fits, taken whole so that every record is read past.
int sizedCount(DatValues &src, int capacity, const StepBlockLimits &lim, const char *what)
{
    // With a capacity of 20 and 25 records, the count is refused by default; with keepWhatFits
    // set, all 25 are read and 5 are dropped afterwards.
    return count(src, lim.keepWhatFits ? std::numeric_limits<std::int16_t>::max() : capacity, what);
}

// The records beyond the capacity are dropped and counted.
template <class Record> void keepWhatFits(std::vector<Record> &v, int capacity, int &leftOut)
{
    if (int(v.size()) > capacity) {
        leftOut += int(v.size()) - capacity;
        v.resize(std::size_t(capacity));
    }
}

template <std::size_t N> std::array<float, N> reals(DatValues &src)
{
    std::array<float, N> a{};
    for (float &v : a)
        v = src.f32();
    return a;
}

// The restraint, point load and edge load lists of the mesh, each ended by a node of 0.
void readConditionLists(DatValues &src, StepBlock &b)
{
    for (;;) {
        MeshRestraint r;
        r.node = src.i16();
        r.code = src.i16();
        r.x = src.f32();
        r.y = src.f32();
        b.meshRestraints.push_back(r);
        // Tested after the push, so the closing record is stored as well and a list without
        // entries still holds one record. The closing record is read in full, its other fields
        // included.
        if (r.node == 0)
            break;
    }
    for (;;) {
        MeshPointLoad l;
        l.node = src.i16();
        l.fx = src.f32();
        l.fy = src.f32();
        b.meshPointLoads.push_back(l);
        if (l.node == 0)
            break;
    }
    for (;;) {
        MeshEdgeLoad l;
        for (std::int16_t &n : l.nodes)
            n = src.i16();
        for (float &v : l.values)
            v = src.f32();
        b.meshEdgeLoads.push_back(l);
        // The first node alone decides; a 0 among the other nodes does not end the list.
        if (l.nodes[0] == 0)
            break;
    }
}

ModelPart decodeModelPart(DatValues &src, int layout, bool withMesh, const StepBlockLimits &lim)
{
    ModelPart p;
    visit(src, p.view);

    int n = count(src, lim.keyPoints, "key point");
    src.requireValues(n, dat::kKeyPointRecord, "key point");
    p.keyPoints = records<dat::KeyPointRecord>(src, n);

    n = count(src, lim.segments, "segment");
    p.segments.resize(std::size_t(n));
    for (SegmentEntry &s : p.segments) {
        visit(src, s.record, layout);
        // Without a mesh the stream has no chain here and the next segment's record follows at
        // once.
        if (!withMesh)
            continue;
        // Computed as int, so even 32767 divisions give 65535 without overflow. 4 divisions give 9
        // nodes.
        const int nodes = 2 * s.record.divisions + 1;
        if (s.record.divisions < 0 || nodes > lim.chainNodes)
            src.fail("division count " + std::to_string(s.record.divisions));
        s.chain.resize(std::size_t(nodes));
        for (std::uint16_t &node : s.chain)
            node = src.u16();
    }

    p.circles = records<dat::CircleRecord>(src, count(src, lim.circles, "circle"));

    n = count(src, lim.regions, "region");
    p.regions.resize(std::size_t(n));
    for (RegionEntry &r : p.regions) {
        visit(src, r.record);
        for (auto &loop : r.loops) {
            // Each loop's count stands directly before its own entries, so counting and reading
            // alternate; a count of 0 leaves the loop empty.
            loop.resize(std::size_t(count(src, lim.loopEntries, "loop entry")));
            for (std::int16_t &e : loop)
                e = src.i16();
        }
    }

    // Both counts and the sixthConditions value precede the two tables, so the counts are held
    // until the records are reached. Nesting the count in the records call, as for the circles,
    // would read out of order.
    const int pr = sizedCount(src, lim.pointConditions, lim, "point restraint");
    const int sr = sizedCount(src, lim.surfaceConditions, lim, "surface restraint");
    p.sixthConditions = src.i16();
    p.pointRestraints = records<dat::PointValueRecord>(src, pr);
    p.surfaceRestraints = records<dat::SegmentValueRecord>(src, sr);

    const int pl = sizedCount(src, lim.pointConditions, lim, "point load");
    const int sl = sizedCount(src, lim.surfaceConditions, lim, "segment load");
    const int al = sizedCount(src, lim.arbitraryLoads, lim, "arbitrary load");
    p.pointLoads = records<dat::PointValueRecord>(src, pl);
    p.segmentLoads = records<dat::SegmentValueRecord>(src, sl);
    p.arbitraryLoads.resize(std::size_t(al));
    for (ArbitraryLoadEntry &a : p.arbitraryLoads) {
        visit(src, a.head);
        // Refused even when keepWhatFits is set, as that option relaxes the number of loads but
        // not the points within one.
        if (a.head.points < 0 || a.head.points > lim.arbitraryPoints)
            src.fail("arbitrary load point count " + std::to_string(a.head.points));
        a.points = records<dat::ArbitraryPoint>(src, a.head.points);
    }
    // Trimming waits until every table has been read, so the source stands behind the surplus
    // records. The total runs over all five tables: 2 surplus point loads and 1 arbitrary load
    // make 3.
    keepWhatFits(p.pointRestraints, lim.pointConditions, p.recordsLeftOut);
    keepWhatFits(p.surfaceRestraints, lim.surfaceConditions, p.recordsLeftOut);
    keepWhatFits(p.pointLoads, lim.pointConditions, p.recordsLeftOut);
    keepWhatFits(p.segmentLoads, lim.surfaceConditions, p.recordsLeftOut);
    keepWhatFits(p.arbitraryLoads, lim.arbitraryLoads, p.recordsLeftOut);
    return p;
}

} // namespace

StepBlock decodeStepBlock(DatValues &src, int layout, const StepBlockLimits &lim)
{
    StepBlock b;
    for (std::int16_t &v : b.header)
        v = src.i16();
    const auto &h = b.header;
    // Does for header values, which are already read, what count() does for a count still in the
    // stream.
    auto checked = [&](int n, int capacity, const char *what) {
        if (n < 0 || n > capacity)
            src.fail(std::string(what) + " count " + std::to_string(n) + " outside 0.." +
                     std::to_string(capacity));
        return n;
    };
    const int materials = checked(h[dat::kNMater], lim.materials, "material");
    const int wires = checked(h[dat::kMaxBolt], lim.memberSets, "wire set");
    const int beams = checked(h[dat::kMaxBeam], lim.memberSets, "beam set");
    const int contacts = checked(h[dat::kMaxJoin], lim.memberSets, "contact set");
    const int pairs = checked(h[dat::kIbf], lim.pairs, "pair");
    if (b.continuumElements() < 0)
        src.fail("fewer elements than wire and beam elements");
    // Decides whether the stream holds the pairs, the condition lists and the segment chains. A
    // step of wire and beam elements alone has none of them, whatever pair count its header gives.
    const bool withMesh = b.continuumElements() > 0;

    src.requireValues(long(materials) * dat::kMaterialValues, 4, "material");
    b.materials.resize(std::size_t(materials));
    for (auto &m : b.materials)
        m = reals<dat::kMaterialValues>(src);
    b.wireSets.resize(std::size_t(wires));
    for (auto &w : b.wireSets)
        w = reals<dat::kWireValues>(src);
    b.beamSets.resize(std::size_t(beams));
    for (auto &s : b.beamSets) {
        // The number of values per beam set depends on the layout; a wrong choice would misplace
        // all later reads.
        s.resize(layout >= 6 ? dat::kBeamValues : dat::kBeamValuesOld);
        for (float &v : s)
            v = src.f32();
    }
    b.contactSets.resize(std::size_t(contacts));
    for (auto &c : b.contactSets)
        c = reals<dat::kContactValues>(src);
    b.extras = reals<dat::kExtraValues>(src);
    b.ropen = src.f32();
    if (h[dat::kMIncs] > 1) {
        // No capacity in the limits covers this count, so for binary data the bytes left are what
        // bounds the allocation.
        src.requireValues(h[dat::kMIncs], 4, "increment ratio");
        b.increments.resize(std::size_t(h[dat::kMIncs]));
        for (float &r : b.increments)
            r = src.f32();
    }
    if (withMesh) {
        b.pairs.resize(std::size_t(pairs));
        for (PairEntry &p : b.pairs) {
            p.first = src.i16();
            p.second = src.i16();
            p.v1 = src.f32();
            p.v2 = src.f32();
        }
        readConditionLists(src, b);
    }

    b.part = decodeModelPart(src, layout, withMesh, lim);

    // The stream holds all member counts, then all values, then all members, hence three passes.
    // Two groups of 2 and 3 members read as 2, 2, 3, then two values, then five members.
    if (h[dat::kNJoin] != 0) {
        const int g = count(src, lim.groups, "group");
        b.groups.resize(std::size_t(g));
        for (GroupEntry &e : b.groups)
            e.members.resize(std::size_t(count(src, lim.groupMembers, "group member")));
        for (GroupEntry &e : b.groups)
            e.value = src.i16();
        for (GroupEntry &e : b.groups)
            for (std::int16_t &m : e.members)
                m = src.i16();
    }
    return b;
}

} // namespace kx::model::file
