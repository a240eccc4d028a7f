// The division window's commands: which rule each follows and what the rules say.
#include "pre/mesh/division_commands.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kx::mesh {
namespace {

using kx::testing_support::operator<<;

// One expectation; the facts are written as {chosen labels, step count}.
struct DivisionCase
{
    const char *name;
    int id;
    DivisionFacts facts;
    bool enabled;
};

// Searches the table itself instead of calling divisionRuleOf, so an id without a row shows up as
// a test failure. EXPECT_NE does not stop the function, hence the second end check before the row
// is dereferenced.
bool enabled(int id, const DivisionFacts &facts)
{
    const auto rows = divisionCommands();
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [id](const DivisionCommand &c) { return c.id == id; });
    EXPECT_NE(row, rows.end()) << "command " << id;
    return row != rows.end() && divisionRuleHolds(row->rule, facts);
}

class DivisionCommandRules : public ::testing::TestWithParam<DivisionCase>
{
};

TEST_P(DivisionCommandRules, EnableAsTheWindowShows)
{
    const DivisionCase &c = GetParam();
    EXPECT_EQ(enabled(c.id, c.facts), c.enabled);
}

// {3, 2} shows that the count rule ignores the steps, {2, 1} that the level rule ignores the
// chosen labels, and {0, 0} that zero steps disable the level just as two do.
constexpr DivisionCase kCases[] = {
    {"CountWithNothingChosen", divcmd::SetCount, {0, 1}, false},
    {"CountWithOneLabelChosen", divcmd::SetCount, {1, 1}, true},
    {"CountInALaterStep", divcmd::SetCount, {3, 2}, true},
    {"LevelOfAOneStepModel", divcmd::OverallLevel, {0, 1}, true},
    {"LevelWithLabelsChosen", divcmd::OverallLevel, {2, 1}, true},
    {"LevelOfATwoStepModel", divcmd::OverallLevel, {0, 2}, false},
    {"LevelOfAModelWithoutSteps", divcmd::OverallLevel, {0, 0}, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, DivisionCommandRules, ::testing::ValuesIn(kCases),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::mesh
