// A circle drawn with the drawing window's circle tool is geometry the mesher and the
// solver-input writer take as they are: its inside made one region of its four quarter arcs,
// meshed into valid elements whose boundary nodes lie on the circle, and written as solver input
// without error.

#include "library/host/scripted_host.h"
#include "model/file/example_models.h"
#include "model/geometry/region_orientation.h"
#include "model/solver_input/prefout.h"
#include "pre/core/editor_state.h"
#include "pre/core/store_invariants.h"
#include "pre/geometry_editor/draw_controller.h"
#include "pre/geometry_editor/testing/draw_scripts.h"
#include "pre/mesh/testing/annulus_model.h"
#include "pre/mesh/testing/model_builder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kx::mesh {
namespace {

constexpr float kRadius = 50.0f;
constexpr double kOnCircleTol = 1e-3; // node radius against the circle's, world units

TEST(DrawnCircle, IsMeshedAndWrittenAsSolverInput)
{
    ScriptedHost host;
    HostScope scope(host);
    model::ModelStore store;
    pre::EditorState editor;
    const model::ViewTransform view = pre::draw::testing::scriptView();
    pre::draw::DrawController draw(store, editor, view);
    draw.selectCommand(pre::draw::cmd::Circle);
    draw.click({200, 200}); // world (200, 200)
    draw.click({250, 200}); // radius 50
    ASSERT_EQ(store.data().segmentCount, 4);
    ASSERT_EQ(store.data().circleCount, 4);

    // The inside as one region, each quarter arc one side, by the store's own records.
    model::ModelData &st = store.fileAccess();
    for (int s = 0; s < 4; ++s) {
        st.SegmentTable[s].divisionCount = 4;
        st.SegmentTable[s].regionUse = 1;
    }
    testing::ModelBuilder b(st);
    b.region({std::vector<int>{1}, {2}, {3}, {4}});
    st.RegionTable[0].labelX = 200.0f;
    st.RegionTable[0].labelY = 200.0f;
    st.RegionTable[0].turningSense = static_cast<int16_t>(model::OrientRegionSegments(st, 1));
    const int m = st.materialCount++;
    for (int v = 0; v < model::kMaterialValues; ++v)
        st.Material(m, v) = 0.0f;
    st.Material(m, 0) = 1.0e5f; // modulus
    st.Material(m, 1) = 0.3f;   // Poisson's ratio
    st.Material(m, 2) = 1.0f;   // thickness
    st.MaterialNames.push_back({"弾性体", 0});
    st.ProblemType = 1;
    ASSERT_TRUE(pre::checkStore(st, {}).ok()) << pre::checkStore(st, {}).text();

    const RunResult r = testing::meshLikeTheProgram(st);
    ASSERT_EQ(r.outcome, RunOutcome::Generated) << r.code;
    ASSERT_EQ(st.elementCount, 16);
    for (int e = 0; e < st.elementCount; ++e)
        EXPECT_GT(testing::minJacobian(st, e), 0.0) << "element " << e + 1;
    // Nodes on the boundary lie on the circle; none lies outside it.
    int onCircle = 0;
    for (int n = 0; n < st.nodeCount; ++n) {
        const double d = std::hypot(st.nodeX(n) - 200.0, st.nodeY(n) - 200.0);
        EXPECT_LE(d, kRadius + kOnCircleTol) << "node " << n + 1;
        onCircle += std::fabs(d - kRadius) <= kOnCircleTol ? 1 : 0;
    }
    EXPECT_EQ(onCircle, 4 * 4 * 2) << "the 16 sides of the rim, each with a mid-side node";

    kx::Bytes dat, msh;
    const model::SolverInputResult w = model::WriteSolverInput(
        st, model::loads::splitLoads(st), dat, msh, model::file::exampleView(), 7);
    EXPECT_TRUE(w.ok) << w.message;
    EXPECT_FALSE(dat.empty());
    EXPECT_FALSE(msh.empty());
}

} // namespace
} // namespace kx::mesh
