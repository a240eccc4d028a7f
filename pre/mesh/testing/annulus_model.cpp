#include "pre/mesh/testing/annulus_model.h"

#include "model/geometry/region_orientation.h"
#include "model/loads/load_ops.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/mesh/renumber_nodes.h"
#include "pre/mesh/segment_orientation.h"

namespace kx::mesh::testing {

namespace {

bool addMaterial(model::ModelData &st, const AnnulusSpec &spec)
{
    const int m = st.materialCount++;
    for (int v = 0; v < model::kMaterialValues; ++v)
        st.Material(m, v) = 0.0f;
    st.Material(m, 0) = spec.modulus;
    st.Material(m, 1) = spec.poisson;
    st.Material(m, 2) = 1.0f; // thickness; unit weight 0, so the pressure is the only load
    // The solver asks every material for a strength; one far above the stresses of the
    // pressure keeps the body elastic.
    st.Material(m, 4) = 1000.0f * spec.pressure; // cohesion
    st.Material(m, 5) = 30.0f;                   // friction angle
    st.MaterialNames.push_back({"弾性体", 0});
    return true;
}

} // namespace

AnnulusSegments buildQuarterAnnulus(model::ModelData &st, const AnnulusSpec &spec)
{
    st.StoreReset();
    const float a = spec.inner, b = spec.outer;
    const int kA = pre::AddKeyPoint(st, {a, 0.0f}) - 1;
    const int kB = pre::AddKeyPoint(st, {b, 0.0f}) - 1;
    const int kC = pre::AddKeyPoint(st, {0.0f, b}) - 1;
    const int kD = pre::AddKeyPoint(st, {0.0f, a}) - 1;
    if (kA < 0 || kB < 0 || kC < 0 || kD < 0)
        return {};

    AnnulusSegments s;
    if (!pre::addStraightSegment(st, kA, kB).ok())
        return {};
    s.bottom = st.segmentCount;
    if (!pre::AddArcSegment(st, 0.0f, 0.0f, kB, kC).ok())
        return {};
    s.outerArc = st.segmentCount;
    if (!pre::addStraightSegment(st, kC, kD).ok())
        return {};
    s.left = st.segmentCount;
    // Drawn counter-clockwise from A to D; the region walks it backwards.
    if (!pre::AddArcSegment(st, 0.0f, 0.0f, kA, kD).ok())
        return {};
    s.innerArc = st.segmentCount;

    auto seg = [&](int n) -> model::segment & { return st.SegmentTable[n - 1]; };
    seg(s.bottom).divisionCount = static_cast<int16_t>(spec.radialDivisions);
    seg(s.left).divisionCount = static_cast<int16_t>(spec.radialDivisions);
    seg(s.outerArc).divisionCount = static_cast<int16_t>(spec.arcDivisions);
    seg(s.innerArc).divisionCount = static_cast<int16_t>(spec.arcDivisions);
    for (int n : {s.bottom, s.outerArc, s.left, s.innerArc})
        seg(n).regionUse = 1;

    model::fukur &r = st.RegionTable[st.regionCount++];
    r = model::fukur{};
    r.materialNumber = 1;
    const int16_t sides[4] = {static_cast<int16_t>(s.bottom), static_cast<int16_t>(s.outerArc),
                              static_cast<int16_t>(s.left), static_cast<int16_t>(-s.innerArc)};
    for (int k = 0; k < 4; ++k) {
        r.loopLength[k] = 1;
        r.loops[k][0] = sides[k];
    }
    r.labelX = r.labelY = 0.5f * (a + b) * 0.7071f;
    r.turningSense = static_cast<int16_t>(model::OrientRegionSegments(st, 1));
    addMaterial(st, spec);

    // Rollers: the bottom edge slides along x (y fixed), the left edge along y (x fixed).
    seg(s.bottom).flags |= 0x2;
    seg(s.left).flags |= 0x1;
    st.SurfaceRestraintTable[0] = {static_cast<int16_t>(s.bottom), 0, 0, 0, 0};
    st.SurfaceRestraintTable[1] = {static_cast<int16_t>(s.left), 0, 0, 0, 0};
    st.surfaceRestraintCount = 2;

    // The pressure as the load editor makes it: local axes, normal component constant.
    seg(s.innerArc).flags |= model::segflag::LinearLoad;
    model::C2DQLoad load = model::loads::makeSegmentLoad(st, s.innerArc - 1);
    load.values[0].value2 = spec.pressure;
    load.values[1].value2 = spec.pressure;
    st.LoadList.loads.push_back(load);

    st.ProblemType = 1; // plane strain
    st.Doc.modified = 1;
    return s;
}

RunResult meshLikeTheProgram(model::ModelData &st)
{
    std::vector<CSegDirInf> dirs;
    NormalizeSegmentDirections(st, dirs);
    ContactChainTable chains;
    const RunResult r = runMeshGeneration(st, chains);
    if (r.outcome == RunOutcome::Generated) {
        RenumberNodes(st, 1);
        st.meshGenerated = 1;
    }
    return r;
}

double lameRadialDisplacement(const AnnulusSpec &spec, double r)
{
    const double a = spec.inner, b = spec.outer, nu = spec.poisson;
    return (1.0 + nu) * spec.pressure * a * a / (spec.modulus * (b * b - a * a)) *
           ((1.0 - 2.0 * nu) * r + b * b / r);
}

} // namespace kx::mesh::testing
