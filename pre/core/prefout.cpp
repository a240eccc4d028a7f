/*
 * Turns the model store into two binary images for the solver: a mesh stream of fixed-size records
 * and an input stream of consecutive values. WriteSolverInput runs the checks, works on copies of
 * the store and the mesh stream, and hands the results over at its end. Steps form a chain: each
 * one starts at the record cursor and byte offset left by the step before it, so they have to be
 * written in order. NumberRegionsAndMembers and BuildLoadExtract work on the store itself and
 * share its numbering and load conventions.
 */
#include "pre/core/prefout.h"

#include "pre/core/loads/load_ops.h"
#include "pre/core/model_file/model_file_layout.h"
#include "pre/core/model_file/solver_input_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace kx::pre {
using modelfile::Bytes;
using modelfile::ByteWriter;
namespace msh = modelfile::msh;
namespace dat = modelfile::dat;

namespace {

// ---- "Quiva.MSH" record access on a stream image ----

std::int32_t mshWord(const Bytes &m, int rec, int word)
{
    // Records and words are counted from 0. A word beyond the end of the image reads as 0, so a
    // record that was never written looks like an empty one and callers need no size test of their
    // own.
    std::size_t at = std::size_t(rec) * msh::kRecordSize + std::size_t(word) * 4;
    if (at + 4 > m.size())
        return 0;
    // Built byte by byte, low byte first, so the result does not depend on the host's byte order.
    // Each byte is widened to unsigned before its shift, because shifting a high byte into the
    // sign bit of an int must be avoided.
    return std::int32_t(std::uint32_t(m[at]) | (std::uint32_t(m[at + 1]) << 8) |
                        (std::uint32_t(m[at + 2]) << 16) | (std::uint32_t(m[at + 3]) << 24));
}

float mshFloat(const Bytes &m, int rec, int word)
{
    std::int32_t i = mshWord(m, rec, word);
    float f;
    // Copies the bits instead of casting the pointer, which would break the aliasing rules.
    std::memcpy(&f, &i, 4);
    return f;
}

// Grows the image with zero bytes up to the end of record rec and never shortens it, so later
// records survive when an earlier one is rewritten.
void ensureRecord(Bytes &m, int rec)
{
    std::size_t end = std::size_t(rec + 1) * msh::kRecordSize;
    if (m.size() < end)
        m.resize(end, 0);
}

void setWord(Bytes &m, int rec, int word, std::int32_t v)
{
    ensureRecord(m, rec);
    std::size_t at = std::size_t(rec) * msh::kRecordSize + std::size_t(word) * 4;
    // Counterpart of mshWord: 0x0102 is stored as the bytes 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        m[at + i] = std::uint8_t(std::uint32_t(v) >> (8 * i));
}

void setFloat(Bytes &m, int rec, int word, float f)
{
    std::int32_t i;
    std::memcpy(&i, &f, 4);
    setWord(m, rec, word, i);
}

// A record with one word set and the others zero (the words carry no meaning then).
void writeRecordWord(Bytes &m, int rec, int word, std::int32_t v)
{
    for (int w = 0; w < msh::kWords; ++w)
        setWord(m, rec, w, 0);
    setWord(m, rec, word, v);
}

// Appends records at the cursor.
class RecordWriter
{
public:
    // The cursor is a record number, not a byte offset. The writer keeps a reference to the image,
    // so direct setWord calls may be mixed with it as long as they touch other records.
    RecordWriter(Bytes &m, int cursor) : m_m(m), m_cursor(cursor) {}
    void i16Record(const std::int16_t (&v)[20])
    {
        ensureRecord(m_m, m_cursor);
        // Taken only after ensureRecord, since growing the vector may move its storage.
        std::uint8_t *p = m_m.data() + std::size_t(m_cursor) * msh::kRecordSize;
        for (int i = 0; i < 20; ++i) {
            p[2 * i] = std::uint8_t(std::uint16_t(v[i]));
            p[2 * i + 1] = std::uint8_t(std::uint16_t(v[i]) >> 8);
        }
        ++m_cursor;
    }
    void f32Record(const float (&v)[10])
    {
        for (int w = 0; w < 10; ++w)
            setFloat(m_m, m_cursor, w, v[w]);
        ++m_cursor;
    }
    int cursor() const { return m_cursor; }

private:
    Bytes &m_m;
    int m_cursor;
};

int nodesOfType(int type)
{
    // The sign is ignored because WriteSolverInput makes the type negative to mark a restrained
    // element; the node count must not change with that mark.
    switch (std::abs(type)) {
    case 1:
        return 8;
    case 2:
        return 6;
    case 3:
        return 5;
    case 4:
        return 3;
    default:
        return 6;
    }
}

std::int16_t keyPointCode(std::uint16_t flags)
{
    // The solver knows x and y fixities only; a pin never hides one of them.
    std::int16_t code = std::int16_t(flags & kpflag::Restraint);
    // The pin code is used only when no fixity bit is set. A key point with both a fixity and a
    // pin gives the fixity.
    if (code == 0 && (flags & kpflag::Pin))
        code = dat::kCodePinned;
    return code;
}

std::int16_t segmentRestraintCode(std::uint16_t flags)
{
    std::int16_t code = std::int16_t(flags & segflag::Restraint);
    // Same order of precedence as for key points: fixities first, the pin only in their absence.
    if (code == 0 && (flags & segflag::Pin))
        code = dat::kCodePinned;
    return code;
}

// Translates a one-based node number through an optional table. With the map {5, 7}, node 2
// becomes 7. Without a map, or for 0, a negative number or one past the table's end, the number
// comes back unchanged.
int mapNode(int n, const std::vector<int> *map)
{
    if (!map || n <= 0 || n > int(map->size()))
        return n;
    return (*map)[n - 1];
}

struct XY
{
    double x, y;
};

XY nodeXY(const ModelData &st, int node)
{
    if (node < 1 || node > kMaxNodes)
        return {0, 0};
    // The table holds the x values of all nodes first and the y values from kMaxNodes on, so the
    // two coordinates of a node lie kMaxNodes entries apart.
    return {st.NodeCoordTable[node - 1], st.NodeCoordTable[kMaxNodes + node - 1]};
}

// kp1 is a one-based key point number, as segments store it. A number outside the model gives the
// origin.
XY keyXY(const ModelData &st, int kp1)
{
    if (kp1 < 1 || kp1 > st.keyPointCount)
        return {0, 0};
    return {st.KeyPointTable[kp1 - 1].x, st.KeyPointTable[kp1 - 1].y};
}

// Parameter of P between A and B along the dominant axis of A→B.
double axisParam(XY p, XY a, XY b)
{
    // Uses the axis with the larger extent, so that the divisor is not the tiny one. For A (0, 0),
    // B (10, 2) and P (5, 1) the result is 5 / 10 = 0.5. Coinciding ends give 0, meaning the start
    // values. On a curved segment this is a share of the chord's extent, not of the arc length.
    if (std::fabs(b.y - a.y) > std::fabs(b.x - a.x))
        return (b.y - a.y) != 0 ? (p.y - a.y) / (b.y - a.y) : 0.0;
    return (b.x - a.x) != 0 ? (p.x - a.x) / (b.x - a.x) : 0.0;
}

// The number must have passed segmentIndexOk, as the table is indexed without a test. A negative
// number means the segment taken backwards: -3 gives the ends of the third segment, swapped.
void segmentEnds(const ModelData &st, int signedSeg, XY &a, XY &b)
{
    const segment &s = st.SegmentTable[std::abs(signedSeg) - 1];
    a = keyXY(st, s.startKeyPoint);
    b = keyXY(st, s.endKeyPoint);
    if (signedSeg < 0)
        std::swap(a, b);
}

bool segmentIndexOk(const ModelData &st, int signedSeg)
{
    return signedSeg != 0 && std::abs(signedSeg) <= st.segmentCount;
}

int chainCount(const segment &s)
{
    // Each division adds a middle and an end node to the one at the start: 3 divisions give 7
    // nodes, and 0 or fewer give 1.
    return 2 * std::max<int>(s.divisionCount, 0) + 1;
}

// Natural cubic spline through points sorted by abscissa (equal abscissae keep the first).
struct Spline
{
    // x and y are the knots, m the second derivative at each knot.
    std::vector<double> x, y, m;
    Spline(std::vector<std::pair<double, double>> pts)
    {
        // The sort has to be stable: among equal abscissae the first in input order must stay in
        // front to be the one kept. Duplicates are dropped because they would give an interval of
        // width 0 and a division by it below.
        std::stable_sort(pts.begin(), pts.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &p : pts)
            if (x.empty() || p.first != x.back()) {
                x.push_back(p.first);
                y.push_back(p.second);
            }
        const std::size_t n = x.size();
        m.assign(n, 0.0);
        // With one or two knots the second derivatives stay 0, so evaluation gives a constant or a
        // straight line.
        if (n < 3)
            return;
        // Tridiagonal system: a below the diagonal, b on it, c above it, d the right side. The
        // first and last rows keep b = 1 and zeros elsewhere, which states that the second
        // derivative is 0 at both ends.
        std::vector<double> a(n, 0), b(n, 1), c(n, 0), d(n, 0);
        for (std::size_t i = 1; i + 1 < n; ++i) {
            double h0 = x[i] - x[i - 1], h1 = x[i + 1] - x[i];
            a[i] = h0;
            b[i] = 2 * (h0 + h1);
            c[i] = h1;
            d[i] = 6 * ((y[i + 1] - y[i]) / h1 - (y[i] - y[i - 1]) / h0);
        }
        // Forward elimination removes a row by row, and each row needs the already reduced row
        // before it.
        for (std::size_t i = 1; i < n; ++i) {
            double w = a[i] / b[i - 1];
            b[i] -= w * c[i - 1];
            d[i] -= w * d[i - 1];
        }
        // Back substitution over the inner knots only. The test happens before the decrement, so
        // with 4 knots i takes the values 2 and 1.
        for (std::size_t i = n - 1; i-- > 1;)
            m[i] = (d[i] - c[i] * m[i + 1]) / b[i];
        m[0] = m[n - 1] = 0;
    }
    double operator()(double t) const
    {
        const std::size_t n = x.size();
        if (n == 0)
            return 0.0;
        // Outside the knots the nearest end value is held; the curve is not extrapolated.
        if (n == 1 || t <= x.front())
            return y.front();
        if (t >= x.back())
            return y.back();
        // Picks the interval whose left knot is the last one not above t. With knots 0, 2, 5 and t
        // = 2 this is i = 1, where A = 1 and B = 0 return y[1]. The two early returns guarantee
        // that knot i + 1 exists.
        std::size_t i = std::upper_bound(x.begin(), x.end(), t) - x.begin() - 1;
        double h = x[i + 1] - x[i];
        double A = (x[i + 1] - t) / h, B = (t - x[i]) / h;
        return A * y[i] + B * y[i + 1] +
               ((A * A * A - A) * m[i] + (B * B * B - B) * m[i + 1]) * h * h / 6.0;
    }
};

// Orientation of every segment from the region loops: sign × turning sense; 0 = positive.
std::vector<int> segmentOrientation(const ModelData &st)
{
    // Indexed by one-based segment number; entry 0 is unused. A segment listed by two regions
    // keeps the value of the later one, and a segment in no loop keeps 0.
    std::vector<int> o(std::size_t(st.segmentCount) + 1, 0);
    for (int r = 0; r < st.regionCount; ++r) {
        const fukur &f = st.RegionTable[r];
        for (int l = 0; l < kRegionLoops; ++l)
            for (int k = 0; k < std::clamp<int>(f.loopLength[l], 0, kLoopCapacity); ++k) {
                int s = f.loops[l][k];
                if (s != 0 && std::abs(s) <= st.segmentCount)
                    o[std::abs(s)] = (s > 0 ? 1 : -1) * f.turningSense;
            }
    }
    return o;
}

} // namespace

