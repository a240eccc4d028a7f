#include "post/views/axis_line_rules.h"
#include "post/views/axis_lines.h"

#include "post/views/axis_line_curves.h"

#include "platform/formats/result_layout.h"
#include "platform/testing/case_names.h"
#include "post/core/testing/stored_members.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kx::post {
namespace {

using kx::testing_support::operator<<;
using testing::Line;
using testing::membersModel;
using testing::StoredBeams;
using testing::StoredContacts;

struct ChainCase
{
    const char *name;
    std::vector<std::pair<float, float>> points;
    std::vector<Line> lines;
    // Per chain: closed, then the segments (0-based, negative: travelled backwards, ~s).
    std::vector<std::pair<bool, std::vector<int>>> chains;
};

const ChainCase kChainCases[] = {
    {"line_drawn_end_to_end_is_one_chain",
     {{0, 0}, {1, 0}, {2, 0}},
     {{1, 2}, {3, 2}},
     {{false, {0, ~1}}}},
    {"line_starts_at_its_free_end_not_at_the_lowest_segment",
     {{0, 0}, {1, 0}, {2, 0}},
     {{2, 3}, {1, 2}},
     {{false, {~0, ~1}}}},
    {"two_separate_rings_are_both_closed",
     {{0, 0}, {1, 0}, {0, 1}, {5, 0}, {6, 0}, {5, 1}},
     {{1, 2}, {2, 3}, {3, 1}, {4, 5}, {5, 6}, {6, 4}},
     {{true, {0, 1, 2}}, {true, {3, 4, 5}}}},
    {"ring_runs_towards_the_lowest_segment_its_first_one_meets",
     {{0, 0}, {1, 0}, {0, 1}},
     {{1, 2}, {3, 1}, {2, 3}},
     {{true, {~0, ~1, ~2}}}},
    {"members_of_another_kind_break_the_line",
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
     {{1, 2}, {2, 3, kMemberWire}, {3, 4}},
     {{false, {0}}, {false, {2}}}},
    {"a_lone_segment_is_an_open_chain", {{0, 0}, {1, 1}}, {{1, 2}}, {{false, {0}}}},
};

class MemberChains : public ::testing::TestWithParam<ChainCase>
{
};

// Chains as {closed, segments}, a segment travelled backwards as its complement (~s).
using ExpectedChains = std::vector<std::pair<bool, std::vector<int>>>;
void expectChains(const std::vector<AxisChain> &chains, const ExpectedChains &expected)
{
    ASSERT_EQ(chains.size(), expected.size());
    for (std::size_t i = 0; i < chains.size(); ++i) {
        EXPECT_EQ(chains[i].closed, expected[i].first) << "chain " << i;
        std::vector<int> got;
        for (std::size_t k = 0; k < chains[i].segments.size(); ++k)
            got.push_back(chains[i].backwards[k] ? ~chains[i].segments[k] : chains[i].segments[k]);
        EXPECT_EQ(got, expected[i].second) << "chain " << i;
    }
}

TEST_P(MemberChains, FollowTheLinesFromTheirFreeEnds)
{
    const ChainCase &c = GetParam();
    const PostModel m = membersModel(c.points, c.lines);
    const std::vector<AxisChain> chains = buildMemberChains(m, kMemberBeam);
    expectChains(chains, c.chains);
}

INSTANTIATE_TEST_SUITE_P(Cases, MemberChains, ::testing::ValuesIn(kChainCases),
                         testing_support::CaseName{});

// Records of a line from (0, 0) to (4, 0) drawn as two segments meeting at (2, 0), the second
// drawn backwards: values at x = 0.5, 1.5, 2.5, 3.5.
std::vector<SegmentMembers> lineRecords(double axial, double moment)
{
    auto rec = [&](float x) { return MemberValue{x, 0, {float(axial * x), float(moment), 0}}; };
    return {{0, {rec(0.5f), rec(1.5f)}}, {1, {rec(3.5f), rec(2.5f)}}};
}

TEST(MemberCurves, StandToTheRightOfTravelWithEndsContinuingTheLine)
{
    const PostModel m = membersModel({{0, 0}, {2, 0}, {4, 0}}, {{1, 2}, {3, 2}});
    const std::vector<AxisChain> chains = buildMemberChains(m, kMemberBeam);
    const std::vector<SegmentMembers> members = lineRecords(2.0, 1.0);
    const std::vector<AxisCurve> axial = memberCurves(m, kMemberBeam, chains, members, 0, 0.5);
    ASSERT_EQ(axial.size(), 1u);
    const AxisCurve &c = axial[0];
    EXPECT_FALSE(c.closed);
    ASSERT_EQ(c.points.size(), 6u);
    // Along x in the order of travel, the key points at the ends.
    const double xs[] = {0, 0.5, 1.5, 2.5, 3.5, 4};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(c.points[i].x, xs[i]) << i;
        // Travel along +x: the right is -y; the axial force 2x is linear, so the extrapolated
        // ends lie on the same line.
        EXPECT_NEAR(c.points[i].graph.y, -0.5 * 2.0 * xs[i], 1e-6) << i;
    }
    // The moment of the segment drawn backwards changes sign: the stored values are the same
    // on both segments, so the curve jumps from -0.5 to +0.5 at the joint.
    const std::vector<AxisCurve> moment = memberCurves(m, kMemberBeam, chains, members, 1, 0.5);
    ASSERT_EQ(moment.size(), 1u);
    EXPECT_DOUBLE_EQ(moment[0].points[2].graph.y, -0.5);
    EXPECT_DOUBLE_EQ(moment[0].points[3].graph.y, 0.5);
    // The other side: the offset's sign.
    const std::vector<AxisCurve> other = memberCurves(m, kMemberBeam, chains, members, 0, -0.5);
    EXPECT_NEAR(other[0].points[2].graph.y, 0.5 * 2.0 * 1.5, 1e-6);
}

