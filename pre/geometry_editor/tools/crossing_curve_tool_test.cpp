// The crossing arc and circle show the plain arc's and circle's feedback while they are drawn:
// the chord with its first end's mark, then the arc about the chosen centre with the marks of both
// ends, its radii and its sweep; the circle with its radius line.
#include "pre/geometry_editor/tools/crossing_curve_tool.h"

#include <gtest/gtest.h>

#include "library/host/scripted_host.h"
#include "pre/geometry_editor/testing/draw_scripts.h"
#include "pre/geometry_editor/testing/geometry_faults.h"
#include "pre/geometry_editor/tools/arc_tool.h"
#include "pre/geometry_editor/tools/circle_tool.h"

namespace kx::pre::draw {
namespace {

struct FeedbackCase
{
    const char *name;
    int command;                              // cmd::CrossingArc or cmd::CrossingCircle
    std::vector<model::DevicePoint> clicks;   // before the pointer moves
    model::DevicePoint pointer;               // where it moves then
    std::vector<PreviewShape::Kind> expected; // the kinds shown, in order
};

class CrossingCurveFeedback : public ::testing::TestWithParam<FeedbackCase>
{
};

// The same clicks and pointer under the plain tool of the same figure.
Preview plainPreview(const FeedbackCase &c, model::ModelData &s, const DrawEnv &env)
{
    ArcTool arc(mode::ArcTwoPointsCentre);
    CircleTool circle;
    Tool &plain = c.command == cmd::CrossingCircle ? static_cast<Tool &>(circle) : arc;
    for (model::DevicePoint at : c.clicks)
        plain.acceptPoint(s, env, {model::deviceToWorld(env.view, at), at, true, false});
    plain.moveTo(env, c.pointer, false);
    return plain.preview(s, env);
}

TEST_P(CrossingCurveFeedback, IsThePlainFiguresFeedback)
{
    const FeedbackCase &c = GetParam();
    ScriptedHost host;
    HostScope hostScope{host};
    model::ModelData s;
    testing::internal::addLine(s, {100, 100}, {200, 100}, 0);
    Selection range;
    range.segments = {0};
    const model::ViewTransform view = testing::scriptView();
    const DrawEnv env{view, 3, true, false, c.command};
    CrossingCurveTool tool(c.command, range);
    for (model::DevicePoint at : c.clicks)
        tool.acceptPoint(s, env, {model::deviceToWorld(view, at), at, true, false});
    ASSERT_EQ(tool.step(), int(c.clicks.size()));
    tool.moveTo(env, c.pointer, false);
    const Preview shown = tool.preview(s, env);
    std::vector<PreviewShape::Kind> kinds;
    for (const PreviewShape &shape : shown.shapes)
        kinds.push_back(shape.kind);
    EXPECT_EQ(kinds, c.expected);
    model::ModelData plainModel;
    EXPECT_EQ(shown.shapes, plainPreview(c, plainModel, env).shapes);
}

using K = PreviewShape::Kind;
INSTANTIATE_TEST_SUITE_P(
    Figures, CrossingCurveFeedback,
    ::testing::Values(
        // The chord from (150, 250) towards the pointer: the first end's mark and the line.
        FeedbackCase{"ArcChord", cmd::CrossingArc, {{150, 150}}, {250, 180}, {K::Marker, K::Line}},
        // The chord (150, 250)-(250, 250), the pointer above it: both ends' marks, the arc,
        // the radii to both ends and the sweep.
        FeedbackCase{"ArcCentre",
                     cmd::CrossingArc,
                     {{150, 150}, {250, 150}},
                     {200, 100},
                     {K::Marker, K::Marker, K::Arc, K::Line, K::Line, K::Label}},
        // The centre (150, 250) and the pointer on the rim: the radius line and the circle.
        FeedbackCase{"Circle", cmd::CrossingCircle, {{150, 150}}, {190, 120}, {K::Line, K::Arc}}),
    [](const auto &info) { return std::string(info.param.name); });

// The sweep readout follows the pointer: a centre on the chord gives a half turn.
TEST(CrossingCurveFeedback, ReadsTheSweepOfTheArcShown)
{
    ScriptedHost host;
    HostScope hostScope{host};
    model::ModelData s;
    Selection range;
    const model::ViewTransform view = testing::scriptView();
    const DrawEnv env{view, 3, true, false, cmd::CrossingArc};
    CrossingCurveTool tool(cmd::CrossingArc, range);
    for (model::DevicePoint at : {model::DevicePoint{150, 150}, model::DevicePoint{250, 150}})
        tool.acceptPoint(s, env, {model::deviceToWorld(view, at), at, true, false});
    tool.moveTo(env, {200, 150}, false);
    const Preview shown = tool.preview(s, env);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.shapes.back().kind, PreviewShape::Kind::Label);
    EXPECT_EQ(shown.shapes.back().text, sweepLabel(3.1415926));
    EXPECT_EQ(shown.shapes.back().a, (model::DevicePoint{190, 150}));
}

} // namespace
} // namespace kx::pre::draw