// Counts line elements on segments that bound no region: one per wire division and two per beam
// division. A free wire with 4 divisions and a free beam with 3 give 4 + 6 = 10.
int FreeLineElements(const ModelData &st)
{
    int n = 0;
    for (int i = 0; i < st.segmentCount; ++i) {
        const segment &s = st.SegmentTable[i];
        if (s.regionUse != 0)
            continue;
        if (IsWireSegment(s))
            n += s.divisionCount;
        else if (IsBeamSegment(s))
            n += 2 * s.divisionCount;
    }
    return n;
}

LineElementCounts CountStepElements(const ModelData &st)
{
    LineElementCounts c;
    for (int i = 0; i < st.segmentCount; ++i) {
        const segment &s = st.SegmentTable[i];
        // Segments outside regions are left to FreeLineElements, so no segment is counted in both.
        if (s.regionUse == 0)
            continue;
        if (IsBeamSegment(s))
            c.beam += 2 * s.divisionCount;
        else if (IsWireSegment(s))
            c.wire += s.divisionCount;
        else if (IsContactSegment(s))
            c.contact += s.divisionCount;
    }
    c.freeLine = FreeLineElements(st);
    // elementCount already includes the free line elements, so they are not added here. With
    // elementCount 100, of which 10 are free, 6 region wires and 8 region beams, the total is 114.
    // WriteSolverInput then writes 90 table records and 24 line records, the same sum. Contact
    // elements are within elementCount too.
    c.total = st.elementCount + c.beam + c.wire;
    return c;
}

// Looks up the first region with the segment in one of its loops and returns the third value of
// that region's material. segIndex is zero-based while loops hold signed one-based numbers, hence
// the + 1. No region, or a material number out of range, gives the neutral factor 1.
float SegmentLoadFactor(const ModelData &st, int segIndex)
{
    for (int r = 0; r < st.regionCount; ++r) {
        const fukur &f = st.RegionTable[r];
        for (int l = 0; l < kRegionLoops; ++l)
            for (int k = 0; k < std::clamp<int>(f.loopLength[l], 0, kLoopCapacity); ++k)
                if (std::abs(f.loops[l][k]) == segIndex + 1) {
                    int m = f.materialNumber;
                    if (m < 1 || m > kMaxMaterials)
                        return 1.0f;
                    return st.MaterialTable[std::size_t(m - 1) * kMaterialValues + 2];
                }
    }
    return 1.0f;
}

