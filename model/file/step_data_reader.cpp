/*
 * Fills the model store with one construction step taken from two byte streams: the solver input,
 * decoded in sequence from a stored offset, and the mesh stream, looked up by record number. The
 * step's block is first decoded into a StepBlock under limits taken from the store, then the take
 * functions copy it over in a fixed order, because later ones check against counts that earlier
 * ones set. The mesh follows, since its free line elements are rebuilt from the segments' node
 * chains and region uses. Mesh lookups go through MeshImage, which refuses a record the stream
 * does not hold whole.
 */
#include "model/file/step_data_reader.h"

#include "model/file/model_file_layout.h"
#include "model/file/step_block.h"
#include "platform/formats/element_rows.h"
#include "platform/formats/solver_input_layout.h"

#include <algorithm>
#include <cmath>

namespace kx::model::file {

namespace {

// A view of the mesh stream as numbered records of 4-byte words. It owns no bytes, so the buffer
// behind it must outlive it, and each lookup builds its own reader, so calls do not disturb one
// another's position.
struct MeshImage
{
    ByteView m;
    ByteReader record(long long r) const
    {
        ByteReader rd(m.data(), m.size(), "Quiva.MSH");
        // The start of record r + 1 is the end of record r, so this test demands the whole record.
        // The bound of 2^30 comes first because it keeps the narrowing to int and the + 1 from
        // overflowing; callers pass sums of stored numbers, hence the long long.
        if (r < 0 || r >= (1LL << 30) || msh::recordByte(int(r) + 1) > m.size())
            rd.fail("record " + std::to_string(r) + " missing");
        rd.seek(msh::recordByte(int(r)));
        return rd;
    }
    std::int32_t word(int r, int w) const
    {
        // Words count from 0, so word 3 starts 12 bytes into the record.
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

template <class Reader> void requireRange(Reader &in, long v, long lo, long hi, const char *what)
{
    if (v < lo || v > hi)
        in.fail(std::string(what) + " " + std::to_string(v) + " outside " + std::to_string(lo) +
                ".." + std::to_string(hi));
}

template <class Reader> int truncatedCount(Reader &in, float f, int hi, const char *what)
{
    // The order matters: NaN and infinity are refused first, and the range is settled before the
    // cast, because converting a float that int cannot hold is undefined. The fraction is dropped,
    // so 7.9 gives 7.
    if (!std::isfinite(f) || f < 0.0f || f > float(hi))
        in.fail(std::string(what) + " out of range");
    return int(f);
}

// Folds four fields of the record into one flag word. Codes 1 to 3 go in as plain numbers in the
// low bits, and values not listed add nothing. A load can be given by an old code or by loadKind,
// and both lead to the same flags: code 2 with loadKind 1 and direction 1 gives 2 | LinearLoad |
// Reversed.
std::uint16_t segmentFlags(const dat::SegmentRecord &r)
{
    std::uint16_t f = 0;
    switch (r.code) {
    case dat::kCodeArbitraryLoadOld:
        f |= segflag::ArbitraryLoad;
        break;
    case dat::kCodeLinearLoadOld:
        f |= segflag::LinearLoad;
        break;
    case 1:
    case 2:
    case 3:
        f |= std::uint16_t(r.code);
        break;
    case dat::kCodePinned:
        f |= segflag::Pin;
        break;
    case dat::kCodeMarked:
        f |= segflag::Marked;
        break;
    default:
        break;
    }
    switch (r.member) {
    case dat::kMemberWire:
        f |= segflag::Wire;
        break;
    case dat::kMemberContact:
        f |= segflag::Contact;
        break;
    case dat::kMemberBeam:
        f |= segflag::Beam;
        break;
    default:
        break;
    }
    if (r.loadKind == 1)
        f |= segflag::LinearLoad;
    else if (r.loadKind == 2)
        f |= segflag::ArbitraryLoad;
    if (r.direction == 1)
        f |= segflag::Reversed;
    return f;
}

void takeKeyPoints(const ModelPart &p, ModelData &st)
{
    // Set before the segments are taken, because their end points are checked against this count.
    st.keyPointCount = std::int16_t(p.keyPoints.size());
    for (int i = 0; i < st.keyPointCount; ++i) {
        const dat::KeyPointRecord &r = p.keyPoints[std::size_t(i)];
        CKeyPoint &k = st.KeyPointTable[i];
        k.Init();
        k.nodeNumber = std::uint16_t(r.node);
        k.x = r.x;
        k.y = r.y;
        // The pinned code becomes a flag of its own; from another code only the two low bits
        // survive, so 3 stays 3. This is an assignment, so flags set earlier are lost, which is
        // why takeLoads has to run after this function.
        k.flags =
            r.code == std::uint16_t(dat::kCodePinned) ? kpflag::Pin : std::uint16_t(r.code & 3);
        if (r.loaded != 0)
            k.flags |= kpflag::PointLoad;
    }
}

void takeSegments(DatValues &in, const ModelPart &p, ModelData &st)
{
    st.segmentCount = std::int16_t(p.segments.size());
    for (int i = 0; i < st.segmentCount; ++i) {
        const dat::SegmentRecord &r = p.segments[std::size_t(i)].record;
        segment &s = st.SegmentTable[i];
        s.Init();
        // Only provisional: takeRegions counts the uses again from the loops and overwrites this
        // value.
        s.regionUse = std::uint16_t(r.regionUse);
        s.memberSet = std::uint16_t(r.memberSet);
        s.memberNumber = std::uint16_t(r.memberNumber);
        s.type = std::uint16_t(r.type);
        s.divisionCount = r.divisions;
        s.startKeyPoint = r.startKeyPoint;
        s.endKeyPoint = r.endKeyPoint;
        s.refX = r.refX;
        s.refY = r.refY;
        // The mesh reader walks the node chain by this count, up to index 2 * divisionCount, so
        // the upper bound also keeps that walk within the longest chain the decoder admits.
        requireRange(in, s.divisionCount, 0, kMaxDivisions, "division count");
        requireRange(in, s.startKeyPoint, 1, st.keyPointCount, "segment start key point");
        requireRange(in, s.endKeyPoint, 1, st.keyPointCount, "segment end key point");
        if (s.type != kSegmentStraight && s.type != kSegmentCurve)
            in.fail("segment type " + std::to_string(s.type));
        const auto &chain = p.segments[std::size_t(i)].chain;
        for (std::size_t k = 0; k < chain.size(); ++k) {
            s.nodeChain[k] = chain[k];
            // Zero is accepted here. A free wire or beam that needs the node is checked more
            // strictly later, when its element row is built.
            requireRange(in, s.nodeChain[k], 0, kMaxNodes, "chain node");
        }
        s.flags = segmentFlags(r);
        // A set number beyond the table falls back to set 1 instead of failing the read.
        if (s.memberSet > kMaxMemberSets)
            s.memberSet = 1;
    }
}

void takeCircles(DatValues &in, const ModelPart &p, ModelData &st)
{
    st.circleCount = std::int16_t(p.circles.size());
    for (int i = 0; i < st.circleCount; ++i) {
        const dat::CircleRecord &r = p.circles[std::size_t(i)];
        CCircle &c = st.CircleTable[i];
        c.Reset();
        c.owner = r.owner;
        c.wrap = r.wrap;
        c.cx = r.cx;
        c.cy = r.cy;
        // Owners count from 0, unlike the key point numbers and loop entries, which count from 1.
        // With no segments the range is 0..-1, so a circle is then refused whatever its owner.
        requireRange(in, c.owner, 0, st.segmentCount - 1, "circle owner");
        // The link runs both ways: the circle names its segment and the segment points back to the
        // circle's index. If two circles name the same owner, the later one stays linked.
        st.SegmentTable[c.owner].curve = {CurveRef::Circle, std::int16_t(i)};
    }
}

// The regions with their loops, and each segment's count of region uses counted from them.
void takeRegions(DatValues &in, const ModelPart &p, ModelData &st)
{
    st.regionCount = std::int16_t(p.regions.size());
    for (int i = 0; i < st.regionCount; ++i) {
        const RegionEntry &e = p.regions[std::size_t(i)];
        fukur &f = st.RegionTable[i];
        f = fukur{};
        f.turningSense = e.record.turningSense;
        f.firstElement = e.record.firstElement;
        f.lastElement = e.record.lastElement;
        f.materialNumber = e.record.material;
        f.regionNumber = e.record.number;
        f.labelX = e.record.labelX;
        f.labelY = e.record.labelY;
        for (int l = 0; l < kRegionLoops; ++l) {
            const auto &loop = e.loops[std::size_t(l)];
            f.loopLength[l] = std::int16_t(loop.size());
            for (std::size_t k = 0; k < loop.size(); ++k) {
                // Loop entries are signed segment numbers counted from 1. The sign is kept in the
                // table and only the size is checked, which the counting below relies on when it
                // indexes the segment table.
                requireRange(in, std::abs(loop[k]), 1, st.segmentCount, "loop segment");
                f.loops[l][k] = loop[k];
            }
        }
    }
    // The counts from the file are cleared first so that only the loops decide. If segment 7
    // appears as 7 in one region and as -7 in another, SegmentTable[6].regionUse ends at 2. The
    // mesh reader makes line elements only for segments left at 0, so a wrong count here changes
    // the element total.
    for (int i = 0; i < st.segmentCount; ++i)
        st.SegmentTable[i].regionUse = 0;
    for (int i = 0; i < st.regionCount; ++i)
        for (int l = 0; l < kRegionLoops; ++l)
            for (int k = 0; k < st.RegionTable[i].loopLength[l]; ++k)
                ++st.SegmentTable[std::abs(st.RegionTable[i].loops[l][k]) - 1].regionUse;
}

void takeRestraints(const ModelPart &p, ModelData &st)
{
    // Taken as the file states it, whereas the two counts below come from the lists actually
    // decoded, so they match the rows written even when surplus records were left out.
    st.sixthConditionCount = p.sixthConditions;
    st.pointRestraintCount = std::int16_t(p.pointRestraints.size());
    st.surfaceRestraintCount = std::int16_t(p.surfaceRestraints.size());
    for (int i = 0; i < st.pointRestraintCount; ++i) {
        const dat::PointValueRecord &r = p.pointRestraints[std::size_t(i)];
        st.PointRestraintTable[i] = {r.keyPoint, r.v1, r.v2};
    }
    for (int i = 0; i < st.surfaceRestraintCount; ++i) {
        const dat::SegmentValueRecord &r = p.surfaceRestraints[std::size_t(i)];
        SurfaceRestraintRecord &t = st.SurfaceRestraintTable[i];
        t.segment = r.segment;
        t.v1Start = r.v1Start;
        t.v2Start = r.v2Start;
        t.v1End = r.v1End;
        t.v2End = r.v2End;
    }
}

void takeLoads(const ModelPart &p, ModelData &st)
{
    st.pointLoadCount = std::int16_t(p.pointLoads.size());
    st.segmentLoadCount = std::int16_t(p.segmentLoads.size());
    st.arbitraryLoadCount = std::int16_t(p.arbitraryLoads.size());
    for (int i = 0; i < st.pointLoadCount; ++i) {
        const dat::PointValueRecord &r = p.pointLoads[std::size_t(i)];
        PointLoadRecord &t = st.PointLoadTable[i];
        t.keyPoint = r.keyPoint;
        t.fx = r.v1;
        t.fy = r.v2;
        // The sign stays in the load table; only the lookup of the key point drops it. A number
        // outside the key points keeps its load row but marks no point.
        int kp = std::abs(t.keyPoint);
        if (kp >= 1 && kp <= st.keyPointCount)
            st.KeyPointTable[kp - 1].flags |= kpflag::PointLoad;
    }
    for (int i = 0; i < st.segmentLoadCount; ++i) {
        const dat::SegmentValueRecord &v = p.segmentLoads[std::size_t(i)];
        SegmentLoadRecord &r = st.SegmentLoadTable[i];
        r = SegmentLoadRecord{};
        r.segment = std::int16_t(std::abs(v.segment));
        // A negative number stores the values from the end.
        if (v.segment >= 0) {
            r.v1Start = v.v1Start, r.v2Start = v.v2Start, r.v1End = v.v1End, r.v2End = v.v2End;
        } else {
            // For segment -4 with start value 10 and end value 30, the row becomes segment 4 with
            // start 30 and end 10, so users of the table need not look at the sign.
            r.v1End = v.v1Start, r.v2End = v.v2Start, r.v1Start = v.v1End, r.v2Start = v.v2End;
        }
    }
    for (int i = 0; i < st.arbitraryLoadCount; ++i) {
        const ArbitraryLoadEntry &e = p.arbitraryLoads[std::size_t(i)];
        ArbitraryLoadRecord &r = st.ArbitraryLoadTable[i];
        r = ArbitraryLoadRecord{};
        const int cnt = int(e.points.size());
        r.segment = std::int16_t(std::abs(e.head.segment));
        r.pointCount = std::int16_t(cnt);
        for (int j = 0; j < cnt; ++j) {
            // A negative segment number fills the row from the back: with three points, the first
            // one read goes to index 2 and the last to index 0. The coordinates and both values
            // move together.
            const int at = e.head.segment >= 0 ? j : cnt - 1 - j;
            r.x[at] = e.points[std::size_t(j)].x;
            r.y[at] = e.points[std::size_t(j)].y;
            r.value1[at] = e.points[std::size_t(j)].v1;
            r.value2[at] = e.points[std::size_t(j)].v2;
        }
    }
}

// The order is part of the contract. Segments need the key point count, circles and regions need
// the segment count, and the loads add flags to key points that must already be set up. The view
// is optional and null skips it.
void takeModelPart(DatValues &in, const ModelPart &p, ModelData &st, SolverView *view)
{
    if (view)
        *view = toSolverView(p.view);
    takeKeyPoints(p, st);
    takeSegments(in, p, st);
    takeCircles(in, p, st);
    takeRegions(in, p, st);
    takeRestraints(p, st);
    takeLoads(p, st);
}

// The node coordinates of the step, x then y for each node, five nodes a record.
void readNodeRecords(ModelData &st, const MeshImage &mi, int nodes, int step)
{
    long long rec = mi.word(msh::directoryRecord(step), msh::kDirNodes);
    // A number below the first data record would make header or directory words pass for
    // coordinates, so it is refused before anything is read.
    if (rec < msh::kFirstDataRecord) {
        ByteReader chk(mi.m.data(), mi.m.size(), "Quiva.MSH");
        chk.fail("node records misplaced");
    }
    for (int n = 0; n < nodes; n += msh::kNodesPerRecord) {
        ByteReader r = mi.record(rec++);
        for (int k = 0; k < msh::kNodesPerRecord; ++k) {
            float x = r.f32(), y = r.f32();
            // The last record is read in full, but its unused places are dropped. With 12 nodes
            // and five to a record, three records are read and the third supplies only two nodes.
            // The x values fill the front of the table and the y values start kMaxNodes further
            // on.
            if (n + k < nodes) {
                st.NodeCoordTable[n + k] = x;
                st.NodeCoordTable[kMaxNodes + n + k] = y;
            }
        }
    }
}

// Rebuilds the element table in three runs that share one record cursor and one row counter: solid
// records, then wires, then beams. It needs the segments with their region uses already in the
// store.
void readStepMesh(ModelData &st, const MeshImage &mi, int totalElements, int nodes, int step)
{
    ByteReader chk(mi.m.data(), mi.m.size(), "Quiva.MSH");
    // The free line elements are part of the total but have no solid record. A total of 120 with 8
    // free ones leaves 112 solid rows to read, and a negative rest means the two streams do not
    // belong together.
    const int freeLine = freeLineElements(st);
    const int solid = totalElements - freeLine;
    if (solid < 0)
        chk.fail("element count below the line elements of the segments");
    long long rec = mi.word(msh::directoryRecord(step), msh::kDirElements);
    if (rec < msh::kFirstDataRecord)
        chk.fail("element records of step " + std::to_string(step) + " misplaced");
    int e = 0;
    // One record is one element of twenty 16-bit values. The cursor moves on with each call, so a
    // record that is not wanted must still be read.
    auto readRecord = [&](std::int16_t(&v)[20]) {
        ByteReader r = mi.record(rec++);
        for (int k = 0; k < 20; ++k)
            v[k] = r.i16();
    };
    // Every user of the table indexes the node table with the nodes the element's type uses;
    // the further slots of a continuum row hold a filler, which must not lie beyond the table
    // either. Those of a contact, wire or beam row carry values of their own (a contact element
    // its region's material number, a beam its pinned end), which are no nodes.
    auto requireNodes = [&](int element, bool solidRow) {
        const int type = st.elementAt(element, 9);
        const int used = elementNodeSlots(type);
        const bool filler = solidRow && etype::isContinuum(type);
        for (int k = 0; k < 8; ++k) {
            const int n = st.elementAt(element, k);
            // The conditional splits the test in two: a slot in use needs a node from 1 to nodes,
            // while a filler may be zero or negative as long as its size is within nodes. With 50
            // nodes, -12 passes as a filler but fails in a used slot.
            if (k < used ? n < 1 || n > nodes : filler && std::abs(n) > nodes)
                chk.fail("step " + std::to_string(step) + ": element " +
                         std::to_string(element + 1) + " names node " + std::to_string(n) +
                         " outside 1.." + std::to_string(nodes));
        }
    };
    for (; e < solid; ++e) {
        std::int16_t v[20];
        readRecord(v);
        for (int k = 0; k < 10; ++k) {
            std::int16_t x = v[k];
            // The sign is dropped from the first two nodes, the set number and the type, so the
            // type lookup below sees a plain number. Columns 2 to 7 keep their sign, and a
            // negative node in a used slot there is refused. Values 10 to 19 of the record are not
            // stored.
            if (k == 0 || k == 1 || k == 8 || k == 9)
                x = std::int16_t(std::abs(x));
            st.elementAt(e, k) = x;
        }
        // The table's line elements are those of the members no region uses, made below from
        // their segments; a line row among the solid records would stand for a member twice.
        const int type = st.elementAt(e, 9);
        if (elementNodeSlots(type) == 0 || etype::isLine(type))
            chk.fail("step " + std::to_string(step) + ": element " + std::to_string(e + 1) +
                     " of type " + std::to_string(type) +
                     (etype::isLine(type) ? " is a line element among the solid records" : ""));
        requireNodes(e, true);
    }
    // Adds one line element whose nodes are positions a, b and c in the segment's chain; c = -1
    // makes a two-node element. The row is cleared first so that unset columns hold zero, and the
    // capacity is tested before the first write.
    auto append = [&](const segment &s, int a, int b, int c, int type) {
        if (e >= kMaxElements)
            chk.fail("more elements than the table holds");
        for (int k = 0; k < 10; ++k)
            st.elementAt(e, k) = 0;
        st.elementAt(e, 0) = std::int16_t(s.nodeChain[a]);
        st.elementAt(e, 1) = std::int16_t(s.nodeChain[b]);
        if (c >= 0)
            st.elementAt(e, 2) = std::int16_t(s.nodeChain[c]);
        st.elementAt(e, 8) = std::int16_t(s.memberSet);
        st.elementAt(e, 9) = std::int16_t(type);
        requireNodes(e, false);
        ++e;
    };
    for (int i = 0; i < st.segmentCount; ++i) {
        const segment &s = st.SegmentTable[i];
        if (!isWireSegment(s))
            continue;
        for (int d = 0; d < s.divisionCount; ++d) {
            std::int16_t v[20];
            // The record is read even when a region uses the wire and no row is made. Skipping it
            // would shift the cursor, and the beam records after it would be taken from the wrong
            // place. The values themselves are not used, as the row comes from the chain.
            readRecord(v);
            if (s.regionUse == 0)
                append(s, 2 * d, 2 * d + 1, 2 * d + 2, etype::Bolt);
        }
    }
    for (int i = 0; i < st.segmentCount; ++i) {
        const segment &s = st.SegmentTable[i];
        if (!isBeamSegment(s))
            continue;
        // Each division yields two beams of two nodes, so two divisions give the pairs 0-1, 1-2,
        // 2-3 and 3-4.
        for (int k = 0; k < 2 * s.divisionCount; ++k) {
            std::int16_t v[20];
            readRecord(v);
            if (s.regionUse == 0)
                append(s, k, k + 1, -1, etype::Beam);
        }
    }
    // Holds the rows made here against the announced total, so a difference between
    // freeLineElements and the two loops above cannot go unnoticed.
    if (e != totalElements)
        chk.fail("element count does not match the records");
    readNodeRecords(st, mi, nodes, step);
}

StepBlockLimits stepBlockLimits(const ModelData &st)
{
    StepBlockLimits lim;
    lim.materials = kMaxMaterials;
    lim.memberSets = kMaxMemberSets;
    lim.pairs = kMaxPairs;
    lim.keyPoints = kMaxKeyPoints;
    lim.segments = kMaxSegments;
    // Each division adds two nodes to the one at the start, so 10 divisions make a chain of 21.
    lim.chainNodes = 2 * kMaxDivisions + 1;
    lim.circles = kMaxCircles;
    lim.regions = kMaxRegions;
    lim.loopEntries = kLoopCapacity;
    // These three capacities are asked of the store itself, while the other sizes are fixed
    // constants. Records beyond them are left out and counted, as keepWhatFits requests.
    lim.pointConditions = st.M_0();
    lim.surfaceConditions = st.M_1();
    lim.arbitraryLoads = st.M_x();
    lim.arbitraryPoints = kArbitraryLoadPoints;
    lim.groups = kMaxGroups;
    lim.groupMembers = kMaxGroups;
    lim.keepWhatFits = true;
    return lim;
}

// The step header's counts and settings into the store; returns the counts the store does not
// keep.
StepHeaderValues takeHeader(DatValues &in, const StepBlock &b, ModelData &st)
{
    const auto &h = b.header;

    st.ProblemType = h[dat::kNType];
    const int nodes = h[dat::kNPoin];
    st.stepKindBits = h[dat::kStepKind];
    // Checked while still an int, because the narrowing to 16 bits further down could turn an
    // oversized count into a plausible one. The element count is treated the same way.
    requireRange(in, nodes, 0, kMaxNodes, "node count");
    st.wireSetCount = std::int16_t(b.wireSets.size());
    st.beamSetCount = std::int16_t(b.beamSets.size());
    st.contactSetCount = std::int16_t(b.contactSets.size());
    st.NonlinearModel = h[dat::kNonlinear];
    st.MaterialModel = h[dat::kMaterialModel];
    st.MaxIterations = h[dat::kMaxIter];
    st.NormPercent = h[dat::kNorm];
    st.meshGenerated = h[dat::kLeve];
    st.pairCount = h[dat::kIbf];
    st.IncrementCount = h[dat::kMIncs];
    // Filled by position, so the order must follow the members of StepHeaderValues. The number of
    // records left out is not known here and stays 0 until ReadStepData sets it.
    StepHeaderValues hv{h[dat::kNOpen], h[dat::kNInfe], h[dat::kNJoin], h[dat::kNBolt],
                        h[dat::kNBeam]};
    const int elements = b.continuumElements();
    requireRange(in, elements, 0, kMaxElements, "element count");
    st.elementCount = std::int16_t(elements);
    st.nodeCount = std::int16_t(nodes);
    return hv;
}

void takeMaterialsAndSets(const StepBlock &b, ModelData &st)
{
    const int materials = int(b.materials.size());
    st.materialCount = std::int16_t(materials);
    st.MaterialNames.assign(std::size_t(materials), MaterialName{});
    for (int m = 0; m < materials; ++m) {
        // Names are made from the position, so the first material is called "1"; nothing is taken
        // from the step's block for them.
        st.MaterialNames[m].name = std::to_string(m + 1);
        for (int v = 0; v < dat::kMaterialValues; ++v)
            st.MaterialTable[std::size_t(m) * kMaterialValues + v] =
                b.materials[std::size_t(m)][std::size_t(v)];
    }
    // Material model 0 is valid only with a nonlinear law: without one it becomes -3 and the
    // strength values (5 and 6) of every material are cleared. The other elastic codes (-1, -2,
    // -4) are what the physical-model dialog writes for an elastic model with that criterion;
    // turning them into -3 would clear the strengths of a model saved so, at every open.
    if (st.MaterialModel == 0 && st.NonlinearModel == 0) {
        st.MaterialModel = -3;
        // Walks the whole table, not just the materials of this step, and stops before a row that
        // would not fit completely.
        for (std::size_t at = 0; at + kMaterialValues <= st.MaterialTable.size();
             at += kMaterialValues)
            st.MaterialTable[at + 4] = st.MaterialTable[at + 5] = 0.0f;
    }

    for (std::size_t i = 0; i < b.wireSets.size(); ++i)
        std::copy(b.wireSets[i].begin(), b.wireSets[i].end(), st.WireSetTable[i].begin());
    for (std::size_t i = 0; i < b.beamSets.size(); ++i) {
        const auto &v = b.beamSets[i];
        std::copy(v.begin(), v.end(), st.BeamSetTable[i].begin());
        if (v.size() < std::size_t(dat::kBeamValues)) {
            // Older layouts have no Poisson ratio and one modulus.
            st.BeamSetTable[i][3] = 0.3f;
            st.BeamSetTable[i][4] = st.BeamSetTable[i][2];
        }
    }
    for (std::size_t i = 0; i < b.contactSets.size(); ++i)
        std::copy(b.contactSets[i].begin(), b.contactSets[i].end(), st.ContactSetTable[i].begin());
    for (int v = 0; v < dat::kExtraValues; ++v)
        st.MaterialExtraTable[v] = b.extras[std::size_t(v)];
    st.ropen = b.ropen;
    // A step without increments leaves the ratios already in the store as they are.
    if (!b.increments.empty())
        st.LoadIncrementRatios = b.increments;
    for (std::size_t i = 0; i < b.pairs.size(); ++i) {
        // The two halves of a pair lie kMaxPairs apart: pair 3 has its second value at kMaxPairs +
        // 3.
        st.PairTable[i] = b.pairs[i].first;
        st.PairTable[kMaxPairs + i] = b.pairs[i].second;
    }
}

void takeGroups(const StepBlock &b, ModelData &st)
{
    // Clears the members of the previous groups while their counts are still known, so this has to
    // come before the new counts are written. The old counts are clamped to the table's width
    // because they set how far the loop writes.
    for (int g = 0; g < std::min<int>(st.groupCount, kMaxGroups); ++g)
        for (int k = 0; k < std::clamp<int>(st.GroupCountTable[g], 0, kMaxGroups); ++k)
            st.GroupMemberTable[std::size_t(g) * kMaxGroups + k] = 0;
    st.groupCount = 0;
    for (std::size_t i = 0; i < b.groups.size(); ++i) {
        const GroupEntry &g = b.groups[i];
        st.GroupCountTable[i] = std::int16_t(g.members.size());
        st.GroupValueTable[i] = g.value;
        for (std::size_t k = 0; k < g.members.size(); ++k)
            st.GroupMemberTable[i * kMaxGroups + k] = g.members[k];
    }
    st.groupCount = std::int16_t(b.groups.size());
}

// The group and open-node records the solver reads must exist as well.
void requireMeshRecords(DatValues &in, const MeshImage &mi, int step, int openNodes)
{
    // The count is stored as a float, so it is checked and truncated before it is used as a
    // number.
    const int groups = truncatedCount(in, mi.fword(msh::stepValueRecord(step), msh::kValGroups),
                                      1 << 20, "group record count");
    const int groupBase = mi.word(msh::directoryRecord(step), msh::kDirGroups);
    // Called only for its check; the reader it returns is dropped. Testing the last record covers
    // the end of the run, and the sum is formed in long long so that a large base cannot overflow.
    if (groups > 0)
        mi.record(static_cast<long long>(groupBase) + groups - 1);
    if (openNodes > 0)
        mi.record(static_cast<long long>(mi.word(msh::directoryRecord(step), msh::kDirOpenNodes)) +
                  (openNodes - 1) / msh::kOpenNodesPerRecord);
}

} // namespace

int ReadStepCount(ByteView m)
{
    MeshImage mi{m};
    int n = mi.word(msh::kHeaderRecord, 0);
    if (n < 1 || n > layout::kMaxSteps)
        throw FormatError("Quiva.MSH: step count " + std::to_string(n) + " outside 1..20");
    return n;
}

void ReadStepData(ModelData &st, ByteView datBytes, ByteView mshBytes, int docVersion,
                  SolverView *view, StepHeaderValues *values, DatForm form)
{
    MeshImage mi{mshBytes};
    const int step = st.CurrentStep;
    DatValues in(datBytes, form == DatForm::Text);
    if (step < 1 || step > layout::kMaxSteps)
        in.fail("step " + std::to_string(step) + " outside 1..20");
    const float offset = mi.fword(msh::stepValueRecord(step), msh::kValOffset);
    // NaN must be excluded first, since it would pass both comparisons. The size is compared as a
    // double because a float cannot hold large sizes exactly.
    if (!std::isfinite(offset) || offset < 0.0f || double(offset) > double(datBytes.size()))
        in.fail("offset of step " + std::to_string(step) + " outside the stream");
    in.seek(static_cast<std::size_t>(offset));

    // The whole block is decoded before the store is changed, so an error in decoding leaves the
    // previous contents in place. An error raised later can leave the store partly filled.
    const StepBlock b = decodeStepBlock(in, docVersion, stepBlockLimits(st));
    StepHeaderValues hv = takeHeader(in, b, st);
    hv.recordsLeftOut = b.part.recordsLeftOut;
    if (values)
        *values = hv;
    takeMaterialsAndSets(b, st);
    takeModelPart(in, b.part, st, view);
    takeGroups(b, st);
    // A step without elements has no mesh to read, so the node coordinates and the group and
    // open-node records are not looked at either.
    if (st.elementCount != 0) {
        readStepMesh(st, mi, st.elementCount, st.nodeCount, step);
        requireMeshRecords(in, mi, step, hv.openNodes);
    }

    ByteReader rec(mshBytes.data(), mshBytes.size(), "Quiva.MSH");
    const float step0 = mi.fword(msh::stepValueRecord(step), msh::kValStep0);
    st.STEP_0 = truncatedCount(rec, step0, 1000000, "STEP_0");
    st.T_open = mi.fword(msh::stepValueRecord(step), msh::kValRelease);
    // The preceding step's release value lies in that step's own record: step 3 reads it from step
    // 2. Step 1 has no predecessor and takes 100.
    st.T_open0 = step >= 2 ? mi.fword(msh::stepValueRecord(step - 1), msh::kValRelease) : 100.0f;
}
void ReadStepData(ModelData &store, Cfile &dat, const std::string &context, const Bytes &msh,
                  int docVersion, SolverView *view, StepHeaderValues *values)
{
    // One decoder for both forms: the text is read whole and decoded as text.
    const std::uint32_t length = dat.GetLength();
    if (length > 0x7FFFFFFF)
        throw FormatError(context + ": cannot be read");
    Bytes bytes(static_cast<std::size_t>(length));
    dat.Seek(0, fseek::Begin);
    // An empty file skips the read and goes on to the decoder, whose error then gets the context
    // below.
    if (!bytes.empty() && dat.Read(bytes.data(), 1, bytes.size()) != bytes.size())
        throw FormatError(context + ": cannot be read");
    try {
        // Only this call is inside the try block, because the errors thrown above already carry
        // the context and would otherwise show it twice.
        ReadStepData(store, bytes, msh, docVersion, view, values, DatForm::Text);
    } catch (const FormatError &e) {
        throw FormatError(context + ": " + e.what());
    }
}

} // namespace kx::model::file