TEST(MemberCurves, OnACircularArcStandAlongTheRadius)
{
    // A quarter circle of radius 1 about the origin, anticlockwise from (1, 0) to (0, 1):
    // the right of travel is outwards; travelled backwards, inwards.
    PostModel m = membersModel({{1, 0}, {0, 1}}, {{1, 2}});
    m.segments[0].shape = 2;
    m.segments[0].circle = 0;
    m.circles.push_back({0, 0, 0, 0});
    const double a = std::numbers::pi / 8;
    const MemberValue v{float(std::cos(a)), float(std::sin(a)), {1, 0, 0}};
    const std::vector<SegmentMembers> members = {{0, {v, v}}};
    const std::vector<AxisChain> chains = buildMemberChains(m, kMemberBeam);
    ASSERT_EQ(chains.size(), 1u);
    for (const bool backwards : {false, true}) {
        std::vector<AxisChain> c = chains;
        c[0].backwards[0] = backwards;
        const std::vector<AxisCurve> curves = memberCurves(m, kMemberBeam, c, members, 0, 0.25);
        ASSERT_EQ(curves.size(), 1u);
        const AxisPoint &p = curves[0].points[1];
        const double r = std::hypot(p.graph.x, p.graph.y);
        EXPECT_NEAR(r, backwards ? 0.75 : 1.25, 1e-6) << backwards;
    }
}

TEST(ContactSurfaces, RecordsFollowTheMeshedChainsAndTheShearIsDrawnNegated)
{
    StoredContacts s;
    EXPECT_EQ(contactElementCount(s.m), 2);
    // The records themselves are the reader's test (post/core/member_results_test.cpp).
    const auto r = readMemberResults(s.m, kMemberContact);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(largestMember(*r, 1), 13.0);

    // Travel from (2, 0) to (0, 0): the second segment forwards, the first backwards.
    const std::vector<AxisChain> chains = contactChains(s.m);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_FALSE(chains[0].closed);
    EXPECT_EQ(chains[0].segments, (std::vector<int>{1, 0}));
    EXPECT_EQ(chains[0].backwards, (std::vector<bool>{false, true}));

    // Travel along -x has +y on its right: the normal stress as stored, the shear negated.
    const std::vector<AxisCurve> normal = memberCurves(s.m, kMemberContact, chains, *r, 1, 0.1);
    const std::vector<AxisCurve> shear = memberCurves(s.m, kMemberContact, chains, *r, 0, 0.1);
    ASSERT_EQ(normal.size(), 1u);
    ASSERT_EQ(normal[0].points.size(), 6u);
    const double xs[] = {2, 1.75, 1.25, 0.75, 0.25, 0};
    const double stored[] = {1, 2, 4, 3}; // shear along the travel
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(normal[0].points[i].x, xs[i]) << i;
        EXPECT_NEAR(normal[0].points[i].graph.y, 0.1 * -(9.0 + stored[i - 1]), 1e-6) << i;
        EXPECT_NEAR(shear[0].points[i].graph.y, -0.1 * stored[i - 1], 1e-6) << i;
    }
}