namespace {

// Excavation-surface nodes (marked segments and key points), in list order.
struct OpenNodes
{
    std::vector<std::uint16_t> list;
    // Set when a node no longer fits. The list is then incomplete, and CheckSolverInput refuses
    // the step.
    bool overflow = false;
};

OpenNodes collectOpenNodes(const ModelData &st)
{
    OpenNodes r;
    // Remembers key points whose node is already in the list, so that a corner shared by two
    // marked segments appears once. Two joined segments of one division each give 5 nodes, not 6.
    std::vector<char> listed(std::size_t(st.keyPointCount) + 1, 0);
    auto push = [&](std::uint16_t n) {
        if (r.list.size() >= std::size_t(dat::kMaxOpenNodes)) {
            r.overflow = true;
            return false;
        }
        r.list.push_back(n);
        return true;
    };
    auto validKp = [&](int k) { return k >= 1 && k <= st.keyPointCount; };
    for (int i = 0; i < st.segmentCount && !r.overflow; ++i) {
        const segment &s = st.SegmentTable[i];
        if (!(s.flags & segflag::Marked))
            continue;
        if (validKp(s.startKeyPoint) && !listed[s.startKeyPoint]) {
            if (!push(s.nodeChain[0]))
                break;
            listed[s.startKeyPoint] = 1;
        }
        // A break here leaves only the inner loop; the overflow test that follows ends the outer
        // one.
        for (int j = 0; j < s.divisionCount && 2 * j + 2 < kNodeChainLength; ++j)
            if (!push(s.nodeChain[2 * j + 1]) || !push(s.nodeChain[2 * j + 2]))
                break;
        if (r.overflow)
            break;
        if (validKp(s.endKeyPoint)) {
            // The division loop has just pushed the end node. If its key point was listed before,
            // as when a chain of segments closes on itself, that last entry is a duplicate and
            // comes off again.
            if (listed[s.endKeyPoint] && !r.list.empty())
                r.list.pop_back();
            listed[s.endKeyPoint] = 1;
        }
    }
    for (int k = 0; k < st.keyPointCount && !r.overflow; ++k) {
        const CKeyPoint &kp = st.KeyPointTable[k];
        // Marked key points that no marked segment has covered are added after the segment nodes.
        if ((kp.flags & kpflag::Marked) && !listed[k + 1]) {
            if (!push(kp.nodeNumber))
                break;
            listed[k + 1] = 1;
        }
    }
    return r;
}

bool anyMarked(const ModelData &st)
{
    for (int i = 0; i < st.segmentCount; ++i)
        if (st.SegmentTable[i].flags & segflag::Marked)
            return true;
    for (int k = 0; k < st.keyPointCount; ++k)
        if (st.KeyPointTable[k].flags & kpflag::Marked)
            return true;
    return false;
}

// Regions or wire or beam sets are needed for an analysis; contact sets alone do not count.
bool hasAnalysisDomain(const ModelData &st)
{
    return st.regionCount != 0 || st.wireSetCount != 0 || st.beamSetCount != 0;
}

// Surface restraints and segment loads share one file form: the segment, then both components at
// the start, then both at the end (memory holds each component's start and end together).
template <class Record> void writeSegmentValues(ByteWriter &out, const Record &r)
{
    out.i16(r.segment);
    out.f32(r.v1Start);
    out.f32(r.v2Start);
    out.f32(r.v1End);
    out.f32(r.v2End);
}

} // namespace

SolverInputResult CheckSolverInput(const ModelData &st, const Bytes &m)
{
    SolverInputResult r;
    // Fills the captured result and returns a copy, so each test can refuse in one statement. A
    // nonzero id accompanies the two limits on element and open node counts; the other refusals
    // carry text only.
    auto refuse = [&](int id, std::string text) {
        r.ok = false;
        r.stringId = id;
        r.message = std::move(text);
        return r;
    };
    const int s = st.CurrentStep;
    // Has to be the first test, because the step number selects the records read next.
    if (s < 1 || s > modelfile::layout::kMaxSteps)
        return refuse(0, "ステップ " + std::to_string(s) + " は書き込めません (1 から 20 まで)。");
    if (s > 1) {
        // A later step can start only if the step before it prepared its directory and value
        // records. A directory word never written reads as 0, which lies below the first data
        // record and is refused.
        if (m.size() < std::size_t(msh::stepValueRecord(s) + 1) * msh::kRecordSize ||
            mshWord(m, msh::directoryRecord(s), msh::kDirElements) < msh::kFirstDataRecord)
            return refuse(0, "前のステップのデータがないため、ステップ " + std::to_string(s) +
                                 " は書き込めません。");
    }
    // These limits concern mesh output. Without an analysis domain WriteSolverInput drops the mesh
    // and writes none of it.
    if (st.elementCount != 0 && hasAnalysisDomain(st)) {
        LineElementCounts c = CountStepElements(st);
        if (c.total > dat::kMaxElements)
            return refuse(378, "要素数は設定上限を越えました。\n 少し減らしてください。");
        // The free line elements are subtracted from elementCount later to get the number of table
        // elements. This test keeps that difference from going negative.
        if (c.freeLine > st.elementCount)
            return refuse(0,
                          "メッシュと線部材の要素数が一致しません。メッシュを作り直してください。");
        if (anyMarked(st) && collectOpenNodes(st).overflow)
            return refuse(379, "掘削面積が大きすぎます。");
        // writeStepInput transfers the loads without looking at a result, so loads that do not fit
        // must be stopped here.
        std::string loads = loads::CheckLoadsForSolverInput(st);
        if (!loads.empty())
            return refuse(0, "荷重を解析データに書き込めません: " + loads);
        // The loops over member segments index the node chain up to twice the division count with
        // no bound of their own, so the count has to be in range before they run.
        for (int i = 0; i < st.segmentCount; ++i)
            if (st.SegmentTable[i].divisionCount < 0 ||
                st.SegmentTable[i].divisionCount > kMaxDivisions)
                return refuse(0, "線分 " + std::to_string(i + 1) + " の分割数が範囲外です。");
    }
    // writeStepInput reads one ratio per increment by index, but only when there is more than one
    // increment.
    if (st.IncrementCount > 1 && int(st.LoadIncrementRatios.size()) < st.IncrementCount)
        return refuse(0, "荷重増分の比率が増分数より少なくなっています。");
    return r;
}

// Writes records of node, code and two values: first the node pairs, then surface restraints
// spread over their nodes, then single key points. A record of zeros ends the list, since no count
// is written. map renumbers nodes; null keeps the store's numbers.
void WriteRestraintRecords(ByteWriter &out, const ModelData &st, const std::vector<int> *map)
{
    for (int i = 0; i < std::min<int>(st.pairCount, kMaxPairs); ++i) {
        out.i16(std::int16_t(mapNode(st.PairTable[i], map)));
        // The second half of the pair table holds the partner of each node. It goes where the
        // other records have their code, and is written without the map.
        out.i16(st.PairTable[kMaxPairs + i]);
        out.f32(0.0f);
        out.f32(0.0f);
    }
    for (int i = 0; i < st.surfaceRestraintCount; ++i) {
        const SurfaceRestraintRecord &rec = st.SurfaceRestraintTable[i];
        // A restraint whose segment number is out of range gets no record.
        if (!segmentIndexOk(st, rec.segment))
            continue;
        const segment &sg = st.SegmentTable[std::abs(rec.segment) - 1];
        XY a, b;
        segmentEnds(st, rec.segment, a, b);
        const std::int16_t code = segmentRestraintCode(sg.flags);
        for (int k = 0; k < chainCount(sg) && k < kNodeChainLength; ++k) {
            int node = sg.nodeChain[k];
            double t = axisParam(nodeXY(st, node), a, b);
            out.i16(std::int16_t(mapNode(node, map)));
            out.i16(code);
            // Linear between the two ends. With v1Start 2 and v1End 6, a node at a quarter of the
            // way gets 0.75 * 2 + 0.25 * 6 = 3. For a negative segment number the ends were
            // swapped, so start means the start in the signed direction.
            out.f32(float((1 - t) * rec.v1Start + t * rec.v1End));
            out.f32(float((1 - t) * rec.v2Start + t * rec.v2End));
        }
    }
    for (int i = 0; i < st.pointRestraintCount; ++i) {
        const PointRestraintRecord &rec = st.PointRestraintTable[i];
        int kp = std::abs(rec.keyPoint);
        if (kp < 1 || kp > st.keyPointCount)
            continue;
        const CKeyPoint &k = st.KeyPointTable[kp - 1];
        out.i16(std::int16_t(mapNode(k.nodeNumber, map)));
        out.i16(keyPointCode(k.flags));
        out.f32(rec.value1);
        out.f32(rec.value2);
    }
    // The all-zero record that closes the restraint list.
    out.i16(0);
    out.i16(0);
    out.f32(0.0f);
    out.f32(0.0f);
}

