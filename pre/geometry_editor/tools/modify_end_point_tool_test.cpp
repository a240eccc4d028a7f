// Invariant: an end point on an arc moves along the arc's circle, and between two arcs of one
// circle it stays clear of their far ends, so neither arc shrinks to nothing.

#include "pre/geometry_editor/tools/modify_end_point_tool.h"

#include <cmath>

#include <gtest/gtest.h>

#include "library/host/scripted_host.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/geometry_editor/testing/draw_scripts.h"

namespace kx::pre::draw {
namespace {

using pre::testing::point;

constexpr double kOnCircle = 1e-3; // world units

PointInput at(const model::ViewTransform &v, float x, float y)
{
    return {{x, y}, model::worldToDevice(v, {x, y}), true, false};
}

double angleAbout(model::FPoint p, float cx, float cy)
{
    double a = std::atan2(p.y - cy, p.x - cx);
    return a < 0 ? a + 2 * M_PI : a;
}

TEST(ModifyEndPoint, APointOnAnArcSlidesOnItsCircle)
{
    ScriptedHost host;
    HostScope scope(host);
    const model::ViewTransform view = testing::scriptView();
    const DrawEnv env{view};
    model::ModelData s;
    const int a = point(s, 300, 200);
    const int b = point(s, 200, 300);
    ASSERT_TRUE(AddArcSegment(s, 200, 200, a, b).ok());
    ModifyEndPointTool tool;
    ASSERT_EQ(tool.acceptPoint(s, env, at(view, 300, 200)).result, ToolOutcome::Result::Taken);
    ASSERT_EQ(tool.acceptPoint(s, env, at(view, 350, 250)).result, ToolOutcome::Result::Taken);
    const model::FPoint p = s.KeyPointTable[a].point();
    EXPECT_NEAR(std::hypot(p.x - 200.0, p.y - 200.0), 100.0, kOnCircle);
    EXPECT_NEAR(angleAbout(p, 200, 200), std::atan2(50.0, 150.0), 1e-4);
    EXPECT_TRUE(checkStore(s, {}).ok()) << checkStore(s, {}).text();
}

TEST(ModifyEndPoint, BetweenTwoArcsThePointKeepsClearOfTheFarEnds)
{
    ScriptedHost host;
    HostScope scope(host);
    const model::ViewTransform view = testing::scriptView();
    const DrawEnv env{view};
    model::ModelData s;
    // The upper half circle about (200, 200) in two quarters through (200, 300).
    const int e0 = point(s, 300, 200), mid = point(s, 200, 300), e1 = point(s, 100, 200);
    ASSERT_TRUE(AddArcSegment(s, 200, 200, e0, mid).ok());
    ASSERT_TRUE(AddArcSegment(s, 200, 200, mid, e1).ok());
    ModifyEndPointTool tool;
    ASSERT_EQ(tool.acceptPoint(s, env, at(view, 200, 300)).result, ToolOutcome::Result::Taken);
    // The pointer beyond the right-hand far end, below the centre.
    ASSERT_EQ(tool.acceptPoint(s, env, at(view, 350, 150)).result, ToolOutcome::Result::Taken);
    const model::FPoint p = s.KeyPointTable[mid].point();
    EXPECT_NEAR(std::hypot(p.x - 200.0, p.y - 200.0), 100.0, kOnCircle);
    const double t = angleAbout(p, 200, 200);
    EXPECT_GT(t, 0.0);
    EXPECT_LT(t, M_PI);
    EXPECT_GT(std::hypot(p.x - 300.0, p.y - 200.0), 1.0);
    EXPECT_GT(std::hypot(p.x - 100.0, p.y - 200.0), 1.0);
    EXPECT_TRUE(checkStore(s, {}).ok()) << checkStore(s, {}).text();
}

} // namespace
} // namespace kx::pre::draw
