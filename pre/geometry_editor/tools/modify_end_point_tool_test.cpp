// Invariant: an end point on an arc moves along the arc's circle, and between two arcs of one
// circle it stays clear of their far ends, so neither arc shrinks to nothing. A typed drop off the
// arc is refused rather than pulled onto it. While the point is held, the values the drawing mode
// asks for are shown, and the value shown for the pointer is the value the drop gives.

#include "pre/geometry_editor/tools/modify_end_point_tool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/host/scripted_host.h"
#include "library/strings/string_table.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/pre_strings.h"
#include "pre/core/testing/print_refusal.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/geometry_editor/draw_figures.h"
#include "pre/geometry_editor/testing/draw_scripts.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::draw {
namespace {

using pre::testing::point;

constexpr double kOnCircle = 1e-3; // world units

PointInput at(const model::ViewTransform &v, float x, float y)
{
    // The world point is kept as given and the device point is derived from it through the view,
    // so both describe the same position.
    return {{x, y}, model::worldToDevice(v, {x, y}), true, false};
}

double angleAbout(model::FPoint p, float cx, float cy)
{
    // atan2 gives values from -pi to pi; adding a full turn to the negative ones yields 0 up to 2
    // pi. A point straight below the centre gives 3 pi / 2 instead of -pi / 2, so the test between
    // two arcs can tell the lower half by t exceeding pi.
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
    // The drop at (350, 250) lies 150 right of and 50 above the centre, well outside the radius of
    // 100. Keeping its angle of about 18.4 degrees and taking the radius from the arc puts the
    // point near (294.9, 231.6), which the radius and angle checks below verify separately.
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
    // Both arcs share the centre and the key point mid, so moving that one point changes the sweep
    // of both at once.
    ASSERT_TRUE(AddArcSegment(s, 200, 200, e0, mid).ok());
    ASSERT_TRUE(AddArcSegment(s, 200, 200, mid, e1).ok());
    ModifyEndPointTool tool;
    ASSERT_EQ(tool.acceptPoint(s, env, at(view, 200, 300)).result, ToolOutcome::Result::Taken);
    // The pointer beyond the right-hand far end, below the centre.
    ASSERT_EQ(tool.acceptPoint(s, env, at(view, 350, 150)).result, ToolOutcome::Result::Taken);
    const model::FPoint p = s.KeyPointTable[mid].point();
    EXPECT_NEAR(std::hypot(p.x - 200.0, p.y - 200.0), 100.0, kOnCircle);
    // The pointer at (350, 150) has an angle of about 341.6 degrees, outside the half circle the
    // two arcs cover. Simply projecting it would carry the point past the far end at angle 0, so
    // the result must stay strictly between 0 and pi.
    const double t = angleAbout(p, 200, 200);
    EXPECT_GT(t, 0.0);
    EXPECT_LT(t, M_PI);
    // The angle bounds alone would accept a point a hair away from a far end. Asking for more than
    // one world unit, roughly 0.01 radian at this radius, makes sure a real piece of each arc
    // remains.
    EXPECT_GT(std::hypot(p.x - 300.0, p.y - 200.0), 1.0);
    EXPECT_GT(std::hypot(p.x - 100.0, p.y - 200.0), 1.0);
    EXPECT_TRUE(checkStore(s, {}).ok()) << checkStore(s, {}).text();
}

// A quarter circle about (200, 200) from a (300, 200) to b (200, 300), and a line from a to
// c (380, 200): a is joined to one arc and one straight segment.
struct ArcAndLine
{
    model::ModelData s;
    int a = 0, b = 0, c = 0;
    int arc = 0, line = 0;
    ArcAndLine()
    {
        a = point(s, 300, 200);
        b = point(s, 200, 300);
        c = point(s, 380, 200);
        // EXPECT is used because gtest's fatal assertions cannot stand in a constructor; a failure
        // here is reported, but the test goes on with the figure.
        EXPECT_TRUE(AddArcSegment(s, 200, 200, a, b).ok());
        // The new arc is the last entry of the segment table, so its 0-based index has to be read
        // before the line is added.
        arc = s.segmentCount - 1;
        line = pre::testing::Line(s, a, c);
    }
};

// Gathers the label texts in sorted order, so comparisons do not depend on the order of drawing.
// Duplicates stay in the list, so a label drawn twice is noticed.
std::vector<std::string> labelTexts(const Preview &pv)
{
    std::vector<std::string> out;
    for (const PreviewShape &sh : pv.shapes)
        if (sh.kind == PreviewShape::Kind::Label)
            out.push_back(sh.text);
    std::sort(out.begin(), out.end());
    return out;
}

struct LabelCase
{
    const char *name;
    int mode;
    // In world units; the test converts it to device units for the pointer move.
    model::FPoint pointer;
};

class HeldPointLabels : public ::testing::TestWithParam<LabelCase>
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no label is compared when no
    // strings were loaded.
    void SetUp() override { ASSERT_GT(pre::testing::loadPreStrings(), 0); }
    ScriptedHost host;
    // Declared after the host because members are built in order and destroyed in reverse: the
    // scope starts with a living host and ends before it.
    HostScope scope{host};
};