void WriteLoadRecords(ByteWriter &out, const ModelData &st, const std::vector<int> *map)
{
    // Computed once for the whole call, because it walks every region loop.
    const std::vector<int> orient = segmentOrientation(st);
    for (int i = 0; i < st.pointLoadCount; ++i) {
        const PointLoadRecord &rec = st.PointLoadTable[i];
        int kp = std::abs(rec.keyPoint);
        if (kp < 1 || kp > st.keyPointCount)
            continue;
        out.i16(std::int16_t(mapNode(st.KeyPointTable[kp - 1].nodeNumber, map)));
        out.f32(rec.fx);
        out.f32(rec.fy);
    }
    // Closes the point loads. The edge records after it have another layout and their own closing
    // record.
    out.i16(0);
    out.f32(0.0f);
    out.f32(0.0f);

    auto factorOf = [&](int segIndex) {
        float f = SegmentLoadFactor(st, segIndex);
        // A zero material value would wipe out the load, so it counts as 1. Problem type 3, of
        // either sign, ignores the material value as well.
        if (f == 0.0f || std::abs(st.ProblemType) == 3)
            f = 1.0f;
        return f;
    };
    // One edge record per division: nodes in the orientation's order, values at each node.
    auto edges = [&](int v, auto valueAt) {
        const int idx = std::abs(v) - 1;
        const segment &sg = st.SegmentTable[idx];
        const bool negative = orient[idx + 1] < 0;
        const float f = factorOf(idx);
        // Taken with the sign of v, so the interpolation runs in the load's own direction even
        // where the node order below is turned round.
        XY a, b;
        segmentEnds(st, v, a, b);
        for (int j = 0; j < sg.divisionCount && 2 * j + 2 < kNodeChainLength; ++j) {
            int n[3] = {sg.nodeChain[2 * j], sg.nodeChain[2 * j + 1], sg.nodeChain[2 * j + 2]};
            // Against the orientation the two outer nodes change places and the middle one stays.
            // The values are computed after the swap, so each still belongs to its node.
            if (negative)
                std::swap(n[0], n[2]);
            double first[3], second[3];
            for (int k = 0; k < 3; ++k) {
                valueAt(nodeXY(st, n[k]), a, b, first[k], second[k]);
                // Both reversals flip the second component, and they cancel. A value of 5 becomes
                // -5 if just one of the two applies and stays 5 if both do. The first component
                // keeps its sign.
                if (negative)
                    second[k] = -second[k];
                if (v < 0)
                    second[k] = -second[k];
            }
            // A record is grouped by kind: three nodes, then the first component at each of them,
            // then the second.
            for (int k = 0; k < 3; ++k)
                out.i16(std::int16_t(mapNode(n[k], map)));
            for (int k = 0; k < 3; ++k)
                out.f32(float(f * first[k]));
            for (int k = 0; k < 3; ++k)
                out.f32(float(f * second[k]));
        }
    };
    for (int i = 0; i < st.segmentLoadCount; ++i) {
        const SegmentLoadRecord &rec = st.SegmentLoadTable[i];
        if (!segmentIndexOk(st, rec.segment))
            continue;
        // Straight-line variation from end to end, evaluated at each node of the edge.
        edges(rec.segment, [&](XY p, XY a, XY b, double &v1, double &v2) {
            double t = axisParam(p, a, b);
            v1 = (1 - t) * rec.v1Start + t * rec.v1End;
            v2 = (1 - t) * rec.v2Start + t * rec.v2End;
        });
    }
    for (int i = 0; i < st.arbitraryLoadCount; ++i) {
        const ArbitraryLoadRecord &rec = st.ArbitraryLoadTable[i];
        if (!segmentIndexOk(st, rec.segment))
            continue;
        XY a, b;
        segmentEnds(st, rec.segment, a, b);
        // The knots and the evaluation below have to use the same coordinate, so the choice is
        // made once per segment, by the same dominant axis rule as axisParam.
        const bool useY = std::fabs(b.y - a.y) > std::fabs(b.x - a.x);
        std::vector<std::pair<double, double>> p1, p2;
        for (int k = 0; k < std::clamp<int>(rec.pointCount, 0, kArbitraryLoadPoints); ++k) {
            double t = useY ? rec.y[k] : rec.x[k];
            p1.push_back({t, rec.value1[k]});
            p2.push_back({t, rec.value2[k]});
        }
        // One curve per component over the same abscissae. An empty point list gives curves that
        // return 0, so its edges are still written, with zero values.
        const Spline s1(p1), s2(p2);
        edges(rec.segment, [&](XY p, XY, XY, double &v1, double &v2) {
            double t = useY ? p.y : p.x;
            v1 = s1(t);
            v2 = s2(t);
        });
    }
    // One all-zero edge record closes both the linear and the arbitrary loads.
    for (int k = 0; k < 3; ++k)
        out.i16(0);
    for (int k = 0; k < 6; ++k)
        out.f32(0.0f);
}