TEST(ContactSurfaces, AChainNamingASegmentTheModelLacksGivesNoChains)
{
    StoredContacts s;
    s.m.chainsAsRead = {{0, {2, 4}}}; // no segment 4
    EXPECT_TRUE(contactChains(s.m).empty());
}

// A ring of three contact segments stays a ring whichever way its first segment was drawn.
TEST(ContactSurfaces, ARingIsDrawnClosedWhicheverWayItsFirstSegmentRuns)
{
    for (const bool firstForward : {true, false}) {
        SCOPED_TRACE(firstForward);
        PostModel m =
            membersModel({{0, 0}, {1, 0}, {0, 1}},
                         {firstForward ? Line{1, 2, kMemberContact} : Line{2, 1, kMemberContact},
                          {2, 3, kMemberContact},
                          {3, 1, kMemberContact}});
        m.chainsAsRead = {{1, {1, 2, 3}}};
        const std::vector<AxisChain> chains = contactChains(m);
        ASSERT_EQ(chains.size(), 1u);
        EXPECT_TRUE(chains[0].closed);
        EXPECT_EQ(chains[0].backwards, (std::vector<bool>{!firstForward, false, false}));
        std::vector<SegmentMembers> members;
        for (int s = 0; s < 3; ++s) {
            const Segment &g = m.segments[std::size_t(s)];
            const KeyPoint &a = m.keyPoints[std::size_t(g.startKeyPoint - 1)];
            const KeyPoint &b = m.keyPoints[std::size_t(g.endKeyPoint - 1)];
            auto at = [&](float t) {
                return MemberValue{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), {0, 1, 0}};
            };
            members.push_back({s, {at(0.25f), at(0.75f)}});
        }
        // Normal stresses along the ring: its first record the smallest, its last the largest.
        const float normal[3][2] = {{-7, -7}, {3, -1}, {4, 9}};
        for (int s = 0; s < 3; ++s)
            for (int r = 0; r < 2; ++r)
                members[std::size_t(s)].values[std::size_t(r)].v[1] = normal[s][r];
        const std::vector<AxisCurve> c = memberCurves(m, kMemberContact, chains, members, 1, 0.1);
        ASSERT_EQ(c.size(), 1u);
        EXPECT_TRUE(c[0].closed);
        // Point 0 is the ring's first key point, at the last record's curve point; the records
        // follow.
        ASSERT_EQ(c[0].points.size(), 7u);
        const AxisPoint &head = c[0].points.front();
        EXPECT_EQ(head.x, 0.0);
        EXPECT_EQ(head.y, 0.0);
        EXPECT_EQ(head.graph.x, c[0].points.back().graph.x);
        EXPECT_EQ(head.graph.y, c[0].points.back().graph.y);
        EXPECT_EQ(c[0].points[1].value, -7.0);
        EXPECT_EQ(c[0].points.back().value, 9.0);
        // Its first record may carry a label, its last one not.
        const auto labelled = extremeLabelPoints(c[0]);
        ASSERT_TRUE(labelled);
        EXPECT_EQ(c[0].points[labelled->first].value, 4.0);
        EXPECT_EQ(labelled->second, 1u);
    }
}

struct BeamChainCase
{
    const char *name;
    std::vector<std::pair<float, float>> points;
    std::vector<Line> lines;
    std::vector<int> unchosen;          // segments whose bit 0 is cleared
    std::vector<std::uint16_t> classes; // per segment: its classification mark
    // Per chain: closed, then the segments (0-based, negative: travelled backwards, ~s).
    std::vector<std::pair<bool, std::vector<int>>> chains;
};