TEST_P(HeldPointLabels, ShowTheChosenValuesAsTheyStandAndAsTheDropGivesThem)
{
    const LabelCase &c = GetParam();
    const model::ViewTransform view = testing::scriptView();
    const DrawEnv env{view};
    ArcAndLine f;
    const bool arcs = c.mode == mode::PointEditShowAll || c.mode == mode::PointEditArcValues;
    const bool lengths = c.mode == mode::PointEditShowAll || c.mode == mode::PointEditLengths;

    // The labels as they stand, taken before the pick. In the mode that shows nothing the list
    // stays empty, so the preview must hold no label at all.
    std::vector<std::string> expected;
    if (arcs)
        expected.push_back(segmentValueLabel(f.s, f.arc, view).text);
    if (lengths)
        expected.push_back(segmentValueLabel(f.s, f.line, view).text);

    ModifyEndPointTool tool(c.mode);
    ASSERT_EQ(tool.acceptPoint(f.s, env, at(view, 300, 200)).result, ToolOutcome::Result::Taken);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(labelTexts(tool.preview(f.s, env)), expected) << "picked, not moved yet";
    // The segments whose values show are drawn selected.
    std::vector<int> selected;
    if (arcs)
        selected.push_back(f.arc);
    if (lengths)
        selected.push_back(f.line);
    // This comparison depends on order: the arc, which has the lower index, comes before the line.
    EXPECT_EQ(tool.preview(f.s, env).selectedSegments, selected);

    tool.move(model::worldToDevice(view, c.pointer), false);
    const Preview held = tool.preview(f.s, env);
    // The drop where the pointer is gives the values shown (the sweep without its degree sign).
    model::ModelData dropped = f.s;
    // A second tool makes the drop on a copy of the model, so the held preview and the real drop
    // start from the same figure. For (350, 250) the sweep falls from 90 to about 71.6 degrees and
    // the line grows from 80 to about 90.8.
    ModifyEndPointTool drop(c.mode);
    ASSERT_EQ(drop.acceptPoint(dropped, env, at(view, 300, 200)).result,
              ToolOutcome::Result::Taken);
    ASSERT_EQ(drop.acceptPoint(dropped, env, at(view, c.pointer.x, c.pointer.y)).result,
              ToolOutcome::Result::Taken);
    if (arcs) {
        // Cut from the degree sign on, since the live label shows the bare number. The new text
        // joins the standing labels already in the list, because the held preview has to show
        // both.
        std::string s = segmentValueLabel(dropped, f.arc, view).text;
        s.erase(s.find("°"));
        expected.push_back(s);
    }
    if (lengths)
        expected.push_back(segmentValueLabel(dropped, f.line, view).text);
    // Sorted again, as the live values were appended behind the sorted standing ones.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(labelTexts(held), expected);
}

// Seen from the centre, (100, 250) lies at about 153.4 degrees, past the arc's fixed end at 90,
// and (250, 100) at about 296.6 degrees, where atan2 turns negative.
INSTANTIATE_TEST_SUITE_P(
    DisplayModes, HeldPointLabels,
    ::testing::Values(LabelCase{"All", mode::PointEditShowAll, {350, 250}},
                      LabelCase{"ArcValues", mode::PointEditArcValues, {350, 250}},
                      LabelCase{"Lengths", mode::PointEditLengths, {350, 250}},
                      LabelCase{"Nothing", mode::PointEditShowNothing, {350, 250}},
                      // Past the arc's other end the arc turns round: the sweep shown follows.
                      LabelCase{"AllPastTheFarEnd", mode::PointEditShowAll, {100, 250}},
                      LabelCase{"ArcValuesBelowTheCentre", mode::PointEditArcValues, {250, 100}}),
    [](const auto &info) { return std::string(info.param.name); });

