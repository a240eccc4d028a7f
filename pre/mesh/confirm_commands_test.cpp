// The confirmation window's commands: each flag's command is checked by its flag, the mesh and
// shrink commands need a mesh and rest without a check mark when there is none, and back is a
// plain command.
#include "pre/mesh/confirm_commands.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

namespace kx::mesh {
namespace {

using kx::testing_support::operator<<;

struct ConfirmCase
{
    const char *name;
    int id;
    unsigned flags;
    bool hasMesh;
    bool enabled;
    bool checkable;
    bool checked;
};

class ConfirmCommandRules : public ::testing::TestWithParam<ConfirmCase>
{
};

TEST_P(ConfirmCommandRules, EnableAndCheckAsTheBarShows)
{
    const ConfirmCase &c = GetParam();
    const CommandState s = confirmCommandState(c.id, c.flags, c.hasMesh);
    EXPECT_EQ(s.enabled, c.enabled);
    EXPECT_EQ(s.checkable, c.checkable);
    EXPECT_EQ(s.checked, c.checked);
}

using namespace confirmcmd;
constexpr unsigned kStart = confirmflag::Mesh | confirmflag::Conditions;
constexpr ConfirmCase kCases[] = {
    {"MeshShownWithAMesh", Mesh, kStart, true, true, true, true},
    {"MeshShownWithoutAMeshRestsUnchecked", Mesh, kStart, false, false, true, false},
    {"ShrinkOffWithAMesh", Shrink, kStart, true, true, true, false},
    {"ShrinkOnWithoutAMeshRestsUnchecked", Shrink, confirmflag::Shrink, false, false, true, false},
    {"ConditionsWithoutAMesh", Conditions, kStart, false, true, true, true},
    {"ConditionsOff", Conditions, confirmflag::Mesh, true, true, true, false},
    {"CheckOnWithoutAMesh", Check, confirmflag::Check, false, true, true, true},
    {"CheckOff", Check, kStart, true, true, true, false},
    {"BackWithoutAMesh", Back, kStart, false, true, false, false},
};
INSTANTIATE_TEST_SUITE_P(Flags, ConfirmCommandRules, ::testing::ValuesIn(kCases),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::mesh