const BeamChainCase kBeamChainCases[] = {
    {"line_from_its_free_end",
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
     {{2, 3}, {1, 2}, {4, 3}},
     {},
     {work::Interior, work::EndLinked, work::EndLinked},
     {{false, {1, 0, ~2}}}},
    // The chain from the free end (2, 0) stops at the first segment of the branch point; the
    // two others meet it there and each is a chain of its own.
    {"branch_ends_the_chain_and_keeps_its_other_beams",
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {2, 1}},
     {{1, 2}, {2, 3}, {3, 4}, {3, 5}},
     {},
     {work::EndLinked, work::Branch, work::Branch, work::Branch},
     {{false, {0, 1}}, {false, {2}}, {false, {3}}}},
    {"ring_is_closed",
     {{0, 0}, {1, 0}, {1, 1}, {0, 1}},
     {{1, 2}, {3, 2}, {3, 4}, {4, 1}},
     {},
     {work::Interior, work::Interior, work::Interior, work::Interior},
     {{true, {0, ~1, 2, 3}}}},
    {"an_unchosen_beam_splits_the_line",
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
     {{1, 2}, {2, 3}, {3, 4}},
     {1},
     {work::Isolated, 0, work::Isolated},
     {{false, {0}}, {false, {2}}}},
    {"wires_are_no_beams",
     {{0, 0}, {1, 0}, {2, 0}},
     {{1, 2}, {2, 3, kMemberWire}},
     {},
     {work::Isolated, 0},
     {{false, {0}}}},
};

class BeamChains : public ::testing::TestWithParam<BeamChainCase>
{
};

TEST_P(BeamChains, JoinTheChosenBeamsBetweenFreeEndsAndBranches)
{
    const BeamChainCase &c = GetParam();
    const PostModel m = membersModel(c.points, c.lines);
    SegmentWork w = newSegmentWork(m);
    for (int s : c.unchosen)
        toggleSegmentSelection(w, s);
    w[0] |= work::Reversed | work::ChainInner; // builder marks of an earlier build go
    const std::vector<AxisChain> chains = buildBeamChains(m, w);
    constexpr std::uint16_t classes =
        work::Isolated | work::StartLinked | work::EndLinked | work::Interior | work::Branch;
    for (std::size_t s = 0; s < c.classes.size(); ++s) {
        EXPECT_EQ(w[s] & classes, c.classes[s]) << "segment " << s;
        // Every chosen beam is in a chain, first, inner or last.
        const bool chained = (w[s] & (work::ChainFirst | work::ChainInner | work::ChainLast)) != 0;
        EXPECT_EQ(chained, c.classes[s] != 0) << "segment " << s;
    }
    EXPECT_TRUE(w[0] & work::Reversed);
    expectChains(chains, c.chains);
}

INSTANTIATE_TEST_SUITE_P(Cases, BeamChains, ::testing::ValuesIn(kBeamChainCases),
                         testing_support::CaseName{});

