// The start-analysis command is enabled only for a meshed model with something to analyse,
// materials for its regions and at least one restraint.

#include "driver/run/analysis_command.h"

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

namespace kx::run {
namespace {

// One model and the answer the rule must give for it; the model is built in full before the test
// runs, so a case shares no state with another.
struct EnableCase
{
    const char *name;
    AnalysisReadiness model;
    bool enabled;
};

// The baseline that passes every clause. Wire sets, beam sets, pairs and surface restraints stay
// 0, so the regions alone give something to analyse and the point restraint alone holds the model.
// Setting one of those here would turn NothingToAnalyse or NoRestraints true.
AnalysisReadiness ready()
{
    AnalysisReadiness m;
    m.regions = 2;
    m.elements = 40;
    m.meshGenerated = true;
    m.materials = 1;
    m.pointRestraints = 1;
    return m;
}

// Edits a fresh baseline, so a false case that changes one field pins the clause that field feeds.
// The callable must take its argument by reference, or the change is lost.
template <typename F> AnalysisReadiness with(F change)
{
    AnalysisReadiness m = ready();
    change(m);
    return m;
}

class AnalysisCommandTest : public ::testing::TestWithParam<EnableCase>
{
};

TEST_P(AnalysisCommandTest, FollowsTheEnableRule)
{
    EXPECT_EQ(analysisCommandEnabled(GetParam().model), GetParam().enabled);
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Models, AnalysisCommandTest,
    ::testing::Values(
        EnableCase{"MeshedModel", ready(), true},
        EnableCase{"NothingToAnalyse", with([](auto &m) { m.regions = 0; }), false},
        EnableCase{"OnlyWireSets", with([](auto &m) {
                       m.regions = 0;
                       // With no regions the rule asks for no materials, so 0 must still pass.
                       m.materials = 0;
                       m.wireSets = 1;
                   }),
                   true},
        EnableCase{"OnlyBeamSets", with([](auto &m) {
                       m.regions = 0;
                       m.materials = 0;
                       m.beamSets = 1;
                   }),
                   true},
        EnableCase{"NoElements", with([](auto &m) { m.elements = 0; }), false},
        EnableCase{"MeshDiscarded", with([](auto &m) { m.meshGenerated = false; }), false},
        EnableCase{"RegionsWithoutMaterials", with([](auto &m) { m.materials = 0; }), false},
        EnableCase{"NoRestraints", with([](auto &m) { m.pointRestraints = 0; }), false},
        EnableCase{"SurfaceRestraintsOnly", with([](auto &m) {
                       m.pointRestraints = 0;
                       // The two restraint counts are summed: 0 + 3 is enough.
                       m.surfaceRestraints = 3;
                   }),
                   true},
        EnableCase{"PairsOnly", with([](auto &m) {
                       m.pointRestraints = 0;
                       // A pair replaces restraints altogether: both counts are 0 here.
                       m.pairs = 1;
                   }),
                   true}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx::run