void WriteModelPart(ByteWriter &out, const ModelData &st, const SolverView &view, int version)
{
    out.i16(std::int16_t(view.originX));
    out.i16(std::int16_t(view.originY));
    // The third grid value goes before the second; the file position counts here, not the number
    // in the name.
    out.f32(view.grid1);
    out.f32(view.grid3);
    out.f32(view.grid2);
    out.f32(view.grid4);
    out.f32(view.spacingX);
    out.f32(view.spacingY);
    out.f32(view.scale);

    out.i16(st.keyPointCount);
    for (int i = 0; i < st.keyPointCount; ++i) {
        const CKeyPoint &k = st.KeyPointTable[i];
        out.i16(std::int16_t(k.nodeNumber));
        // In this section a pin takes precedence over the fixities, the reverse of keyPointCode,
        // which serves the restraint records.
        std::uint16_t code = (k.flags & kpflag::Pin) ? std::uint16_t(dat::kCodePinned)
                                                     : std::uint16_t(k.flags & kpflag::Restraint);
        out.u16(code);
        out.i16((k.flags & kpflag::PointLoad) ? 1 : 0);
        out.f32(k.x);
        out.f32(k.y);
    }

    out.i16(st.segmentCount);
    for (int i = 0; i < st.segmentCount; ++i) {
        const segment &s = st.SegmentTable[i];
        std::int16_t cond;
        // One code has room for one condition, so the order decides: the mark first, then the pin,
        // then the fixity bits.
        if (s.flags & segflag::Marked)
            cond = dat::kCodeMarked;
        else if (s.flags & segflag::Pin)
            cond = dat::kCodePinned;
        else
            cond = std::int16_t(s.flags & segflag::Restraint);
        // Up to version 4 the load kind shares the condition code and replaces whatever was chosen
        // above. From version 5 on it has a field of its own and the condition is kept.
        if (version <= 4) {
            if (s.flags & segflag::ArbitraryLoad)
                cond = dat::kCodeArbitraryLoadOld;
            else if (s.flags & segflag::LinearLoad)
                cond = dat::kCodeLinearLoadOld;
        }
        std::int16_t member = 0;
        // A segment with no member bit, or with a combination of bits, matches no case and is
        // written as 0.
        switch (s.flags & segflag::MemberMask) {
        case segflag::Beam:
            member = dat::kMemberBeam;
            break;
        case segflag::Wire:
            member = dat::kMemberWire;
            break;
        case segflag::Contact:
            member = dat::kMemberContact;
            break;
        }
        out.i16(std::int16_t(s.regionUse));
        out.i16(cond);
        out.i16(member);
        if (version >= 5)
            out.i16((s.flags & segflag::ArbitraryLoad) ? 2
                    : (s.flags & segflag::LinearLoad)  ? 1
                                                       : 0);
        out.i16(std::int16_t(s.memberSet));
        out.i16((s.flags & segflag::Reversed) ? 1 : -1);
        out.i16(std::int16_t(s.memberNumber));
        out.i16(std::int16_t(s.type));
        out.i16(s.divisionCount);
        out.i16(s.startKeyPoint);
        out.i16(s.endKeyPoint);
        out.f32(s.refX);
        out.f32(s.refY);
        // The chain is present only with a mesh and carries no length of its own. Its length
        // follows from the division count written above.
        if (st.elementCount != 0)
            for (int k = 0; k < chainCount(s) && k < kNodeChainLength; ++k)
                out.i16(std::int16_t(s.nodeChain[k]));
    }

    out.i16(st.circleCount);
    for (int i = 0; i < st.circleCount; ++i) {
        const CCircle &c = st.CircleTable[i];
        out.i16(c.owner);
        out.i16(c.wrap);
        out.f32(c.cx);
        out.f32(c.cy);
    }

    out.i16(st.regionCount);
    for (int i = 0; i < st.regionCount; ++i) {
        const fukur &f = st.RegionTable[i];
        out.i16(f.turningSense);
        out.i16(f.firstElement);
        out.i16(f.lastElement);
        out.i16(f.materialNumber);
        out.i16(f.regionNumber);
        out.f32(f.labelX);
        out.f32(f.labelY);
        for (int l = 0; l < kRegionLoops; ++l) {
            // The clamped length is both written and used for the loop, so the stored count
            // matches the numbers that follow even if the store holds a larger one.
            int n = std::clamp<int>(f.loopLength[l], 0, kLoopCapacity);
            out.i16(std::int16_t(n));
            for (int k = 0; k < n; ++k)
                out.i16(f.loops[l][k]);
        }
    }

    out.i16(st.pointRestraintCount);
    out.i16(st.surfaceRestraintCount);
    out.i16(st.sixthConditionCount);
    for (int i = 0; i < st.pointRestraintCount; ++i) {
        const PointRestraintRecord &r = st.PointRestraintTable[i];
        out.i16(r.keyPoint);
        out.f32(r.value1);
        out.f32(r.value2);
    }
    for (int i = 0; i < st.surfaceRestraintCount; ++i)
        writeSegmentValues(out, st.SurfaceRestraintTable[i]);

    out.i16(st.pointLoadCount);
    out.i16(st.segmentLoadCount);
    out.i16(st.arbitraryLoadCount);
    for (int i = 0; i < st.pointLoadCount; ++i) {
        const PointLoadRecord &r = st.PointLoadTable[i];
        out.i16(r.keyPoint);
        out.f32(r.fx);
        out.f32(r.fy);
    }
    for (int i = 0; i < st.segmentLoadCount; ++i)
        writeSegmentValues(out, st.SegmentLoadTable[i]);
    for (int i = 0; i < st.arbitraryLoadCount; ++i) {
        const ArbitraryLoadRecord &r = st.ArbitraryLoadTable[i];
        // Clamped for the same reason as the loop lengths: count and points have to agree.
        int n = std::clamp<int>(r.pointCount, 0, kArbitraryLoadPoints);
        out.i16(r.segment);
        out.i16(std::int16_t(n));
        for (int k = 0; k < n; ++k) {
            out.f32(r.x[k]);
            out.f32(r.y[k]);
            out.f32(r.value1[k]);
            out.f32(r.value2[k]);
        }
    }
}

namespace {

// Section 1 to 8 of one step; returns the position after it.
void writeStepInput(ByteWriter &out, ModelData &st, int openCount, const LineElementCounts &c,
                    const SolverView &view, int version)
{
    // Lowered before anything is written, because the header states these counts and the table
    // loops below run by them. st is therefore modified, and WriteSolverInput takes the lowered
    // counts over on success.
    st.wireSetCount = std::min<std::int16_t>(st.wireSetCount, dat::kMaxMemberSets);
    st.beamSetCount = std::min<std::int16_t>(st.beamSetCount, dat::kMaxMemberSets);
    st.contactSetCount = std::min<std::int16_t>(st.contactSetCount, dat::kMaxMemberSets);
    const bool mesh = st.elementCount != 0;
    // Starts at zero, so a header position that gets no value is written as 0.
    std::int16_t h[dat::kHeaderValues] = {};
    h[dat::kNType] = st.ProblemType;
    h[dat::kNElem] = std::int16_t(mesh ? c.total : 0);
    h[dat::kNPoin] = st.nodeCount;
    h[dat::kStepKind] = st.stepKindBits;
    h[dat::kNMater] = st.materialCount;
    h[dat::kMaxBolt] = st.wireSetCount;
    h[dat::kMaxBeam] = st.beamSetCount;
    h[dat::kMaxJoin] = st.contactSetCount;
    h[dat::kNonlinear] = st.NonlinearModel;
    h[dat::kMaterialModel] = st.MaterialModel;
    h[dat::kMaxIter] = st.MaxIterations;
    h[dat::kNorm] = st.NormPercent;
    h[dat::kLeve] = st.meshGenerated;
    h[dat::kIbf] = st.pairCount;
    h[dat::kNOpen] = std::int16_t(openCount);
    h[dat::kMIncs] = st.IncrementCount;
    h[dat::kNInfe] = 0;
    // Segment divisions exist even without a mesh, so the line element counts are forced to 0 in
    // that case.
    h[dat::kNJoin] = std::int16_t(mesh ? c.contact : 0);
    h[dat::kNBolt] = std::int16_t(mesh ? c.wire : 0);
    h[dat::kNBeam] = std::int16_t(mesh ? c.beam : 0);
    for (std::int16_t v : h)
        out.i16(v);
    // Rows in memory are kMaterialValues long, of which the first dat::kMaterialValues go to the
    // file. The two constants must not be mixed up.
    for (int m = 0; m < st.materialCount; ++m)
        for (int v = 0; v < dat::kMaterialValues; ++v)
            out.f32(st.MaterialTable[std::size_t(m) * kMaterialValues + v]);
    for (int i = 0; i < st.wireSetCount; ++i)
        for (float v : st.WireSetTable[i])
            out.f32(v);
    // Files before version 6 hold a shorter beam row.
    const int beamValues = version >= 6 ? dat::kBeamValues : dat::kBeamValuesOld;
    for (int i = 0; i < st.beamSetCount; ++i)
        for (int v = 0; v < beamValues; ++v)
            out.f32(st.BeamSetTable[i][v]);
    for (int i = 0; i < st.contactSetCount; ++i)
        for (float v : st.ContactSetTable[i])
            out.f32(v);
    for (int v = 0; v < dat::kExtraValues; ++v)
        out.f32(st.MaterialExtraTable[v]);
    // The solver takes the release ratio of the step from here: it is the step's T_open.
    out.f32(st.T_open);
    // A single increment writes no ratios; the increment count in the header tells which form
    // follows.
    if (st.IncrementCount > 1)
        for (int i = 0; i < st.IncrementCount; ++i)
            out.f32(st.LoadIncrementRatios[i]);
    if (mesh) {
        WriteRestraintRecords(out, st, nullptr);
        // The load transfer changes these three counts. They are put back before WriteModelPart,
        // so that the model section stores the model's own loads and the solver records above it
        // the transferred ones.
        const std::int16_t saved[3] = {st.pointLoadCount, st.segmentLoadCount,
                                       st.arbitraryLoadCount};
        loads::WriteLoadsToSolverInput(st); // checked beforehand: every load fits
        WriteLoadRecords(out, st, nullptr);
        // Has to be taken before the counts are restored.
        st.stepLoadCounts = {st.pointLoadCount, st.segmentLoadCount, st.arbitraryLoadCount};
        st.pointLoadCount = saved[0];
        st.segmentLoadCount = saved[1];
        st.arbitraryLoadCount = saved[2];
    }
    WriteModelPart(out, st, view, version);
    if (mesh && c.contact != 0) {
        const int g = std::clamp<int>(st.groupCount, 0, kMaxGroups);
        out.i16(std::int16_t(g));
        for (int i = 0; i < g; ++i)
            out.i16(st.GroupCountTable[i]);
        for (int i = 0; i < g; ++i)
            out.i16(st.GroupValueTable[i]);
        // Rows of the member table are kMaxGroups apart, however many members a group has. All
        // counts come first, then all values, then the members.
        for (int i = 0; i < g; ++i)
            for (int k = 0; k < std::clamp<int>(st.GroupCountTable[i], 0, kMaxGroups); ++k)
                out.i16(st.GroupMemberTable[std::size_t(i) * kMaxGroups + k]);
    }
}

} // namespace

