// Invariant: a range command's clicks end where its preview showed them: the selection moved,
// copied or turned by what the cursor gave, the paste's corner on the click; a turn by nothing or
// a mirror axis through the range changes nothing.

#include "pre/geometry_editor/tools/range_transform_tool.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "library/strings/string_table.h"

#include "pre/core/store_invariants.h"
#include "pre/core/testing/pre_strings.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/geometry_editor/range_ops.h"
#include "pre/geometry_editor/testing/draw_scripts.h"

namespace kx::pre::draw {
namespace {

using testing::internal::addLine;

void registerStrings()
{
    ASSERT_GT(pre::testing::loadPreStrings(), 2);
}

struct Fixture
{
    model::ModelData s;
    Selection sel{{0}, {}};
    model::ViewTransform view = testing::scriptView();
    DrawEnv env{view, 3, true, false, cmd::None};
    Fixture() { addLine(s, {100, 100}, {200, 100}); }

    ToolOutcome click(Tool &t, int x, int y)
    {
        const model::DevicePoint d{x, y};
        return t.acceptPoint(s, env, PointInput{model::deviceToWorld(view, d), d, true, false});
    }
    model::FPoint kp(int i) const { return s.KeyPointTable[i].point(); }
};

TEST(RangeTransformTool, MoveAndCopyPutTheReferencePointOnTheTarget)
{
    struct
    {
        const char *name;
        int command;
        int referenceMode;
        std::vector<model::DevicePoint> clicks;
        int keyPoints;
        model::FPoint first; // where the first key point of the result's last segment lies
    } rows[] = {
        // The default reference is the range's lower-left point, (100, 100) = device (100, 300).
        {"move by the default reference",
         cmd::MoveRange,
         mode::RangeDefaultReference,
         {{150, 250}},
         2,
         {150, 150}},
        {"move by a picked reference",
         cmd::MoveRange,
         mode::RangeGivenReference,
         {{200, 300}, {250, 300}},
         2,
         {150, 100}},
        {"copy by the default reference",
         cmd::CopyRange,
         mode::RangeDefaultReference,
         {{100, 200}},
         4,
         {100, 200}},
    };
    for (const auto &row : rows) {
        Fixture f;
        RangeTransformTool t(row.command, f.sel, f.s, row.referenceMode);
        for (const model::DevicePoint &c : row.clicks)
            EXPECT_EQ(f.click(t, c.x, c.y).result, ToolOutcome::Result::Taken) << row.name;
        EXPECT_TRUE(t.finished()) << row.name;
        EXPECT_EQ(f.s.keyPointCount, row.keyPoints) << row.name;
        const model::segment &last = f.s.SegmentTable[f.s.segmentCount - 1];
        EXPECT_EQ(f.kp(last.startKeyPoint - 1), row.first) << row.name;
        EXPECT_TRUE(checkStore(f.s, f.sel).ok()) << row.name << checkStore(f.s, f.sel).text();
    }
}

// A moved range carries the end of a line outside it along: that line's reference point is set
// at its new middle, as after a drag.
TEST(RangeTransformTool, AMoveSetsTheMiddleOfALineThatSharesAMovedPoint)
{
    Fixture f;
    // Outside the range, from its right end upwards.
    testing::internal::addLineBetween(f.s, 1, testing::internal::addPoint(f.s, 200, 200));
    RangeTransformTool t(cmd::MoveRange, f.sel, f.s, mode::RangeDefaultReference);
    EXPECT_EQ(f.click(t, 150, 250).result, ToolOutcome::Result::Taken); // by (50, 50)
    ASSERT_EQ(f.kp(1), (model::FPoint{250, 150}));
    const model::segment &outside = f.s.SegmentTable[1];
    EXPECT_FLOAT_EQ(outside.refX, 225.0f);
    EXPECT_FLOAT_EQ(outside.refY, 175.0f);
}

// While the pointer moves, a move or copy shows its displacement 5 pixels below the point that
// moves (the default reference, the line's left end at device (100, 300)), and a rotation its
// angle 5 pixels below the centre.
TEST(RangeTransformTool, ReadoutsStandBelowTheReferenceAndTheCentre)
{
    registerStrings();
    struct
    {
        const char *name;
        int command;
        std::vector<model::DevicePoint> clicks;
        model::DevicePoint pointer;
        std::string text;
    } rows[] = {
        {"move", cmd::MoveRange, {}, {130, 280}, "dx:30.00,dy:20.00  "},
        {"copy", cmd::CopyRange, {}, {90, 310}, "dx:-10.00,dy:-10.00  "},
        {"rotation", cmd::RotateRange, {{100, 300}}, {100, 200}, "<90.00°  "},
    };
    for (const auto &row : rows) {
        Fixture f;
        RangeTransformTool t(row.command, f.sel, f.s);
        for (const model::DevicePoint &c : row.clicks)
            f.click(t, c.x, c.y);
        t.move(row.pointer, false);
        const std::vector<Readout> r = t.readouts(f.s, f.env);
        ASSERT_EQ(r.size(), 1u) << row.name;
        EXPECT_EQ(r[0].text, row.text) << row.name;
        EXPECT_EQ(r[0].at, (model::DevicePoint{100, 305})) << row.name;
    }
}

TEST(RangeTransformTool, RotationStartsAtAngleZeroAndShowsItsAngle)
{
    registerStrings();
    Fixture f;
    RangeTransformTool t(cmd::RotateRange, f.sel, f.s);
    EXPECT_EQ(t.prompt(), prestr::RotationCentrePrompt);
    const ToolOutcome centre = f.click(t, 100, 300); // the line's left end
    ASSERT_TRUE(centre.cursorTo.has_value());
    EXPECT_EQ(*centre.cursorTo, (model::DevicePoint{200, 300}));
    // A click where the cursor was put turns by nothing: the model stays as it was.
    {
        Fixture g;
        RangeTransformTool u(cmd::RotateRange, g.sel, g.s);
        g.click(u, 100, 300);
        const auto before = pre::testing::Snapshot(g.s);
        g.click(u, 200, 300);
        EXPECT_TRUE(u.finished());
        EXPECT_EQ(pre::testing::Snapshot(g.s), before);
    }
    t.move({100, 200}, false); // straight up: a quarter turn
    const std::vector<Readout> r = t.readouts(f.s, f.env);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NE(r[0].text.find("90.00"), std::string::npos) << r[0].text;
    // The turn is shown from an arm 20 pixels to the right of the centre to the arm to the
    // pointer, with the arc between them.
    const Preview pv = t.preview(f.s, f.env);
    const model::DevicePoint c{100, 300}, arm{120, 300};
    EXPECT_NE(std::find(pv.shapes.begin(), pv.shapes.end(),
                        PreviewShape{PreviewShape::Kind::Line, c, arm}),
              pv.shapes.end());
    EXPECT_NE(std::find(pv.shapes.begin(), pv.shapes.end(),
                        PreviewShape{PreviewShape::Kind::Line, c, {100, 200}}),
              pv.shapes.end());
    const auto turn = std::find_if(pv.shapes.begin(), pv.shapes.end(), [](const PreviewShape &s) {
        return s.kind == PreviewShape::Kind::Arc;
    });
    ASSERT_NE(turn, pv.shapes.end());
    EXPECT_EQ(turn->a, c);
    EXPECT_EQ(turn->rx, 20);
    EXPECT_EQ(turn->ry, 20);
    EXPECT_DOUBLE_EQ(turn->start, 0.0);
    EXPECT_NEAR(turn->sweep, 90.0, 1e-3);
    f.click(t, 100, 200);
    EXPECT_NEAR(f.kp(1).x, 100.0f, 1e-3);
    EXPECT_NEAR(f.kp(1).y, 200.0f, 1e-3);
}

TEST(RangeTransformTool, PasteLandsItsCornerOnTheClick)
{
    Fixture f;
    RangeTransformTool t(copySelection(f.s, f.sel), f.sel);
    t.move({50, 50}, false);
    // The clipboard's line is shown where it would land, its lower-left end on the cursor, and
    // nothing else: no box, no readout.
    const Preview pv = t.preview(f.s, f.env);
    ASSERT_EQ(pv.shapes.size(), 1u);
    EXPECT_EQ(pv.shapes[0], (PreviewShape{PreviewShape::Kind::Line,
                                          {50, 50},
                                          {150, 50},
                                          brush::KeyPoint,
                                          PreviewShape::Pen::Selection}));
    EXPECT_TRUE(t.readouts(f.s, f.env).empty());
    f.click(t, 10, 390);
    EXPECT_TRUE(t.finished());
    ASSERT_EQ(f.s.keyPointCount, 4);
    EXPECT_EQ(f.kp(2), (model::FPoint{10, 10}));
    EXPECT_EQ(f.kp(3), (model::FPoint{110, 10}));
}

TEST(RangeTransformTool, MirrorAxisThroughTheRangeIsRefusedAndForgotten)
{
    Fixture f;
    RangeTransformTool t(cmd::MirrorCopy, f.sel, f.s);
    f.click(t, 150, 300);
    ASSERT_TRUE(t.wantsMirrorAxis());
    EXPECT_EQ(t.setMirrorAxis(f.s, true), 0);
    EXPECT_EQ(t.step(), 0);
    f.click(t, 250, 300);
    ASSERT_EQ(t.setMirrorAxis(f.s, true), 1);
    EXPECT_EQ(t.preview(f.s, f.env).count(PreviewShape::Kind::Line), 2); // axis and the image
    ASSERT_TRUE(t.commitMirror(f.s, f.env).ok());
    EXPECT_EQ(f.s.segmentCount, 2);
    EXPECT_EQ(f.kp(2), (model::FPoint{400, 100}));
    EXPECT_EQ(f.kp(3), (model::FPoint{300, 100}));
}

} // namespace
} // namespace kx::pre::draw
