// The in-memory ini files answer as the real files do, so tests of the version overrides can
// rely on them.
#include "library/settings/ini_backend.h"

#include "platform/settings/locked_update.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

using testing_support::EnvScope;
using testing_support::TempDir;

// One script of writes and reads, run against the files and against memory.
void runScript(IniBackend &ini)
{
    EXPECT_EQ(PreForcedWriteVer.value(), 7);
    EXPECT_EQ(PreForcedReadVer.value(), -1);
    EXPECT_EQ(SolverForcedWriteVer.value(), 1);
    ASSERT_TRUE(ini.writeString("VORIZU.INI", "preprocessor", "ForcedReadVer", "5"));
    ASSERT_TRUE(ini.writeString("vorizu.ini", "Solver", "FORCEDWRITEVER", " 0x0 "));
    ASSERT_TRUE(ini.writeString("vorizu.ini", "MESHOUTFORMAT0", "FORMAT0", "(8I5)"));
    EXPECT_EQ(PreForcedReadVer.value(), 5);
    EXPECT_EQ(SolverForcedWriteVer.value(), 0);
    EXPECT_EQ(ini.getString("Vorizu.ini", "meshoutformat0", "format0", "x"), "(8I5)");
    EXPECT_EQ(ini.getString("vorizu.ini", "MESHOUTFORMAT0", "FORMAT1", "dflt "), "dflt");
    ASSERT_TRUE(ini.writeString("vorizu.ini", "PreProcessor", nullptr, nullptr));
    EXPECT_EQ(PreForcedReadVer.value(), -1);
    ASSERT_TRUE(ini.writeString("vorizu.ini", "Solver", "ForcedWriteVer", ""));
    EXPECT_EQ(SolverForcedWriteVer.value(), 1); // an empty value gives the default
}

TEST(IniBackend, FilesAndMemoryAnswerAlike)
{
    TempDir dir;
    EnvScope home("KX_CONFIG_HOME", dir.path().string());
    {
        SCOPED_TRACE("files");
        runScript(iniBackend());
    }
    MemoryIni memory;
    IniBackendScope scope(memory);
    {
        SCOPED_TRACE("memory");
        runScript(memory);
    }
    EXPECT_EQ(memory.text("VORIZU.ini"), *platform::readWholeFile(dir.path() / "VORIZU.INI"));
}

} // namespace
} // namespace kx
