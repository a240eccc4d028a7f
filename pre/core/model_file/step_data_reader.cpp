/*
 * Fills the model store with one step of a solver input, taken from a data source and the 40-byte
 * records of "Quiva.MSH". Both ReadStepData overloads wrap their data source in a cursor and run
 * the same template, so binary and text input follow one path. The caller sets CurrentStep first;
 * the step's value record then gives the position of its section in the data. Header and tables
 * come first, then the geometry, then the mesh, because line elements are rebuilt from the
 * segments' node chains. Damaged input throws FormatError, and the store may then be partly
 * filled.
 */
#include "pre/core/model_file/step_data_reader.h"

#include "platform/formats/solver_input_layout.h"
#include "pre/core/model_file/model_file_layout.h"

#include <algorithm>
#include <cmath>

namespace kx::modelfile {
using namespace kx::pre;

namespace {

// Random access to the mesh file by record number. It only refers to the bytes, so they must
// outlive it, and each access makes its own cursor, so reads do not disturb one another.
struct MeshImage
{
    const Bytes &m;
    ByteReader record(long long r) const
    {
        ByteReader rd(m, "Quiva.MSH");
        // The whole record must lie inside the image: record 41 starts at byte 1640 and needs 1680
        // bytes. The upper limit on r keeps the product from overflowing a 64-bit size.
        if (r < 0 || r >= (1LL << 40) || std::size_t(r + 1) * msh::kRecordSize > m.size())
            rd.fail("record " + std::to_string(r) + " missing");
        rd.seek(std::size_t(r) * msh::kRecordSize);
        return rd;
    }
    // Reads word w of record r as an integer. w must be 0 to 9, since record() has only made sure
    // of the 40 bytes of that one record.
    std::int32_t word(int r, int w) const
    {
        ByteReader rd = record(r);
        rd.skip(std::size_t(w) * 4);
        return rd.i32();
    }
    float fword(int r, int w) const
    {
        ByteReader rd = record(r);
        rd.skip(std::size_t(w) * 4);
        return rd.f32();
    }
};

// The typed reads of a text data file with the binary cursor's checks: a token that is not a
// number or a missing one is reported by the file layer (Cancel ends the read); the variable
// then keeps 0, so a damaged file ends in a range check instead of reading on without end.
class TextValueReader
{
public:
    // Keeps a reference to the open file and reads from its current position, so the file must
    // outlive the reader. The context goes in front of each error message.
    TextValueReader(Cfile &f, std::string context) : m_f(f), m_context(std::move(context)) {}
    std::int16_t i16() { return value<short>(); }
    std::uint16_t u16() { return value<unsigned short>(); }
    float f32() { return value<float>(); }
    std::size_t size() const { return m_f.GetLength(); }
    void seek(std::size_t p)
    {
        if (p > size() || m_f.Seek(std::int32_t(p), fseek::Begin) != 0)
            fail("position " + std::to_string(p) + " beyond the end");
    }
    // Every value takes at least one character: a count beyond that cannot be in the file.
    void requireRecords(std::size_t count, std::size_t, const char *what)
    {
        // A position at or past the end leaves 0 characters, so the subtraction cannot wrap round.
        // The record size is ignored because text numbers have no fixed width.
        const std::size_t at = m_f.Tell();
        if (count > (at < size() ? size() - at : 0))
            fail(std::string(what) + " count " + std::to_string(count) + " exceeds the file");
    }
    [[noreturn]] void fail(const std::string &why) const
    {
        throw FormatError(m_context + ": " + why);
    }

private:
    template <class T> T value()
    {
        T v{};
        m_f >> v;
        return v;
    }
    Cfile &m_f;
    std::string m_context;
};

// Both bounds are allowed. Counts are read as signed 16-bit values, so with a lower bound of 0 a
// negative count is refused before it can become a loop limit or an index.
template <class In> void requireRange(In &in, long v, long lo, long hi, const char *what)
{
    if (v < lo || v > hi)
        in.fail(std::string(what) + " " + std::to_string(v) + " outside " + std::to_string(lo) +
                ".." + std::to_string(hi));
}

// Turns a count stored as a float into an integer, dropping the fraction: 3.9 gives 3. The test
// comes before the cast because converting NaN or a value beyond int is undefined.
template <class In> int truncatedCount(In &in, float f, int hi, const char *what)
{
    if (!std::isfinite(f) || f < 0.0f || f > float(hi))
        in.fail(std::string(what) + " out of range");
    return int(f);
}

// Reads the geometry, conditions and loads. st.elementCount must already be set, since it decides
// whether the segments carry node chains; only the segment records depend on the layout.
template <class In> void readModelPart(In &in, ModelData &st, SolverView *view, int layout)
{
    SolverView v;
    v.originX = in.i16();
    v.originY = in.i16();
    v.grid1 = in.f32();
    // The file holds the grid values in the order 1, 3, 2, 4; reading them in numeric order would
    // swap two of them.
    v.grid3 = in.f32();
    v.grid2 = in.f32();
    v.grid4 = in.f32();
    v.spacingX = in.f32();
    v.spacingY = in.f32();
    v.scale = in.f32();
    if (view)
        *view = v;

    int n = in.i16();
    requireRange(in, n, 0, kMaxKeyPoints, "key point count");
    in.requireRecords(n, dat::kKeyPointRecord, "key point");
    st.keyPointCount = std::int16_t(n);
    for (int i = 0; i < n; ++i) {
        CKeyPoint &k = st.KeyPointTable[i];
        k.Init();
        k.nodeNumber = in.u16();
        std::uint16_t r = in.u16();
        std::int16_t l = in.i16();
        k.x = in.f32();
        k.y = in.f32();
        // Code 4 is a pin and has its own flag. Otherwise the two low bits are the directions, so
        // 3 means both x and y.
        k.flags = r == std::uint16_t(dat::kCodePinned) ? kpflag::Pin : std::uint16_t(r & 3);
        if (l != 0)
            k.flags |= kpflag::PointLoad;
    }

    n = in.i16();
    requireRange(in, n, 0, kMaxSegments, "segment count");
    st.segmentCount = std::int16_t(n);
    for (int i = 0; i < n; ++i) {
        segment &s = st.SegmentTable[i];
        s.Init();
        // This stored use count does not last: it is counted again from the region loops further
        // down.
        s.regionUse = in.u16();
        const std::int16_t cond = in.i16();
        const std::int16_t member = in.i16();
        // Layouts below 5 have no load kind field. Reading one there would shift every later field
        // of the segment by one value.
        std::int16_t loadKind = layout >= 5 ? in.i16() : 0;
        s.memberSet = in.u16();
        const std::int16_t rev = in.i16();
        s.memberNumber = in.u16();
        s.type = in.u16();
        s.divisionCount = in.i16();
        s.startKeyPoint = in.i16();
        s.endKeyPoint = in.i16();
        s.refX = in.f32();
        s.refY = in.f32();
        // The division count bounds the chain loop below. Key point numbers start at 1, so a file
        // without key points cannot have segments.
        requireRange(in, s.divisionCount, 0, kMaxDivisions, "division count");
        requireRange(in, s.startKeyPoint, 1, st.keyPointCount, "segment start key point");
        requireRange(in, s.endKeyPoint, 1, st.keyPointCount, "segment end key point");
        if (s.type != kSegmentStraight && s.type != kSegmentCurve)
            in.fail("segment type " + std::to_string(s.type));
        // Chains are in the file only when the step has a mesh. Each division adds two nodes to
        // the first one, so 3 divisions give 7 chain entries.
        if (st.elementCount != 0)
            for (int k = 0; k < 2 * s.divisionCount + 1; ++k) {
                s.nodeChain[k] = in.u16();
                requireRange(in, s.nodeChain[k], 0, kMaxNodes, "chain node");
            }
        std::uint16_t f = 0;
        // Codes 1 to 3 are used directly as the flag bits for x, y or both. The negative codes are
        // how layouts 4 and below mark a loaded segment, so one code there holds either a load or
        // a restraint.
        switch (cond) {
        case -2:
            f |= segflag::ArbitraryLoad;
            break;
        case -1:
            f |= segflag::LinearLoad;
            break;
        case 1:
        case 2:
        case 3:
            f |= std::uint16_t(cond);
            break;
        case 4:
            f |= segflag::Pin;
            break;
        case 5:
            f |= segflag::Marked;
            break;
        default:
            break;
        }
        switch (member) {
        case 6:
            f |= segflag::Wire;
            break;
        case 7:
            f |= segflag::Contact;
            break;
        case 8:
            f |= segflag::Beam;
            break;
        default:
            break;
        }
        // From layout 5 on the load has its own field, so a segment can carry a load as well as a
        // restraint from cond.
        if (loadKind == 1)
            f |= segflag::LinearLoad;
        else if (loadKind == 2)
            f |= segflag::ArbitraryLoad;
        if (rev == 1)
            f |= segflag::Reversed;
        s.flags = f;
        // A set number above the table size falls back to set 1 instead of failing the read; 0 is
        // left alone.
        if (s.memberSet > kMaxMemberSets)
            s.memberSet = 1;
    }

    n = in.i16();
    requireRange(in, n, 0, kMaxCircles, "circle count");
    st.circleCount = std::int16_t(n);
    for (int i = 0; i < n; ++i) {
        CCircle &c = st.CircleTable[i];
        c.Reset();
        c.owner = in.i16();
        c.wrap = in.i16();
        c.cx = in.f32();
        c.cy = in.f32();
        // The owner is a 0-based segment index, unlike the 1-based numbers in the loops. With no
        // segments the allowed range is empty, so any circle is refused before the table is
        // indexed.
        requireRange(in, c.owner, 0, st.segmentCount - 1, "circle owner");
        st.SegmentTable[c.owner].curve = {CurveRef::Circle, std::int16_t(i)};
    }

    n = in.i16();
    requireRange(in, n, 0, kMaxRegions, "region count");
    st.regionCount = std::int16_t(n);
    for (int i = 0; i < n; ++i) {
        fukur &f = st.RegionTable[i];
        f = fukur{};
        f.turningSense = in.i16();
        f.firstElement = in.i16();
        f.lastElement = in.i16();
        f.materialNumber = in.i16();
        f.regionNumber = in.i16();
        f.labelX = in.f32();
        f.labelY = in.f32();
        for (int l = 0; l < kRegionLoops; ++l) {
            int len = in.i16();
            requireRange(in, len, 0, kLoopCapacity, "loop length");
            f.loopLength[l] = std::int16_t(len);
            for (int k = 0; k < len; ++k) {
                // Loop entries are 1-based segment numbers with a sign. The sign is stored, but
                // range checks and indexing must use the magnitude; 0 is refused.
                std::int16_t sg = in.i16();
                requireRange(in, std::abs(sg), 1, st.segmentCount, "loop segment");
                f.loops[l][k] = sg;
            }
        }
    }
    // Counts how often the loops use each segment: a segment shared by two regions gets 2, one
    // outside all loops 0. readStepMesh relies on that 0 to tell which line members have elements
    // of their own.
    for (int i = 0; i < st.segmentCount; ++i)
        st.SegmentTable[i].regionUse = 0;
    for (int i = 0; i < st.regionCount; ++i)
        for (int l = 0; l < kRegionLoops; ++l)
            for (int k = 0; k < st.RegionTable[i].loopLength[l]; ++k)
                ++st.SegmentTable[std::abs(st.RegionTable[i].loops[l][k]) - 1].regionUse;

    int pr = in.i16(), sr = in.i16();
    st.sixthConditionCount = in.i16();
    // The condition tables were sized from the store's limits, not from fixed constants, so the
    // counts are checked against those limits before any row is written.
    requireRange(in, pr, 0, st.M_0(), "point restraint count");
    requireRange(in, sr, 0, st.M_1(), "surface restraint count");
    st.pointRestraintCount = std::int16_t(pr);
    st.surfaceRestraintCount = std::int16_t(sr);
    for (int i = 0; i < pr; ++i) {
        PointRestraintRecord &r = st.PointRestraintTable[i];
        r.keyPoint = in.i16();
        r.value1 = in.f32();
        r.value2 = in.f32();
    }
    for (int i = 0; i < sr; ++i) {
        SurfaceRestraintRecord &r = st.SurfaceRestraintTable[i];
        r.segment = in.i16();
        r.v1Start = in.f32();
        r.v2Start = in.f32();
        r.v1End = in.f32();
        r.v2End = in.f32();
    }

    int pl = in.i16(), sl = in.i16(), al = in.i16();
    requireRange(in, pl, 0, st.M_0(), "point load count");
    requireRange(in, sl, 0, st.M_1(), "segment load count");
    requireRange(in, al, 0, st.M_x(), "arbitrary load count");
    st.pointLoadCount = std::int16_t(pl);
    st.segmentLoadCount = std::int16_t(sl);
    st.arbitraryLoadCount = std::int16_t(al);
    for (int i = 0; i < pl; ++i) {
        PointLoadRecord &r = st.PointLoadTable[i];
        r.keyPoint = in.i16();
        r.fx = in.f32();
        r.fy = in.f32();
        // The number may be negative, so its magnitude picks the key point. A number that matches
        // no key point keeps its load record but sets no flag.
        int kp = std::abs(r.keyPoint);
        if (kp >= 1 && kp <= st.keyPointCount)
            st.KeyPointTable[kp - 1].flags |= kpflag::PointLoad;
    }
    for (int i = 0; i < sl; ++i) {
        SegmentLoadRecord &r = st.SegmentLoadTable[i];
        r = SegmentLoadRecord{};
        // A negative segment number means that the end values come first. For -7 with 10, 0, 20, 0
        // the store gets segment 7 with start 20, 0 and end 10, 0, so the stored record runs from
        // start to end.
        std::int16_t v = in.i16();
        float a1 = in.f32(), a2 = in.f32(), b1 = in.f32(), b2 = in.f32();
        r.segment = std::int16_t(std::abs(v));
        if (v >= 0) {
            r.v1Start = a1, r.v2Start = a2, r.v1End = b1, r.v2End = b2;
        } else {
            r.v1End = a1, r.v2End = a2, r.v1Start = b1, r.v2Start = b2;
        }
    }
    for (int i = 0; i < al; ++i) {
        ArbitraryLoadRecord &r = st.ArbitraryLoadTable[i];
        r = ArbitraryLoadRecord{};
        std::int16_t v = in.i16();
        int cnt = in.i16();
        requireRange(in, cnt, 0, kArbitraryLoadPoints, "arbitrary load point count");
        r.segment = std::int16_t(std::abs(v));
        r.pointCount = std::int16_t(cnt);
        for (int j = 0; j < cnt; ++j) {
            // For a negative number the points are filled in from the back: with 3 points the
            // first one read goes to index 2, the last to index 0.
            int at = v >= 0 ? j : cnt - 1 - j;
            r.x[at] = in.f32();
            r.y[at] = in.f32();
            r.value1[at] = in.f32();
            r.value2[at] = in.f32();
        }
    }
}

// Rebuilds the element and node tables from the mesh records. Solid elements are copied from their
// records; wire and beam elements are made from the segment chains, while their records are only
// stepped over. The segments, their chains and their recounted regionUse must be in place before
// the call.
void readStepMesh(ModelData &st, const MeshImage &mi, int totalElements, int nodes, int step)
{
    ByteReader chk(mi.m, "Quiva.MSH");
    const int freeLine = FreeLineElements(st);
    // The solid elements come first in the records, so what remains after taking off the free line
    // elements tells where the line members start.
    const int solid = totalElements - freeLine;
    if (solid < 0)
        chk.fail("element count below the line elements of the segments");
    long long rec = mi.word(msh::directoryRecord(step), msh::kDirElements);
    // Records 0 to 40 hold the header, the directory and the step values, so element data cannot
    // start below 41.
    if (rec < msh::kFirstDataRecord)
        chk.fail("element records of step " + std::to_string(step) + " misplaced");
    int e = 0;
    auto readRecord = [&](std::int16_t(&v)[20]) {
        ByteReader r = mi.record(rec++);
        for (int k = 0; k < 20; ++k)
            v[k] = r.i16();
    };
    for (; e < solid; ++e) {
        std::int16_t v[20];
        readRecord(v);
        for (int k = 0; k < 10; ++k) {
            std::int16_t x = v[k];
            // These four columns are stored without sign. Columns 2 to 7 keep theirs, which is why
            // the node check below compares the magnitude.
            if (k == 0 || k == 1 || k == 8 || k == 9)
                x = std::int16_t(std::abs(x));
            if (k < 8 && std::abs(int(x)) > nodes)
                chk.fail("element node " + std::to_string(x) + " beyond the node count");
            st.ElementAt(e, k) = x;
        }
        if (st.ElementAt(e, 9) > msh::kTypeBeam)
            chk.fail("element type " + std::to_string(st.ElementAt(e, 9)));
    }
    // Adds one line element at row e. The row is cleared first, since unused columns must be 0,
    // and c is -1 for a member with only two nodes.
    auto append = [&](const segment &s, int a, int b, int c, int type) {
        if (e >= kMaxElements)
            chk.fail("more elements than the table holds");
        for (int k = 0; k < 10; ++k)
            st.ElementAt(e, k) = 0;
        st.ElementAt(e, 0) = std::int16_t(s.nodeChain[a]);
        st.ElementAt(e, 1) = std::int16_t(s.nodeChain[b]);
        if (c >= 0)
            st.ElementAt(e, 2) = std::int16_t(s.nodeChain[c]);
        st.ElementAt(e, 8) = std::int16_t(s.memberSet);
        st.ElementAt(e, 9) = std::int16_t(type);
        ++e;
    };
    for (int i = 0; i < st.segmentCount; ++i) {
        const segment &s = st.SegmentTable[i];
        if (!IsWireSegment(s))
            continue;
        // One record and one three-node element per division: division 1 takes chain entries 2, 3
        // and 4. The record is read even when the segment borders a region and adds no element,
        // because rec must move on to the next member.
        for (int d = 0; d < s.divisionCount; ++d) {
            std::int16_t v[20];
            readRecord(v);
            if (s.regionUse == 0)
                append(s, 2 * d, 2 * d + 1, 2 * d + 2, msh::kTypeWire);
        }
    }
    for (int i = 0; i < st.segmentCount; ++i) {
        const segment &s = st.SegmentTable[i];
        if (!IsBeamSegment(s))
            continue;
        // Beams come after all wires and take two records per division, each a two-node element.
        // With 3 divisions k runs from 0 to 5, and the last element joins chain entries 5 and 6.
        for (int k = 0; k < 2 * s.divisionCount; ++k) {
            std::int16_t v[20];
            readRecord(v);
            if (s.regionUse == 0)
                append(s, k, k + 1, -1, msh::kTypeBeam);
        }
    }
    // Catches a header count that disagrees with the segments' divisions; otherwise later table
    // rows would not match elementCount.
    if (e != totalElements)
        chk.fail("element count does not match the records");
    rec = mi.word(msh::directoryRecord(step), msh::kDirNodes);
    if (rec < msh::kFirstDataRecord)
        chk.fail("node records misplaced");
    // Five nodes share a record and the last one may be partly used: 12 nodes take 3 records, and
    // only the first two pairs of the third are kept. All x values come first in the table, the y
    // values start at kMaxNodes.
    for (int n = 0; n < nodes; n += msh::kNodesPerRecord) {
        ByteReader r = mi.record(rec++);
        for (int k = 0; k < msh::kNodesPerRecord; ++k) {
            float x = r.f32(), y = r.f32();
            if (n + k < nodes) {
                st.NodeCoordTable[n + k] = x;
                st.NodeCoordTable[kMaxNodes + n + k] = y;
            }
        }
    }
}

} // namespace

int ReadStepCount(const Bytes &m)
{
    MeshImage mi{m};
    // The header holds the number of the step written last, which is taken as the step count.
    int n = mi.word(msh::kHeaderRecord, 0);
    if (n < 1 || n > layout::kMaxSteps)
        throw FormatError("Quiva.MSH: step count " + std::to_string(n) + " outside 1..20");
    return n;
}

namespace {

// One reading of a step for both forms of the solver input: `In` is the binary cursor or the
// typed reads of a text data file (the old plain sets), whose numbers come in the same order.
template <class In>
void readStepData(ModelData &st, In &in, std::size_t datSize, const Bytes &mshBytes, int docVersion,
                  SolverView *view, StepHeaderValues *values)
{
    MeshImage mi{mshBytes};
    const int step = st.CurrentStep;
    if (step < 1 || step > layout::kMaxSteps)
        in.fail("step " + std::to_string(step) + " outside 1..20");
    const float offset = mi.fword(msh::stepValueRecord(step), msh::kValOffset);
    // The offset is stored as a float. The comparison is made in double, since a large stream size
    // could be rounded if it were turned into a float.
    if (!std::isfinite(offset) || offset < 0.0f || double(offset) > double(datSize))
        in.fail("offset of step " + std::to_string(step) + " outside the stream");
    in.seek(static_cast<std::size_t>(offset));
    const int layout = docVersion;

    std::int16_t h[dat::kHeaderValues];
    for (auto &v : h)
        v = in.i16();
    st.ProblemType = h[dat::kNType];
    int elements = h[dat::kNElem];
    int nodes = h[dat::kNPoin];
    st.stepKindBits = h[dat::kStepKind];
    int materials = h[dat::kNMater];
    int wires = h[dat::kMaxBolt], beams = h[dat::kMaxBeam], contacts = h[dat::kMaxJoin];
    // These counts drive loops over tables of fixed size, so all of them are checked before the
    // first table value is read.
    requireRange(in, materials, 0, kMaxMaterials, "material count");
    requireRange(in, wires, 0, kMaxMemberSets, "wire set count");
    requireRange(in, beams, 0, kMaxMemberSets, "beam set count");
    requireRange(in, contacts, 0, kMaxMemberSets, "contact set count");
    requireRange(in, nodes, 0, kMaxNodes, "node count");
    requireRange(in, h[dat::kIbf], 0, kMaxPairs, "pair count");
    st.wireSetCount = std::int16_t(wires);
    st.beamSetCount = std::int16_t(beams);
    st.contactSetCount = std::int16_t(contacts);
    st.NonlinearModel = h[dat::kNonlinear];
    st.MaterialModel = h[dat::kMaterialModel];
    st.MaxIterations = h[dat::kMaxIter];
    st.NormPercent = h[dat::kNorm];
    st.meshGenerated = h[dat::kLeve];
    st.pairCount = h[dat::kIbf];
    st.IncrementCount = h[dat::kMIncs];
    StepHeaderValues hv{h[dat::kNOpen], h[dat::kNInfe], h[dat::kNJoin], h[dat::kNBolt],
                        h[dat::kNBeam]};
    // The header count includes the wire and beam elements that the header counts separately; the
    // store's count does not. With 50 elements, 4 wires and 6 beams, elementCount becomes 40. The
    // range is checked on the result, before it is narrowed to 16 bits.
    elements -= hv.wire + hv.beam;
    requireRange(in, elements, 0, kMaxElements, "element count");
    st.elementCount = std::int16_t(elements);
    st.nodeCount = std::int16_t(nodes);
    if (values)
        *values = hv;

    st.materialCount = std::int16_t(materials);
    st.MaterialNames.assign(std::size_t(materials), MaterialName{});
    in.requireRecords(materials, 4 * dat::kMaterialValues, "material");
    for (int m = 0; m < materials; ++m) {
        // The data read here holds no names, so materials are named by their number, starting with
        // "1".
        st.MaterialNames[m].name = std::to_string(m + 1);
        for (int v = 0; v < dat::kMaterialValues; ++v)
            st.MaterialTable[std::size_t(m) * kMaterialValues + v] = in.f32();
    }
    // Material model 0 is valid only with a nonlinear law. Elastic models keep their criterion
    // and strength values so that a saved model solves after any number of round trips.
    if (st.MaterialModel == 0 && st.NonlinearModel == 0)
        st.MaterialModel = -3;

    for (int i = 0; i < wires; ++i)
        for (auto &v : st.WireSetTable[i])
            v = in.f32();
    for (int i = 0; i < beams; ++i) {
        // Layouts below 6 hold three values per beam set. The fourth is then set to 0.3 and the
        // fifth copies the third, so 340000, 0.0125, 0.25 is completed with 0.3, 0.25.
        if (layout >= 6) {
            for (auto &v : st.BeamSetTable[i])
                v = in.f32();
        } else {
            for (int k = 0; k < dat::kBeamValuesOld; ++k)
                st.BeamSetTable[i][k] = in.f32();
            st.BeamSetTable[i][3] = 0.3f;
            st.BeamSetTable[i][4] = st.BeamSetTable[i][2];
        }
    }
    for (int i = 0; i < contacts; ++i)
        for (auto &v : st.ContactSetTable[i])
            v = in.f32();
    for (int v = 0; v < dat::kExtraValues; ++v)
        st.MaterialExtraTable[v] = in.f32();
    st.ropen = in.f32();
    // Ratios are in the file only for more than one increment. The size check comes before the
    // list is allocated.
    if (st.IncrementCount > 1) {
        in.requireRecords(std::size_t(st.IncrementCount), 4, "increment ratio");
        st.LoadIncrementRatios.assign(std::size_t(st.IncrementCount), 0.0f);
        for (auto &r : st.LoadIncrementRatios)
            r = in.f32();
    }
    // The solver's own sections exist only with a mesh. Of these, only the node pairs are stored;
    // the restraints and loads are read past, since the model part brings them by key point and
    // segment. They must still be consumed value by value, because the model part starts right
    // after them.
    if (st.elementCount != 0) {
        for (int i = 0; i < st.pairCount; ++i) {
            st.PairTable[i] = in.i16();
            st.PairTable[kMaxPairs + i] = in.i16();
            in.f32();
            in.f32();
        }
        // Node 0 ends the list, but its record is full size, so the test comes after all four
        // values are read. The two lists below end in the same way.
        for (;;) { // restraints
            std::int16_t node = in.i16();
            in.i16();
            in.f32();
            in.f32();
            if (node == 0)
                break;
        }
        for (;;) { // point loads
            std::int16_t node = in.i16();
            in.f32();
            in.f32();
            if (node == 0)
                break;
        }
        for (;;) { // edge loads
            std::int16_t node = in.i16();
            in.i16();
            in.i16();
            for (int v = 0; v < 6; ++v)
                in.f32();
            if (node == 0)
                break;
        }
    }
    readModelPart(in, st, view, layout);

    // Clears the members of the groups held so far. This needs the old counts, so it must run
    // before they are reset or overwritten; the clamps keep stale counts inside the table.
    for (int g = 0; g < std::min<int>(st.groupCount, kMaxGroups); ++g)
        for (int k = 0; k < std::clamp<int>(st.GroupCountTable[g], 0, kMaxGroups); ++k)
            st.GroupMemberTable[std::size_t(g) * kMaxGroups + k] = 0;
    st.groupCount = 0;
    // Groups are in the file only when the header counts contact elements. The values come in
    // three runs: for groups of 2 and 3 members, two counts, two values, then five members.
    // groupCount is set last, so a failed read leaves no groups in the store.
    if (hv.contact != 0) {
        int g = in.i16();
        requireRange(in, g, 0, kMaxGroups, "group count");
        for (int i = 0; i < g; ++i) {
            st.GroupCountTable[i] = in.i16();
            requireRange(in, st.GroupCountTable[i], 0, kMaxGroups, "group member count");
        }
        for (int i = 0; i < g; ++i)
            st.GroupValueTable[i] = in.i16();
        for (int i = 0; i < g; ++i)
            for (int k = 0; k < st.GroupCountTable[i]; ++k)
                st.GroupMemberTable[std::size_t(i) * kMaxGroups + k] = in.i16();
        st.groupCount = std::int16_t(g);
    }

    if (st.elementCount != 0) {
        readStepMesh(st, mi, st.elementCount, st.nodeCount, step);
        // The group and open-node records the solver reads must exist as well.
        const int groups = truncatedCount(in, mi.fword(msh::stepValueRecord(step), msh::kValGroups),
                                          1 << 20, "group record count");
        const int groupBase = mi.word(msh::directoryRecord(step), msh::kDirGroups);
        // Called only for its bounds check on the last record: with base 60 and 5 groups that is
        // record 64. Open nodes are packed 20 to a record, so 45 of them reach the third one.
        if (groups > 0)
            mi.record(static_cast<long long>(groupBase) + groups - 1);
        if (hv.openNodes > 0)
            mi.record(
                static_cast<long long>(mi.word(msh::directoryRecord(step), msh::kDirOpenNodes)) +
                (hv.openNodes - 1) / msh::kOpenNodesPerRecord);
    }

    ByteReader rec(mshBytes, "Quiva.MSH");
    const float step0 = mi.fword(msh::stepValueRecord(step), msh::kValStep0);
    st.STEP_0 = truncatedCount(rec, step0, 1000000, "STEP_0");
    st.T_open = mi.fword(msh::stepValueRecord(step), msh::kValRelease);
    // The previous step's release value is the starting one here. Step 1 has none and takes 100;
    // its predecessor's record number would be 20, which is a directory record.
    st.T_open0 = step >= 2 ? mi.fword(msh::stepValueRecord(step - 1), msh::kValRelease) : 100.0f;
}

} // namespace

void ReadStepData(ModelData &st, const Bytes &datBytes, const Bytes &mshBytes, int docVersion,
                  SolverView *view, StepHeaderValues *values)
{
    ByteReader in(datBytes, "Quiva.DAT");
    readStepData(st, in, datBytes.size(), mshBytes, docVersion, view, values);
}

// For text input the step offset is a position in this file, and the length of the file is its
// upper limit. The mesh records are binary here too.
void ReadStepData(ModelData &st, Cfile &dat, const std::string &context, const Bytes &mshBytes,
                  int docVersion, SolverView *view, StepHeaderValues *values)
{
    TextValueReader in(dat, context);
    readStepData(st, in, in.size(), mshBytes, docVersion, view, values);
}

} // namespace kx::modelfile
