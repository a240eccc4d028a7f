/*
 * Fills a model store with small hand-numbered models by appending to its tables through a few
 * helpers. Each builder resets the store, then adds key points, the segments that join them,
 * regions that name the segments, a material, restraints and, if asked, nodes and elements. The
 * order matters: a segment reads the coordinates of its key points, and the helpers number entries
 * by the running counts. Key points, segments and nodes are numbered from 1, while the tables are
 * indexed from 0.
 */
#include "model/file/example_models.h"

#include "model/geometry/model_extent.h"
#include "model/loads/load_ops.h"

namespace kx::model::file {

namespace {

// The examples' material names are data of the example files, whose bytes stay as they were
// made: UTF-8 of "砂質土" (sandy soil) and "粘性土" (clay), not texts of the program's windows.
constexpr const char kSandName[] = "\xe7\xa0\x82\xe8\xb3\xaa\xe5\x9c\x9f";
constexpr const char kClayName[] = "\xe7\xb2\x98\xe6\x80\xa7\xe5\x9c\x9f";

// The new key point's number is the count after the append, so the order of the calls fixes the
// numbers that line() takes. Node 0 stands for no mesh node.
void keyPoint(ModelData &st, float x, float y, std::uint16_t node, std::uint16_t flags = 0)
{
    CKeyPoint &k = st.KeyPointTable[st.keyPointCount++];
    k.Init();
    k.x = x;
    k.y = y;
    k.nodeNumber = node;
    k.flags = flags;
}

// Takes key point numbers from 1, and both points must already be in the table because the
// reference point is their midpoint: (0,0) and (10,0) give (5,0). An empty chain writes no nodes.
// The region use starts at 1; callers change it for a side with two regions or none.
void line(ModelData &st, int a, int b, int div, std::initializer_list<std::uint16_t> chain,
          std::uint16_t flags)
{
    segment &s = st.SegmentTable[st.segmentCount++];
    s.Init();
    s.startKeyPoint = std::int16_t(a);
    s.endKeyPoint = std::int16_t(b);
    s.divisionCount = std::int16_t(div);
    s.regionUse = 1;
    s.flags = flags;
    s.refX = (st.KeyPointTable[a - 1].x + st.KeyPointTable[b - 1].x) / 2;
    s.refY = (st.KeyPointTable[a - 1].y + st.KeyPointTable[b - 1].y) / 2;
    int k = 0;
    for (std::uint16_t n : chain)
        s.nodeChain[k++] = n;
}

// Writes coordinates only; the caller sets nodeCount once all nodes are placed.
void node(ModelData &st, int n, float x, float y)
{
    st.nodeX(n - 1) = x;
    st.nodeY(n - 1) = y;
}

// Nodes fill columns 0 to 7, corners first and then mid-side nodes, with material and type behind
// them in 8 and 9. For {1, 3, 8, 6, 2, 5, 7, 4}, node 2 lies between corners 1 and 3.
void element(ModelData &st, std::initializer_list<std::int16_t> nodes, int material, int type)
{
    int e = st.elementCount++;
    int k = 0;
    for (std::int16_t n : nodes)
        st.elementAt(e, k++) = n;
    st.elementAt(e, 8) = std::int16_t(material);
    st.elementAt(e, 9) = std::int16_t(type);
}

void material(ModelData &st, const char *name, float e, float nu, float weight, float c, float phi)
{
    int m = st.materialCount++;
    // Only six values are set below, so the rest of the row is zeroed first.
    for (int v = 0; v < kMaterialValues; ++v)
        st.Material(m, v) = 0.0f;
    st.Material(m, 0) = e;
    st.Material(m, 1) = nu;
    st.Material(m, 2) = 1.0f; // thickness
    st.Material(m, 3) = weight;
    st.Material(m, 4) = c;
    st.Material(m, 5) = phi;
    st.MaterialNames.push_back({name, 0});
}

// The excavation's layers, one eight-node element each.
void meshExcavation(ModelData &st, bool excavated)
{
    const float xs[3] = {0, 5, 10};
    int n = 1;
    // Even rows hold three nodes and odd rows two, 2.5 apart in y. Three rows give 3 + 2 + 3 = 8
    // nodes, five give 13; n ends one past the last number.
    for (int row = 0; row < (excavated ? 3 : 5); ++row) {
        float y = 2.5f * row;
        if (row % 2 == 0)
            for (float x : xs)
                node(st, n++, x, y);
        else
            for (float x : {0.0f, 10.0f})
                node(st, n++, x, y);
    }
    st.nodeCount = std::int16_t(n - 1);
    element(st, {1, 3, 8, 6, 2, 5, 7, 4}, 1, 1);
    if (!excavated)
        element(st, {6, 8, 13, 11, 7, 10, 12, 9}, 1, 1);
    st.meshGenerated = 1;
}

} // namespace

SolverView exampleView()
{
    return toSolverView(ViewTransform{});
}

SolverView windowlessView(const ModelData &st)
{
    ViewTransform v;
    v.width = kUsualClientWidth;
    v.height = kUsualClientHeight;
    return fitViewToModel(v, st) ? toSolverView(v) : exampleView();
}

void buildSquareModel(ModelData &st, bool withMesh, double loadScale, bool baseRoller)
{
    st.StoreReset();
    const bool m = withMesh;
    keyPoint(st, 0, 0, m ? 1 : 0, kpflag::Restraint);
    keyPoint(st, 10, 0, m ? 5 : 0);
    keyPoint(st, 10, 10, m ? 21 : 0, kpflag::PointLoad);
    keyPoint(st, 0, 10, m ? 17 : 0);
    const std::uint16_t rev = segflag::Reversed;
    if (m) {
        line(st, 1, 2, 2, {1, 2, 3, 4, 5}, rev);
        line(st, 2, 3, 2, {5, 8, 13, 16, 21}, rev);
        // The chain follows the segment from key point 3 to 4, right to left, so its node numbers
        // fall.
        line(st, 3, 4, 2, {21, 20, 19, 18, 17}, rev | segflag::LinearLoad);
        line(st, 4, 1, 2, {17, 14, 9, 6, 1}, rev);
    } else {
        line(st, 1, 2, 2, {}, rev);
        line(st, 2, 3, 2, {}, rev);
        line(st, 3, 4, 2, {}, rev | segflag::LinearLoad);
        line(st, 4, 1, 2, {}, rev);
    }
    fukur &r = st.RegionTable[st.regionCount++];
    r = fukur{};
    r.turningSense = 1;
    r.firstElement = m ? 1 : 0;
    r.lastElement = m ? 4 : 0;
    r.materialNumber = 1;
    r.regionNumber = m ? 1 : 0;
    r.labelX = 5;
    r.labelY = 5;
    for (int side = 0; side < 4; ++side) {
        r.loopLength[side] = 1;
        r.loops[side][0] = std::int16_t(side + 1);
    }
    material(st, kSandName, 10000.0f, 0.3f, 18.0f, 10.0f, 30.0f);
    st.PointRestraintTable[0] = {1, 0.0f, 0.0f};
    st.pointRestraintCount = 1;
    if (baseRoller) {
        // Without it the block may turn about its one held corner.
        st.SegmentTable[0].flags |= 0x2;
        st.SurfaceRestraintTable[0] = {1, 0, 0, 0, 0};
        st.surfaceRestraintCount = 1;
    }

    // The argument 2 here and for the segment load lines up with table index 2: key point 3 and
    // segment 3, which carry the PointLoad and LinearLoad flags.
    C2DQLoad point = model::loads::makeKeyPointLoad(2);
    point.values[0].value2 = -100.0;
    st.LoadList.loads.push_back(point);
    C2DQLoad dist = model::loads::makeSegmentLoad(st, 2);
    // A scale of 2 gives end values of 20 and 60; the point load keeps its -100.
    dist.values[0].value2 = 10.0 * loadScale;
    dist.values[1].value2 = 30.0 * loadScale;
    st.LoadList.loads.push_back(dist);

    if (m) {
        const float xs[5] = {0, 2.5f, 5, 7.5f, 10};
        int n = 1;
        for (int row = 0; row < 5; ++row) {
            float y = 2.5f * row;
            if (row % 2 == 0)
                for (float x : xs)
                    node(st, n++, x, y);
            else
                for (float x : {0.0f, 5.0f, 10.0f})
                    node(st, n++, x, y);
        }
        st.nodeCount = 21;
        element(st, {1, 3, 11, 9, 2, 7, 10, 6}, 1, 1);
        element(st, {3, 5, 13, 11, 4, 8, 12, 7}, 1, 1);
        element(st, {9, 11, 19, 17, 10, 15, 18, 14}, 1, 1);
        element(st, {11, 13, 21, 19, 12, 16, 20, 15}, 1, 1);
        st.meshGenerated = 1;
    }
    st.Doc.modified = 1;
}

void buildSquareWithMembers(ModelData &st, bool withMesh)
{
    buildSquareModel(st, withMesh, 1.0, true);
    // Indices 1 and 2 are segments 2 and 3. The flags are added with |= so that the top keeps its
    // LinearLoad bit, and member set 1 is entry 0 of the set tables.
    for (int s : {1, 2}) {
        st.SegmentTable[s].flags |= segflag::Beam;
        st.SegmentTable[s].memberSet = 1;
    }
    st.SegmentTable[3].flags |= segflag::Wire;
    st.SegmentTable[3].memberSet = 1;
    st.beamSetCount = 1;
    st.BeamSetTable[0] = {2.0e5f, 1.0e-3f, 1.0e-2f, 0.2f, 1.0e-2f};
    st.wireSetCount = 1;
    st.WireSetTable[0] = {2.0e5f, 0.05f};
}

void buildExcavationStep(ModelData &st, int step, float releasePercent, bool withMesh)
{
    st.StoreReset();
    const bool m = withMesh;
    // Key points: 1 (0,0), 2 (10,0), 3 (10,5), 4 (0,5), 5 (10,10), 6 (0,10).
    keyPoint(st, 0, 0, m ? 1 : 0, kpflag::Restraint);
    keyPoint(st, 10, 0, m ? 3 : 0, kpflag::Restraint);
    keyPoint(st, 10, 5, m ? 8 : 0);
    keyPoint(st, 0, 5, m ? 6 : 0);
    keyPoint(st, 10, 10, m ? 13 : 0);
    keyPoint(st, 0, 10, m ? 11 : 0);
    const std::uint16_t rev = segflag::Reversed;
    const bool excavated = step >= 2;
    line(st, 1, 2, 1, {1, 2, 3}, rev | 0x2); // base, fixed in y
    line(st, 2, 3, 1, {3, 5, 8}, rev | 0x1); // right side of the lower layer, fixed in x
    line(st, 3, 4, 1, {8, 7, 6}, excavated ? std::uint16_t(rev | segflag::Marked) : rev);
    line(st, 4, 1, 1, {6, 4, 1}, rev | 0x1);
    line(st, 3, 5, 1, {8, 10, 13}, rev | 0x1);
    line(st, 5, 6, 1, {13, 12, 11}, rev);
    line(st, 6, 4, 1, {11, 9, 6}, rev | 0x1);
    if (excavated) {
        // Segments 5 to 7 stay in the table without a region, so numbers are the same in every
        // step.
        st.SegmentTable[4].regionUse = st.SegmentTable[5].regionUse = 0;
        st.SegmentTable[6].regionUse = 0;
    } else {
        st.SegmentTable[2].regionUse = 2; // the layers' common side
    }
    // Each region's four segments are its four sides.
    auto region = [&](int number, std::initializer_list<std::int16_t> sides) {
        fukur &r = st.RegionTable[st.regionCount++];
        r = fukur{};
        r.turningSense = 1;
        r.firstElement = r.lastElement = m ? std::int16_t(number) : std::int16_t(0);
        r.materialNumber = 1;
        r.regionNumber = std::int16_t(number);
        int side = 0;
        for (std::int16_t s : sides) {
            r.loops[side][0] = s;
            r.loopLength[side++] = 1;
        }
        r.labelX = 5;
        r.labelY = number == 1 ? 2.5f : 7.5f;
    };
    region(1, {1, 2, 3, 4});
    // The minus sign walks segment 3 backwards: 3 to 5, 5 to 6, 6 to 4, then 4 to 3 closes the
    // loop, while the segment itself runs from 3 to 4.
    if (!excavated)
        region(2, {5, 6, 7, -3});
    material(st, kClayName, 5000.0f, 0.35f, 17.0f, 20.0f, 10.0f);
    // Surface restraints on the sides and the base.
    st.SurfaceRestraintTable[0] = {1, 0, 0, 0, 0};
    // The entries name the segments that carry a fixing bit: 1, 2 and 4, and also 5 and 7 while
    // the upper layer exists.
    st.SurfaceRestraintTable[1] = {2, 0, 0, 0, 0};
    st.SurfaceRestraintTable[2] = {4, 0, 0, 0, 0};
    st.surfaceRestraintCount = 3;
    if (!excavated) {
        st.SurfaceRestraintTable[3] = {5, 0, 0, 0, 0};
        st.SurfaceRestraintTable[4] = {7, 0, 0, 0, 0};
        st.surfaceRestraintCount = 5;
    }
    // The calls to line() above pass node chains in either case, so without a mesh they are
    // cleared here; otherwise segments would name nodes that do not exist.
    if (m)
        meshExcavation(st, excavated);
    else
        for (int g = 0; g < st.segmentCount; ++g)
            st.SegmentTable[g].nodeChain.fill(0);
    st.stepKindBits = excavated ? 1 : 0;
    st.CurrentStep = step;
    st.StepCount = step;
    // Before the excavation releasePercent is ignored and 100 is stored.
    st.T_open = excavated ? releasePercent : 100.0f;
    st.T_open0 = 100.0f;
    st.Doc.modified = 1;
}

} // namespace kx::model::file