struct TypedDropCase
{
    const char *name;
    model::FPoint typed;
    Refusal message; // kNoRefusal: taken
};

class TypedDrop : public ::testing::TestWithParam<TypedDropCase>
{
};

TEST_P(TypedDrop, OnTheArcOnlyAndNeverOntoAnotherPoint)
{
    const TypedDropCase &c = GetParam();
    ScriptedHost host;
    HostScope scope(host);
    const model::ViewTransform view = testing::scriptView();
    const DrawEnv env{view};
    ArcAndLine f;
    const model::FPoint before = f.s.KeyPointTable[f.a].point();
    ModifyEndPointTool tool(mode::PointEditShowAll);
    ASSERT_EQ(tool.acceptPoint(f.s, env, at(view, 300, 200)).result, ToolOutcome::Result::Taken);
    PointInput typed = at(view, c.typed.x, c.typed.y);
    // Clearing the mouse flag is what makes this a typed position instead of a pointer drop.
    typed.mouse = false;
    const ToolOutcome out = tool.acceptPoint(f.s, env, typed);
    EXPECT_EQ(tool.step(), 0) << "the point is let go either way";
    const model::FPoint p = f.s.KeyPointTable[f.a].point();
    if (c.message == kNoRefusal) {
        EXPECT_EQ(out.result, ToolOutcome::Result::Taken);
        EXPECT_NEAR(std::hypot(p.x - 200.0, p.y - 200.0), 100.0, kOnCircle);
        // A typed position slightly off the circle is taken to the curve, so the result may differ
        // from it by a few units while its radius must still match closely.
        EXPECT_NEAR(p.x, c.typed.x, 3.0);
        EXPECT_NEAR(p.y, c.typed.y, 3.0);
    } else {
        EXPECT_EQ(out.result, ToolOutcome::Result::Refused);
        EXPECT_EQ(out.refusal, c.message);
        // Compared exactly: a refused drop must not shift the point even slightly.
        EXPECT_EQ(p, before);
    }
}

// The distances from the centre decide the cases: (280, 260) is exactly 100 away, (281.5, 261)
// about 101.8, (350, 250) about 158.1 and (250, 230) about 58.3. The last case lies on the circle
// but on the arc's other key point, so it gets a different refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedDrop,
    ::testing::Values(TypedDropCase{"OnTheCircle", {280.0f, 260.0f}, kNoRefusal},
                      TypedDropCase{"WithinThePickToleranceOfIt", {281.5f, 261.0f}, kNoRefusal},
                      TypedDropCase{"OutsideTheCircle", {350.0f, 250.0f}, prestr::TypedPointOffArc},
                      TypedDropCase{"InsideTheCircle", {250.0f, 230.0f}, prestr::TypedPointOffArc},
                      TypedDropCase{
                          "OntoTheArcsOtherEnd", {200.0f, 300.0f}, prestr::CannotMoveOntoExisting}),
    [](const auto &info) { return std::string(info.param.name); });

// The texts of the end-point editing and of the mirror axis box by their ids.
TEST(DrawingTexts, KeepTheirIds)
{
    ASSERT_GT(pre::testing::loadPreStrings(), 0);
    const std::pair<int, const char *> texts[] = {
        {6, "既存の端点･セグメントの上には移動できません。"},
        {20, "無効な座標あるいは円弧とつながっているので、対応する端点は移動できません。"},
        {62, "%6.2f°"},
        {1042, "全部表示 (&Z)"},
        {1043, "円弧値表示 (&E)"},
        {1044, "線分長表示 (&S)"},
        {1045, "表示無し (&U)"},
        {115, "対称軸確認"},
        {1070, "鉛直対称軸(&V)"},
        {1071, "水平対称軸(&H)"},
    };
    // EXPECT lets the loop run on after a mismatch, and the id printed with it names the wrong
    // entry.
    for (const auto &[id, text] : texts)
        EXPECT_EQ(LoadStringFrom(id), text) << id;
}

} // namespace
} // namespace kx::pre::draw