SolverInputResult WriteSolverInput(ModelData &st, Bytes &datImage, Bytes &mshImage,
                                   const SolverView &view, int version)
{
    const int s = st.CurrentStep;
    Bytes m = s == 1 ? Bytes{} : mshImage; // step 1 starts the mesh stream anew
    SolverInputResult check = CheckSolverInput(st, s == 1 ? mshImage : m);
    if (!check.ok)
        return check;

    // Work on a copy of the store so that a refusal found late changes nothing.
    ModelData work = st;
    if (!hasAnalysisDomain(work)) {
        // Without regions and member sets there is no mesh; the conditions stay in the model.
        work.elementCount = 0;
        work.nodeCount = 0;
    }
    // Counted after the mesh may have been dropped above, so the totals fit what is going to be
    // written.
    const LineElementCounts c = CountStepElements(work);
    const bool mesh = work.elementCount != 0;

    // The header record names the step written last.
    writeRecordWord(m, msh::kHeaderRecord, 0, s);
    if (s == 1) {
        // Step 1 has no predecessor to prepare its records, so its first data record and its
        // offset of 0 are set here. Other steps find theirs in the stream.
        writeRecordWord(m, msh::directoryRecord(1), msh::kDirElements, msh::kFirstDataRecord);
        float zero = 0.0f;
        std::int32_t bits;
        std::memcpy(&bits, &zero, 4);
        writeRecordWord(m, msh::stepValueRecord(1), msh::kValOffset, bits);
    }
    int cursor = mshWord(m, msh::directoryRecord(s), msh::kDirElements);
    std::int32_t valueRecord[msh::kWords];
    // Kept as read, before this step's own totals go in; it later serves as the pattern for the
    // next step's value record.
    for (int w = 0; w < msh::kWords; ++w)
        valueRecord[w] = mshWord(m, msh::stepValueRecord(s), w);
    float startF;
    std::memcpy(&startF, &valueRecord[msh::kValOffset], 4);
    // Written as a negated comparison so that a NaN is refused too. The upper limit exists because
    // a float cannot represent every large integer, and a rounded offset would point at the wrong
    // byte.
    if (!(startF >= 0.0f) || startF > float(msh::kMaxExactOffset))
        return {false, "ステップ " + std::to_string(s) + " の位置が不正です。", 0};
    const std::size_t datStart = static_cast<std::size_t>(startF);
    // An offset equal to the size is allowed: the step is then appended.
    if (datStart > datImage.size())
        return {false, "ステップ " + std::to_string(s) + " の位置が解析データの外にあります。", 0};

    OpenNodes open;
    int groupRecords = 0;
    if (mesh) {
        // Element records with the solver's marks, made on the copies being written.
        const int tableElements = work.elementCount - c.freeLine;
        std::vector<std::array<std::int16_t, 10>> el(std::size_t(std::max(tableElements, 0)));
        for (int e = 0; e < tableElements; ++e)
            for (int k = 0; k < 10; ++k)
                el[e][k] = work.ElementAt(e, k);
        // Collects nodes from all three kinds of restraint, so that the marking loop below asks
        // one question per node.
        std::set<int> restrained;
        for (int i = 0; i < std::min<int>(work.pairCount, kMaxPairs); ++i)
            restrained.insert(std::abs(work.PairTable[i]));
        for (int i = 0; i < work.surfaceRestraintCount; ++i) {
            int sg = work.SurfaceRestraintTable[i].segment;
            if (!segmentIndexOk(work, sg))
                continue;
            const segment &seg = work.SegmentTable[std::abs(sg) - 1];
            for (int k = 0; k < chainCount(seg) && k < kNodeChainLength; ++k)
                restrained.insert(seg.nodeChain[k]);
        }
        for (int i = 0; i < work.pointRestraintCount; ++i) {
            int kp = std::abs(work.PointRestraintTable[i].keyPoint);
            if (kp >= 1 && kp <= work.keyPointCount)
                restrained.insert(work.KeyPointTable[kp - 1].nodeNumber);
        }
        for (auto &e : el)
            for (int k = 0; k < nodesOfType(e[9]); ++k)
                if (restrained.count(std::abs(e[k]))) {
                    // A negative type marks an element touching at least one restrained node.
                    // Negating the absolute value keeps the mark if it is applied twice.
                    e[9] = std::int16_t(-std::abs(e[9]));
                    break;
                }
        for (int r = 0; r < work.regionCount; ++r) {
            const fukur &f = work.RegionTable[r];
            // A negative region number turns the first node of each of its elements negative.
            // Element numbers are one-based, hence the e - 1, and the range is held within the
            // copied elements.
            if (f.regionNumber >= 0)
                continue;
            for (int e = std::max(1, int(f.firstElement)); e <= f.lastElement && e <= tableElements;
                 ++e)
                el[e - 1][0] = std::int16_t(-std::abs(el[e - 1][0]));
        }
        if (anyMarked(work)) {
            open = collectOpenNodes(work);
            std::set<int> openSet(open.list.begin(), open.list.end());
            for (auto &e : el) {
                int t = std::abs(e[9]);
                // Runs after the region marking because it relies on the negative first node to
                // skip those elements. The type is taken without its sign, as the restraint mark
                // may already be set.
                if (t < 1 || t > 4 || e[0] < 0)
                    continue;
                for (int k = 0; k < nodesOfType(t); ++k)
                    if (openSet.count(std::abs(e[k]))) {
                        // A negative ninth value marks an element with a node on the marked
                        // surface.
                        e[8] = std::int16_t(-std::abs(e[8]));
                        break;
                    }
            }
        }

        RecordWriter rw(m, cursor);
        // The order of records is the element numbering: table elements, then wires, then beams.
        // The group records below compute their element ranges from this order.
        for (const auto &e : el) {
            std::int16_t rec[20] = {};
            for (int k = 0; k < 10; ++k)
                rec[k] = e[k];
            rw.i16Record(rec);
        }
        for (int i = 0; i < work.segmentCount; ++i) {
            const segment &sg = work.SegmentTable[i];
            if (!IsWireSegment(sg))
                continue;
            for (int j = 0; j < sg.divisionCount; ++j) {
                std::int16_t rec[20] = {};
                rec[0] = std::int16_t(sg.nodeChain[2 * j]);
                rec[1] = std::int16_t(sg.nodeChain[2 * j + 1]);
                rec[2] = std::int16_t(sg.nodeChain[2 * j + 2]);
                // A member with no set assigned uses set 1.
                rec[8] = std::int16_t(sg.memberSet > 0 ? sg.memberSet : 1);
                rec[9] = msh::kTypeWire;
                rw.i16Record(rec);
            }
        }
        for (int i = 0; i < work.segmentCount; ++i) {
            const segment &sg = work.SegmentTable[i];
            if (!IsBeamSegment(sg))
                continue;
            const bool pin = sg.flags & segflag::Pin;
            auto pinned = [&](int kp) {
                return kp >= 1 && kp <= work.keyPointCount &&
                       (work.KeyPointTable[kp - 1].flags & kpflag::Pin);
            };
            // A beam has two-node elements, so it walks the chain node by node and gives two per
            // division, as CountStepElements assumes.
            for (int j = 0; j < 2 * sg.divisionCount; ++j) {
                std::int16_t rec[20] = {};
                rec[0] = std::int16_t(sg.nodeChain[j]);
                rec[1] = std::int16_t(sg.nodeChain[j + 1]);
                // A hinge needs the pin flag on the segment and on the key point at that end, and
                // only the outermost elements can carry it. With 3 divisions those are j = 0 and j
                // = 5.
                if (pin && ((j == 0 && pinned(sg.startKeyPoint)) ||
                            (j == 2 * sg.divisionCount - 1 && pinned(sg.endKeyPoint))))
                    rec[2] = -1;
                rec[8] = std::int16_t(sg.memberSet > 0 ? sg.memberSet : 1);
                rec[9] = msh::kTypeBeam;
                rw.i16Record(rec);
            }
        }
        // The end of the elements is the start of the nodes. Each directory word is set just
        // before its section is written.
        setWord(m, msh::directoryRecord(s), msh::kDirNodes, rw.cursor());
        for (int n = 0; n < work.nodeCount; n += msh::kNodesPerRecord) {
            float rec[10] = {};
            // Nodes are packed several to a record as x, y pairs; unused places in the last record
            // stay 0.
            for (int k = 0; k < msh::kNodesPerRecord && n + k < work.nodeCount; ++k) {
                rec[2 * k] = work.NodeCoordTable[n + k];
                rec[2 * k + 1] = work.NodeCoordTable[kMaxNodes + n + k];
            }
            rw.f32Record(rec);
        }

        // Group records.
        setWord(m, msh::directoryRecord(s), msh::kDirGroups, rw.cursor());
        for (int r = 0; r < work.regionCount; ++r) {
            const fukur &f = work.RegionTable[r];
            float rec[10] = {float(f.regionNumber), float(f.firstElement), float(f.lastElement),
                             msh::kGroupRegion};
            rw.f32Record(rec);
            ++groupRecords;
        }
        // Number of the last element before the contact elements, which close the table ahead of
        // the free lines. With 100 elements, 6 contact and 10 free ones it is 84: contacts take 85
        // to 90 and the first wire starts at 91.
        int first = work.elementCount - c.contact - c.freeLine;
        // Contact records of the previous step, for the continuation mark.
        std::vector<std::array<float, 10>> previous;
        if (s > 1 && work.groupCount > 0) {
            int base = mshWord(m, msh::directoryRecord(s - 1), msh::kDirGroups);
            int count = int(mshFloat(m, msh::stepValueRecord(s - 1), msh::kValGroups));
            // A previous step without a group section has no valid base, and a list running past
            // the image stops at the last whole record, so damaged counts cannot cause a read
            // outside it.
            for (int k = 0; k < count && base >= msh::kFirstDataRecord; ++k) {
                if (std::size_t(base + k + 1) * msh::kRecordSize > m.size())
                    break;
                std::array<float, 10> rec;
                for (int w = 0; w < 10; ++w)
                    rec[w] = mshFloat(m, base + k, w);
                previous.push_back(rec);
            }
        }
        for (int g = 0; g < std::min<int>(work.groupCount, kMaxGroups); ++g)
            for (int k = 0; k < std::clamp<int>(work.GroupCountTable[g], 0, kMaxGroups); ++k) {
                int sgn = work.GroupMemberTable[std::size_t(g) * kMaxGroups + k];
                if (!segmentIndexOk(work, sgn))
                    continue;
                const segment &sg = work.SegmentTable[std::abs(sgn) - 1];
                XY a = keyXY(work, sg.startKeyPoint), b = keyXY(work, sg.endKeyPoint);
                XY mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
                double len = std::hypot(b.x - a.x, b.y - a.y);
                float w0 = 0.0f;
                // A zero-length segment cannot be matched by distance.
                if (len > 0)
                    for (std::size_t p = 0; p < previous.size(); ++p) {
                        if (previous[p][3] != msh::kGroupContact)
                            continue;
                        double d = std::hypot(previous[p][4] - float(mid.x),
                                              previous[p][5] - float(mid.y));
                        // The same contact is recognised by its midpoint, within a ten-thousandth
                        // of the segment length: for a length of 5 the midpoints must be less than
                        // 0.0005 apart.
                        if (d == 0 || d * 10000.0 / len < 1.0) {
                            // The negative one-based position among all groups of the previous
                            // step, not just its contacts: index 3 gives -4. Without a match the
                            // value stays 0.
                            w0 = -float(p + 1);
                            break;
                        }
                    }
                float rec[10] = {w0,
                                 float(first + 1),
                                 float(first + sg.divisionCount),
                                 msh::kGroupContact,
                                 float(mid.x),
                                 float(mid.y)};
                // Advances by exactly the elements of this group, so the next range begins right
                // after it.
                first += sg.divisionCount;
                rw.f32Record(rec);
                ++groupRecords;
            }
        // Same segment order as the wire element records above; another order would give the
        // groups wrong element ranges.
        for (int i = 0; i < work.segmentCount; ++i) {
            const segment &sg = work.SegmentTable[i];
            if (!IsWireSegment(sg))
                continue;
            float rec[10] = {float(sg.memberNumber), float(first + 1),
                             float(first + sg.divisionCount), msh::kGroupWire};
            first += sg.divisionCount;
            rw.f32Record(rec);
            ++groupRecords;
        }
        for (int i = 0; i < work.segmentCount; ++i) {
            const segment &sg = work.SegmentTable[i];
            if (!IsBeamSegment(sg))
                continue;
            float rec[10] = {float(sg.memberNumber), float(first + 1),
                             float(first + 2 * sg.divisionCount), msh::kGroupBeam};
            // Two elements per beam division: 3 divisions after element 96 cover 97 to 102.
            first += 2 * sg.divisionCount;
            rw.f32Record(rec);
            ++groupRecords;
        }
        setWord(m, msh::directoryRecord(s), msh::kDirOpenNodes, rw.cursor());
        // Node numbers are packed into records of short integers, with zeros after the last one.
        for (std::size_t n = 0; n < open.list.size(); n += msh::kOpenNodesPerRecord) {
            std::int16_t rec[20] = {};
            for (std::size_t k = 0;
                 k < std::size_t(msh::kOpenNodesPerRecord) && n + k < open.list.size(); ++k)
                rec[k] = std::int16_t(open.list[n + k]);
            rw.i16Record(rec);
        }
        cursor = rw.cursor();
    } else {
        // No mesh: the step's mesh data is empty.
        setWord(m, msh::directoryRecord(s), msh::kDirNodes, cursor);
        setWord(m, msh::directoryRecord(s), msh::kDirGroups, cursor);
        setWord(m, msh::directoryRecord(s), msh::kDirOpenNodes, cursor);
        groupRecords = 0;
    }

    ByteWriter out(datImage);
    out.seek(datStart);
    // Gets the working copy, because writing the step lowers set counts and fills the step's load
    // data.
    writeStepInput(out, work, int(open.list.size()), c, view, version);
    const std::size_t position = out.pos();
    // The position becomes the next step's offset and is stored as a float, so it has to be one
    // that a float holds exactly.
    if (position > msh::kMaxExactOffset)
        return {false,
                "解析データが大きすぎます (" + std::to_string(position) +
                    " バイト)。ステップの位置を正確に記録できません。",
                0};

    if (s < modelfile::layout::kMaxSteps) {
        // Prepare step s + 1 (never on records of step 1 after the last step).
        setWord(m, msh::directoryRecord(s + 1), msh::kDirElements, cursor);
        // The next step inherits this step's value record as it was read, and then only its offset
        // is replaced. Its totals are filled in when that step is written.
        for (int w = 0; w < msh::kWords; ++w)
            setWord(m, msh::stepValueRecord(s + 1), w, valueRecord[w]);
        setFloat(m, msh::stepValueRecord(s + 1), msh::kValOffset, float(position));
    }
    if (s == 1)
        work.STEP_0 = 1;
    setFloat(m, msh::stepValueRecord(s), msh::kValElements, float(mesh ? c.total : 0));
    setFloat(m, msh::stepValueRecord(s), msh::kValNodes, float(work.nodeCount));
    setFloat(m, msh::stepValueRecord(s), msh::kValGroups, float(groupRecords));
    setFloat(m, msh::stepValueRecord(s), msh::kValStep0, float(work.STEP_0));
    setFloat(m, msh::stepValueRecord(s), msh::kValRelease, work.T_open);
    setWord(m, msh::directoryRecord(s), msh::kDirStatus, 0);

    // Commit: stream images and the store's changes (counts lowered, step load counts, no-mesh).
    datImage = out.take();
    mshImage = std::move(m);
    st.wireSetCount = work.wireSetCount;
    st.beamSetCount = work.beamSetCount;
    st.contactSetCount = work.contactSetCount;
    st.stepLoadCounts = work.stepLoadCounts;
    st.PointLoadTable = work.PointLoadTable;
    st.SegmentLoadTable = work.SegmentLoadTable;
    st.StepSegmentLoadTable = work.StepSegmentLoadTable;
    st.elementCount = work.elementCount;
    st.nodeCount = work.nodeCount;
    st.STEP_0 = work.STEP_0;
    st.meshRecordCursor = cursor;
    return {};
}