TEST(BeamSelection, CommandsChangeTheBeamsAndMarkOnlyTheChosenOnes)
{
    PostModel m =
        membersModel({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {{1, 2}, {2, 3, kMemberWire}, {3, 4}});
    SegmentWork w = newSegmentWork(m);
    EXPECT_EQ(w, (SegmentWork{1, 1, 1}));
    clearBeamSelection(m, w);
    EXPECT_EQ(w, (SegmentWork{0, 1, 0}));
    invertBeamSelection(m, w);
    EXPECT_EQ(w, (SegmentWork{1, 1, 1}));
    toggleSegmentSelection(w, 2);
    toggleSegmentSelection(w, 7); // no such segment
    EXPECT_EQ(w, (SegmentWork{1, 1, 0}));
    toggleReversedCurves(w);
    EXPECT_EQ(w, (SegmentWork{0x201, 0x201, 0}));

    // A click finds the beam under it, not the wire or a far one.
    EXPECT_EQ(beamSegmentAt(m, {2.6, 0.05}, 0.1), 2);
    EXPECT_EQ(beamSegmentAt(m, {1.5, 0.0}, 0.1), -1);
    EXPECT_EQ(beamSegmentAt(m, {0.5, 0.3}, 0.1), -1);
}

TEST(BeamSelection, AReversedSegmentsCurveStandsOnTheOtherSide)
{
    const PostModel m = membersModel({{0, 0}, {2, 0}, {4, 0}}, {{1, 2}, {2, 3}});
    SegmentWork w = newSegmentWork(m);
    const std::vector<SegmentMembers> members = {{0, {{0.5f, 0, {1, 0, 0}}, {1.5f, 0, {1, 0, 0}}}},
                                                 {1, {{2.5f, 0, {1, 0, 0}}, {3.5f, 0, {1, 0, 0}}}}};
    w[1] |= work::Reversed;
    const std::vector<AxisChain> chains = buildBeamChains(m, w);
    const std::vector<AxisCurve> c = memberCurves(m, kMemberBeam, chains, members, 0, 0.5, &w);
    ASSERT_EQ(c.size(), 1u);
    ASSERT_EQ(c[0].points.size(), 6u);
    EXPECT_DOUBLE_EQ(c[0].points[2].graph.y, -0.5);
    EXPECT_DOUBLE_EQ(c[0].points[3].graph.y, 0.5);
}

TEST(MemberCurves, OnAnEllipticArcStandAlongItsNormalNotTheChord)
{
    // A quarter of the ellipse x^2/4 + y^2 = 1 from (2, 0) to (0, 1), anticlockwise.
    PostModel m = membersModel({{2, 0}, {0, 1}}, {{1, 2}});
    m.segments[0].shape = 3;
    m.segments[0].ellipse = 0;
    Ellipse e;
    e.cx = 0;
    e.cy = 0;
    e.ratio = 0.5f;
    e.axisX = 2;
    e.axisY = 0;
    m.ellipses.push_back(e);
    const double t = std::numbers::pi / 8;
    const MemberValue v{float(2 * std::cos(t)), float(std::sin(t)), {1, 0, 0}};
    const std::vector<SegmentMembers> members = {{0, {v, v}}};
    const std::vector<AxisCurve> c =
        memberCurves(m, kMemberBeam, buildMemberChains(m, kMemberBeam), members, 0, 1.0);
    ASSERT_EQ(c.size(), 1u);
    const AxisPoint &p = c[0].points[1];
    // The outward normal at the point (travel anticlockwise has the outside on its right).
    const double nx = std::cos(t) / 2, ny = std::sin(t), n = std::hypot(nx, ny);
    const double gx = p.graph.x - p.x, gy = p.graph.y - p.y;
    EXPECT_NEAR(std::hypot(gx, gy), 1.0, 1e-9);
    EXPECT_GT((gx * nx + gy * ny) / n, std::cos(0.05));
}

// What the axis-line window draws, decided without a window: the components the options ask
// for, their pens and the automatic scale: over the components drawn, but over all three forces
// of a beam whose shear force is drawn. 40-byte records hold no shear force: it is 0.
struct DrawnCase
{
    const char *name;
    int kind;
    int recordLength;
    AxisOptions options;
    std::vector<int> components;
    std::vector<int> pens;
    float scale; // automatic
};

const DrawnCase kDrawnCases[] = {
    {"beam_forces_without_stored_shear",
     kMemberBeam,
     40,
     {1, 1, 1, 1, 1, 1},
     {0, 1, 2},
     {0, 1, 2},
     21},
    {"beam_shear_where_stored", kMemberBeam, 44, {1, 1, 1, 1, 1, 1}, {0, 1, 2}, {0, 1, 2}, 31},
    {"beam_axial_and_shear_scale_by_the_moment_too",
     kMemberBeam,
     40,
     {1, 0, 1, 0, 0, 0},
     {0, 2},
     {0, 2},
     21},
    {"beam_shear_alone_without_stored_shear", kMemberBeam, 40, {0, 0, 1, 0, 0, 0}, {2}, {2}, 21},
    {"beam_moment_and_shear_where_stored", kMemberBeam, 44, {0, 1, 1, 0, 0, 0}, {1, 2}, {1, 2}, 31},
    {"beam_axial_and_moment_scale_by_those",
     kMemberBeam,
     44,
     {1, 1, 0, 0, 0, 0},
     {0, 1},
     {0, 1},
     21},
    {"beam_moment_alone_keeps_its_pen", kMemberBeam, 44, {0, 1, 0, 1, 1, 1}, {1}, {1}, 21},
    {"beam_axial_force_alone_scales_by_it", kMemberBeam, 44, {1, 0, 0, 0, 0, 0}, {0}, {0}, 11},
    {"no_beam_force_on_draws_nothing", kMemberBeam, 40, {0, 0, 0, 1, 1, 1}, {}, {}, 1},
    {"contact_both_stresses", kMemberContact, 40, {0, 0, 0, 1, 1, 0}, {0, 1}, {0, 1}, 13},
    {"contact_normal_alone_takes_the_first_pen",
     kMemberContact,
     40,
     {1, 1, 1, 0, 1, 0},
     {1},
     {0},
     13},
    {"contact_shear_alone_scales_by_the_shear",
     kMemberContact,
     40,
     {1, 1, 1, 1, 0, 0},
     {0},
     {0},
     4},
};

class AxisLineDrawing : public ::testing::TestWithParam<DrawnCase>
{
};

TEST_P(AxisLineDrawing, ComponentsPensAndScaleFollowTheOptions)
{
    const DrawnCase &c = GetParam();
    PostModel m = c.kind == kMemberBeam ? StoredBeams(c.recordLength).m : StoredContacts().m;
    SegmentWork work = newSegmentWork(m);
    AxisLineCurves lines;
    lines.update(m, c.kind, c.options, work);
    ASSERT_TRUE(lines.members().has_value());
    EXPECT_EQ(lines.components(), c.components);
    EXPECT_EQ(lines.scale(), c.scale);
    const std::vector<ComponentCurves> drawn = lines.curves(m, 100.0, 1, work);
    std::vector<int> components, pens;
    for (const ComponentCurves &d : drawn) {
        components.push_back(d.component);
        pens.push_back(d.pen);
        EXPECT_EQ(d.curves.size(), 1u) << d.component;
    }
    EXPECT_EQ(components, c.components);
    EXPECT_EQ(pens, c.pens);
}

INSTANTIATE_TEST_SUITE_P(Cases, AxisLineDrawing, ::testing::ValuesIn(kDrawnCases),
                         testing_support::CaseName{});

// The largest value stands the reference length off its axis in the picture, on the side asked
// for; a scale set by hand survives the next update, and records that cannot be read give no
// scale and no curves.
TEST(AxisLineDrawing, TheScaleStandsTheLargestValueTheReferenceLengthOff)
{
    StoredBeams s(rst::RecordLength40);
    SegmentWork work = newSegmentWork(s.m);
    AxisLineCurves lines;
    const AxisOptions momentOnly{0, 1, 0, 0, 0, 0};
    lines.update(s.m, kMemberBeam, momentOnly, work);
    const double pixelsPerUnit = 40.0;
    for (int side : {1, -1}) {
        const std::vector<ComponentCurves> drawn = lines.curves(s.m, pixelsPerUnit, side, work);
        ASSERT_EQ(drawn.size(), 1u);
        // The records lie between the key points at the ends, whose values are extrapolated.
        const std::vector<AxisPoint> &points = drawn[0].curves.at(0).points;
        ASSERT_EQ(points.size(), 4u);
        const auto peak =
            std::max_element(points.begin() + 1, points.end() - 1, [](auto &a, auto &b) {
                return std::fabs(a.value) < std::fabs(b.value);
            });
        EXPECT_EQ(peak->value, 21.0);
        EXPECT_NEAR((peak->graph.y - peak->y) * pixelsPerUnit, -side * kReferenceLength, 1e-3)
            << side;
    }

    lines.scale() = 5.0f;
    lines.update(s.m, kMemberBeam, {1, 1, 1, 1, 1, 1}, work);
    EXPECT_EQ(lines.scale(), 5.0f);

    s.m.resultData.clear();
    keepMemberResults(s.m); // a step read without the records
    AxisLineCurves unread;
    unread.update(s.m, kMemberBeam, momentOnly, work);
    EXPECT_FALSE(unread.members().has_value());
    EXPECT_EQ(unread.scale(), 0.0f);
    EXPECT_TRUE(unread.curves(s.m, pixelsPerUnit, 1, work).empty());
}

TEST(AxisOptions, KeepSixSwitchesAndFallBackToAllOn)
{
    const AxisOptions all{1, 1, 1, 1, 1, 1};
    EXPECT_EQ(parseAxisOptions("1,1,1,1,1,1"), all);
    EXPECT_EQ(parseAxisOptions("0,2,0,1,0,0"), (AxisOptions{0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(parseAxisOptions("1,0"), all);
    EXPECT_EQ(parseAxisOptions("x,1,1,1,1,1"), all);
    EXPECT_EQ(formatAxisOptions({0, 1, 0, 1, 0, 1}), "0,1,0,1,0,1");
}

} // namespace
} // namespace kx::post
