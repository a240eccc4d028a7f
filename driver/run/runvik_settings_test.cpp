// The driver's settings read what the suite stored: each is found under the key and value name
// the programs have always used.
#include "driver/run/runvik_settings.h"

#include "library/settings/reg_profile.h"
#include "library/settings/settings_backend.h"

#include <gtest/gtest.h>

namespace kx::run {
namespace {

class RunvikSettingsTest : public ::testing::Test
{
protected:
    MemorySettings store;
    SettingsBackendScope scope{store};
    const CRegProfile suite{RegRoot::CurrentUser, "Software\\Calbrendo\\Plumera\\2D"};
    const CRegProfile solver{RegRoot::CurrentUser, "Software\\Calbrendo\\vorizu\\Solver"};
};

TEST_F(RunvikSettingsTest, DefaultsWhereNothingIsStored)
{
    EXPECT_EQ(RunvikSettings().TmpDir.value(), "");
    EXPECT_FALSE(RunvikSettings().SolverDebug.value());
    EXPECT_EQ(RunvikSolverSettings().ConvertOnly.value(), "FALSE");
}

TEST_F(RunvikSettingsTest, ReadWhatTheSuiteStored)
{
    ASSERT_EQ(suite.WriteString("PreProcessor\\TmpDir", "/work/tmp"), 0);
    ASSERT_EQ(suite.WriteInt("Solver\\DEBUG", 2), 0);
    ASSERT_EQ(solver.WriteString("ConvertOnly", "true"), 0);
    EXPECT_EQ(RunvikSettings().TmpDir.value(), "/work/tmp");
    EXPECT_TRUE(RunvikSettings().SolverDebug.value());
    EXPECT_EQ(RunvikSolverSettings().ConvertOnly.value(), "true");
}

} // namespace
} // namespace kx::run