// Gives one running number to regions, contacts, wires and beams, in the order in which
// WriteSolverInput writes its group records. With 2 regions, one group of 3 contacts, 2 wires and
// 1 beam, the regions get 1 and 2, the wires 6 and 7, the beam 8.
int NumberRegionsAndMembers(ModelData &st)
{
    int n = 0;
    for (int r = 0; r < st.regionCount; ++r)
        st.RegionTable[r].regionNumber = std::int16_t(++n);
    // Contacts store no number of their own here; their places are only skipped, so that wires
    // continue after them.
    for (int g = 0; g < std::min<int>(st.groupCount, kMaxGroups); ++g)
        if (st.GroupCountTable[g] > 0)
            n += st.GroupCountTable[g];
    for (int i = 0; i < st.segmentCount; ++i)
        if (IsWireSegment(st.SegmentTable[i]))
            st.SegmentTable[i].memberNumber = std::uint16_t(++n);
    for (int i = 0; i < st.segmentCount; ++i)
        if (IsBeamSegment(st.SegmentTable[i]))
            st.SegmentTable[i].memberNumber = std::uint16_t(++n);
    // At exactly 100 all marks on segments and key points are removed and 0 is returned, although
    // the numbers above have been assigned. A result of 0 therefore does not mean an empty model.
    if (st.T_open0 == 100.0f) {
        for (int i = 0; i < st.segmentCount; ++i)
            st.SegmentTable[i].flags &= std::uint16_t(~segflag::Marked);
        for (int k = 0; k < st.keyPointCount; ++k)
            st.KeyPointTable[k].flags &= std::uint16_t(~kpflag::Marked);
        return 0;
    }
    return n;
}

