// Invariant: a crossing line cuts an arc at both its crossings, the second on whichever piece it
// lies, and meets every crossed segment in a shared key point; a line that cannot be cut whole
// is not cut at all.

#include "pre/geometry_editor/crossing_lines.h"

#include <gtest/gtest.h>

#include "library/host/scripted_host.h"
#include "model/geometry/segment_geometry.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/print_refusal.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/geometry_editor/testing/draw_scripts.h"

namespace kx::pre::draw {
namespace {

using pre::testing::Line;
using pre::testing::point;
using pre::testing::Snapshot;

TEST(CrossingLines, AnArcCrossedTwiceIsCutTwice)
{
    ScriptedHost host;
    HostScope scope(host);
    const model::ViewTransform view = testing::scriptView();
    const DrawEnv env{view};
    model::ModelData s;
    // The upper half of the circle about (200, 200) with radius 50.
    ASSERT_TRUE(AddArcSegment(s, 200, 200, point(s, 250, 200), point(s, 150, 200)).ok());
    const int a = point(s, 100, 220), b = point(s, 300, 220);
    ASSERT_TRUE(CrossNewLine(s, env, a, b, nullptr).ok());
    EXPECT_TRUE(checkStore(s, {}).ok()) << checkStore(s, {}).text();
    ASSERT_EQ(s.keyPointCount, 6);
    ASSERT_EQ(s.segmentCount, 6); // three arc pieces, three line pieces
    int arcs = 0;
    for (int i = 0; i < s.segmentCount; ++i) {
        const model::segment &g = s.SegmentTable[i];
        if (g.type == model::kSegmentCurve)
            ++arcs;
        // Every piece joins two of the six key points, none of them twice over.
        EXPECT_NE(g.startKeyPoint, g.endKeyPoint) << i;
    }
    EXPECT_EQ(arcs, 3);
    for (int k : {4, 5}) {
        const model::FPoint p = s.KeyPointTable[k].point();
        EXPECT_NEAR(p.y, 220.0f, 1e-3);
        EXPECT_NEAR(std::hypot(p.x - 200.0, p.y - 200.0), 50.0, 1e-3);
    }
}

TEST(CrossingLines, ALineWithoutRoomForItsPiecesIsLeftWhole)
{
    ScriptedHost host;
    HostScope scope(host);
    const model::ViewTransform view = testing::scriptView();
    const DrawEnv env{view};
    model::ModelData s;
    const int line = Line(s, point(s, 0, 0), point(s, 100, 0));
    std::vector<int> list = {point(s, 25, 0), point(s, 50, 0), point(s, 75, 0)};
    // Room for two of the three pieces.
    testing::internal::fillSegments(s, kMaxSegments - 2);
    s.takePendingChanges();
    const auto before = Snapshot(s);
    EXPECT_EQ(SplitLineAtKeyPoints(s, env, list, line, false).refusal, prestr::CapacityExceeded);
    EXPECT_EQ(Snapshot(s), before);
}

} // namespace
} // namespace kx::pre::draw
