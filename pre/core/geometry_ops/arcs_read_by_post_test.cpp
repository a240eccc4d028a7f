// The model reader of a compound file: a circle of the solver input belongs to the segment its
// 0-based owner names, and the step's segment objects bring elliptic arcs, which the extents and
// the region polygons follow like circular arcs.

#include "post/core/model_reader.h"

#include "library/view/polygon_contains.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "platform/compound_file/compound_file.h"
#include "post/core/testing/post_fixtures.h"
#include "post/core/view_geometry.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "solver/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kx::post {
namespace {

// The square with its base replaced by a half circle below it (centre (5, 0), radius 5) and its
// top by a half ellipse above it (centre (5, 10), half axes 5 and 3).
class ArcModelFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model::ModelData st;
        model::file::buildSquareModel(st, false);
        model::CEllipse e;
        e.cx = 5;
        e.cy = 10;
        e.axisX = 10;
        e.axisY = 10;
        e.ratio = 0.6f;
        ASSERT_TRUE(pre::CreateEllipticArc(st, e, 2, 3).ok());
        ASSERT_TRUE(pre::AddArcSegment(st, 5, 0, 0, 1).ok());
        // The arc takes the bottom side's place and the elliptic arc the top's.
        st.RegionTable[0].loops[0][0] = 6;
        st.RegionTable[0].loops[2][0] = 5;
        path = dir.folder() + "arcs.pmxl";
        st.Doc.path = path;
        st.Doc.modified = 1;
        model::file::WriteOptions o;
        o.view = model::file::exampleView();
        o.create = true;
        const model::file::WriteResult w = model::file::writeModelFile(st, path, o);
        ASSERT_TRUE(w.ok) << w.message;
    }

    PostModel read(bool withStepStorages)
    {
        PostModel m;
        m.kind = FileKind::Compound;
        m.formatVersion = 7;
        ModelInputs in;
        in.kind = FileKind::Compound;
        in.dat = testing::streamOf(path, "Quiva.DAT");
        in.msh = testing::streamOf(path, "Quiva.MSH");
        if (withStepStorages) {
            EXPECT_TRUE(Succeeded(StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, in.root)));
        }
        ReadModel(m, in);
        return m;
    }

    solver::testing::TempDir dir;
    std::string path;
};

TEST_F(ArcModelFile, SolverInputCircleBelongsToTheSegmentItsOwnerNames)
{
    const PostModel m = read(false);
    ASSERT_EQ(m.segments.size(), 6u);
    ASSERT_EQ(m.circles.size(), 1u);
    EXPECT_TRUE(m.ellipses.empty());
    EXPECT_EQ(m.segments[5].circle, 0);
    for (int s = 0; s < 5; ++s)
        EXPECT_EQ(m.segments[std::size_t(s)].circle, -1) << s;
    const auto arc = segmentPoints(m, 5);
    ASSERT_GT(arc.size(), 2u);
    for (const WorldPoint &p : arc)
        EXPECT_NEAR(std::hypot(p.x - 5, p.y), 5.0, 1e-5);
}

TEST_F(ArcModelFile, StepSegmentObjectsBringTheEllipseIntoExtentsAndPolygons)
{
    const PostModel m = read(true);
    ASSERT_EQ(m.segments.size(), 6u);
    ASSERT_EQ(m.ellipses.size(), 1u);
    ASSERT_EQ(m.circles.size(), 1u);
    EXPECT_EQ(m.segments[4].shape, 3);
    EXPECT_EQ(m.segments[4].ellipse, 0);
    EXPECT_EQ(m.ellipses[0].segment, 4);
    EXPECT_FLOAT_EQ(m.ellipses[0].ratio, 0.6f);
    EXPECT_EQ(m.segments[5].shape, 2);
    EXPECT_EQ(m.segments[5].circle, 0);
    // Conditions of the solver input stay with their segments.
    EXPECT_EQ(m.segments[2].loadKind, 1);

    const auto e = GetModelExtents(m);
    ASSERT_TRUE(e);
    EXPECT_NEAR(e->yMax, 13.0, 0.05);
    EXPECT_NEAR(e->yMin, -5.0, 1e-5);
    for (const WorldPoint &p : segmentPoints(m, 4)) {
        const double u = (p.x - 5) / 5, v = (p.y - 10) / 3;
        EXPECT_NEAR(u * u + v * v, 1.0, 1e-5);
    }
    const auto poly = BuildRegionPolygon(m, 0);
    EXPECT_TRUE(view::polygonContains<WorldPoint>(poly, {5, 12.5}));
    EXPECT_TRUE(view::polygonContains<WorldPoint>(poly, {5, -4.5}));
    EXPECT_TRUE(view::polygonContains<WorldPoint>(poly, {5, 5}));
    EXPECT_FALSE(view::polygonContains<WorldPoint>(poly, {9.5, 12.5}));
    EXPECT_FALSE(view::polygonContains<WorldPoint>(poly, {9.5, -4.5}));
}

} // namespace
} // namespace kx::post