bool BuildLoadExtract(ModelData &st, LoadExtract &out)
{
    // A failed check returns before out or the store is touched, so the caller keeps its earlier
    // extract.
    if (!loads::CheckLoadsForSolverInput(st).empty())
        return false;
    // As in writeStepInput, the transfer changes the counts, and the model's own are restored at
    // the end.
    const std::int16_t saved[3] = {st.pointLoadCount, st.segmentLoadCount, st.arbitraryLoadCount};
    loads::WriteLoadsToSolverInput(st);
    out = {};
    // The copies run up to the counts after the transfer, so they have to be made before the
    // restore.
    out.points.assign(st.PointLoadTable.begin(), st.PointLoadTable.begin() + st.pointLoadCount);
    for (int i = 0; i < st.segmentLoadCount; ++i) {
        // The two lists run in parallel: entry i of both describes the same segment load.
        out.segmentNumbers.push_back(st.SegmentLoadTable[i].segment);
        out.stepSegments.push_back(st.StepSegmentLoadTable[i]);
    }
    out.arbitrary.assign(st.ArbitraryLoadTable.begin(),
                         st.ArbitraryLoadTable.begin() + st.arbitraryLoadCount);
    // Keeps the transferred counts for later use, while the ordinary counts go back to the model's
    // own loads.
    st.stepLoadCounts = {st.pointLoadCount, st.segmentLoadCount, st.arbitraryLoadCount};
    st.pointLoadCount = saved[0];
    st.segmentLoadCount = saved[1];
    st.arbitraryLoadCount = saved[2];
    return true;
}

} // namespace kx::pre
