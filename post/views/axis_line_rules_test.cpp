#include "post/views/axis_line_rules.h"

#include "platform/testing/case_names.h"
#include "post/views/window_command_ids.h"

#include <gtest/gtest.h>

namespace kx::post {
namespace {

using kx::testing_support::operator<<;

// A loaded model in stress mode with wires, beams and contact surfaces, narrowed by each case.
AxisLineFacts everything()
{
    return {true, ResultMode::Stress, 2, 3, 4, true};
}

struct AvailabilityCase
{
    const char *name;
    AxisLineFacts facts;
    bool wire, contact, beam, band;
};

AxisLineFacts with(void (*change)(AxisLineFacts &))
{
    AxisLineFacts f = everything();
    change(f);
    return f;
}

const AvailabilityCase kAvailability[] = {
    {"EveryKindOfAFullModel", everything(), true, true, true, true},
    {"NothingWithoutAModel", with([](AxisLineFacts &f) { f.loaded = false; }), false, false, false,
     false},
    {"NothingInStrainMode", with([](AxisLineFacts &f) { f.mode = ResultMode::Strain; }), false,
     false, false, false},
    {"NoWires", with([](AxisLineFacts &f) { f.wires = 0; }), false, true, true, true},
    {"NoBeams", with([](AxisLineFacts &f) { f.beams = 0; }), true, true, false, true},
    {"ContactElementsWithoutChains", with([](AxisLineFacts &f) { f.contactChains = false; }), true,
     false, true, true},
    {"ChainsWithoutContactElements", with([](AxisLineFacts &f) { f.contactElements = 0; }), true,
     false, true, true},
    {"OnlySolidElements",
     with([](AxisLineFacts &f) { f = {true, ResultMode::Stress, 0, 0, 0, false}; }), false, false,
     false, true},
};

class AxisKinds : public ::testing::TestWithParam<AvailabilityCase>
{
};

TEST_P(AxisKinds, AreOfferedByTheModelAndTheMode)
{
    const AvailabilityCase &c = GetParam();
    EXPECT_EQ(axisKindAvailable(kMemberWire, c.facts), c.wire);
    EXPECT_EQ(axisKindAvailable(kMemberContact, c.facts), c.contact);
    EXPECT_EQ(axisKindAvailable(kMemberBeam, c.facts), c.beam);
    EXPECT_EQ(axisKindAvailable(kMemberBand, c.facts), c.band);
    // No other number is a kind, and "none" is never offered as one.
    for (int other : {0, 5, 10, -1})
        EXPECT_FALSE(axisKindAvailable(other, c.facts)) << other;
}

INSTANTIATE_TEST_SUITE_P(Cases, AxisKinds, ::testing::ValuesIn(kAvailability),
                         kx::testing_support::CaseName{});

TEST(AxisKinds, CommandsAndColoursBelongToTheirKind)
{
    struct Row
    {
        int command, kind;
        int entry, unchosenEntry;
    };
    const Row rows[] = {
        {cmd::WireMembers, kMemberWire, 29, 29},
        {cmd::BeamMembers, kMemberBeam, 28, 48},
        {cmd::ContactMembers, kMemberContact, 27, 27},
        {cmd::BandMembers, kMemberBand, 28, 48},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(axisKindOfCommand(r.command), r.kind) << r.command;
        EXPECT_EQ(axisMemberEntry(r.kind, true), r.entry) << r.kind;
        EXPECT_EQ(axisMemberEntry(r.kind, false), r.unchosenEntry) << r.kind;
    }
    EXPECT_EQ(axisKindOfCommand(cmd::ReverseCurves), 0);
}

struct LabelCase
{
    const char *name;
    std::vector<double> values;
    std::optional<std::pair<std::size_t, std::size_t>> labelled; // largest, smallest
};

const LabelCase kLabels[] = {
    // The ends of an open curve are its axis, not values.
    {"OpenCurveLeavesItsEndsOut", {100, 3, -2, 5, -100}, std::pair{3u, 2u}},
    // A ring: its first key point (at the last record's curve point), then the records; its first
    // record counts, its last one not.
    {"RingsFirstRecordIsTheLargest", {5, 9, 3, -2, 5}, std::pair{1u, 3u}},
    {"RingsFirstRecordIsTheSmallest", {5, -9, 3, -2, 5}, std::pair{2u, 1u}},
    {"RingsLastRecordIsNoCandidate", {12, 1, 3, -2, 12}, std::pair{2u, 3u}},
    // A closed band's first sample is left out as an open chain's end is.
    {"ClosedBandScansFromItsSecondSample", {9, 3, -2, 5, 9}, std::pair{3u, 2u}},
    {"FirstOfEqualValues", {0, 4, 1, 4, 1, 0}, std::pair{1u, 2u}},
    {"AllEqualLabelsOnePoint", {0, 2, 2, 2, 0}, std::pair{1u, 1u}},
    {"TooShortForLabels", {0, 1}, std::nullopt},
};

class ExtremeLabels : public ::testing::TestWithParam<LabelCase>
{
};

TEST_P(ExtremeLabels, MarkTheLargestAndSmallestValues)
{
    const LabelCase &c = GetParam();
    AxisCurve curve;
    for (double v : c.values)
        curve.points.push_back({0, 0, v, {}});
    EXPECT_EQ(extremeLabelPoints(curve), c.labelled);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtremeLabels, ::testing::ValuesIn(kLabels),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::post
