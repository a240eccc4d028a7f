// Ini files answer as the profile functions do: names in any letter case, defaults for what is
// missing, and writes that keep every other line.
#include "platform/ini/ini_profile.h"

#include "platform/settings/locked_update.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kx::platform {
namespace {

using testing_support::EnvScope;
using testing_support::TempDir;

// Several expectations rest on details here: CRLF line ends, the blank after the 6, and a second
// [Solver] header that alone holds Later.
const char *const Sample = "; settings of the old system\r\n"
                           "[PreProcessor]\r\n"
                           "ForcedWriteVer = 6 \r\n"
                           "Blank=\r\n"
                           "Quoted=\"  two words  \"\r\n"
                           "Hex=0x1F\r\n"
                           "Neg=-1\r\n"
                           "Junk=12abc\r\n"
                           "Word=abc\r\n"
                           "NoEquals\r\n"
                           "\r\n"
                           "[Solver]\r\n"
                           "ForcedWriteVer=0\r\n"
                           "[Solver]\r\n"
                           "Later=1\r\n";

class IniTest : public ::testing::Test
{
protected:
    // The file gets an upper-case name while the tests ask for vorizu.ini, so their lookups depend
    // on matching without regard to case. The temporary stream is destroyed at the end of the
    // statement, which flushes the text before a test body runs.
    void SetUp() override { std::ofstream(dir.path() / "VORIZU.INI", std::ios::binary) << Sample; }
    TempDir dir;
    // Has to stay below dir: members are initialised in the order of declaration, and this
    // initializer calls dir.path().
    EnvScope home{"KX_CONFIG_HOME", dir.path().string()};
};

TEST_F(IniTest, ReadsIntegersAsTheProfileFunctionDoes)
{
    struct Case
    {
        const char *section;
        const char *key;
        int32_t expected;
    };
    // The default passed is -7, a number no key in Sample holds, so a result of -7 shows that the
    // default was used and cannot be mistaken for the 0 of Word or the -1 of Neg.
    const Case cases[] = {
        {"PreProcessor", "ForcedWriteVer", 6},
        {"preprocessor", "FORCEDWRITEVER", 6}, // names in any case
        {"PreProcessor", "Blank", -7},         // empty value: the default
        {"PreProcessor", "Hex", 31},
        {"PreProcessor", "Neg", -1},
        {"PreProcessor", "Junk", 12}, // digits up to the first other character
        {"PreProcessor", "Word", 0},  // no digits
        {"PreProcessor", "Missing", -7},
        {"PreProcessor", "NoEquals", -7},
        {"Solver", "ForcedWriteVer", 0},
        {"Solver", "Later", -7}, // a repeated section is not read
        {"Nowhere", "ForcedWriteVer", -7},
    };
    for (const Case &c : cases) {
        // The file name itself is matched in any case too.
        EXPECT_EQ(GetPrivateProfileInt(c.section, c.key, -7, "vorizu.ini"), c.expected)
            << c.section << "/" << c.key;
    }
    EXPECT_EQ(GetPrivateProfileInt("Solver", "ForcedWriteVer", 1, "absent.ini"), 1);
}

TEST_F(IniTest, ReadsStrings)
{
    // The inner blanks survive because trimming comes before the quotes are dropped.
    EXPECT_EQ(GetPrivateProfileString("PreProcessor", "Quoted", "d", "vorizu.ini"),
              "  two words  ");
    // A key that is present but empty gives an empty string, whereas the integer read falls back
    // to its default.
    EXPECT_EQ(GetPrivateProfileString("PreProcessor", "Blank", "d", "vorizu.ini"), "");
    EXPECT_EQ(GetPrivateProfileString("PreProcessor", "Missing", "dflt  ", "vorizu.ini"), "dflt");
    EXPECT_EQ(GetPrivateProfileString("PreProcessor", "ForcedWriteVer", "", "Vorizu.Ini"), "6");
}

TEST_F(IniTest, WritesKeepOtherLinesAndTheFileName)
{
    // Replaces the 0 under the first [Solver]; the line takes the caller's spelling of the key
    // while the header keeps its own.
    ASSERT_TRUE(WritePrivateProfileString("solver", "forcedwritever", "1", "vorizu.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Solver", "New", "x", "vorizu.ini"));
    ASSERT_TRUE(WritePrivateProfileString("MESHOUTFORMAT0", "FORMAT0", "(8I5)", "vorizu.ini"));
    ASSERT_TRUE(WritePrivateProfileString("PreProcessor", "Neg", nullptr, "vorizu.ini"));
    ASSERT_TRUE(
        WritePrivateProfileString("PreProcessor", "Inject", "a\n[Solver]\nx=1", "vorizu.ini"));

    // The one existing file was updated; no second spelling appeared.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2); // the file and its lock
    auto text = readWholeFile(dir.path() / "VORIZU.INI");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("; settings of the old system\r\n"), std::string::npos);
    // New lands at the end of the first [Solver] body, ahead of the repeated header, and both
    // written lines end in CRLF like the rest of the file.
    EXPECT_NE(text->find("forcedwritever=1\r\nNew=x\r\n[Solver]"), std::string::npos);
    EXPECT_EQ(GetPrivateProfileInt("Solver", "ForcedWriteVer", 9, "vorizu.ini"), 1);
    EXPECT_EQ(GetPrivateProfileString("MESHOUTFORMAT0", "format0", "", "vorizu.ini"), "(8I5)");
    EXPECT_EQ(GetPrivateProfileInt("PreProcessor", "Neg", 9, "vorizu.ini"), 9);
    EXPECT_EQ(GetPrivateProfileInt("PreProcessor", "ForcedWriteVer", 9, "vorizu.ini"), 6);
    // A line break cannot make a section of its own.
    EXPECT_EQ(GetPrivateProfileString("PreProcessor", "Inject", "", "vorizu.ini"),
              "a [Solver] x=1");

    // Has to follow the checks above, which still read keys of this section.
    ASSERT_TRUE(WritePrivateProfileString("PreProcessor", nullptr, nullptr, "vorizu.ini"));
    EXPECT_EQ(GetPrivateProfileInt("PreProcessor", "ForcedWriteVer", 9, "vorizu.ini"), 9);
    EXPECT_EQ(GetPrivateProfileInt("Solver", "ForcedWriteVer", 9, "vorizu.ini"), 1);
}

TEST_F(IniTest, WriteMakesTheFileAndDeletingFromNoFileMakesNone)
{
    // Deleting from a missing file counts as success, so a true result does not mean that the file
    // exists.
    ASSERT_TRUE(WritePrivateProfileString("Solver", "ConvertOnly", nullptr, "other.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "other.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Solver", "ConvertOnly", "TRUE", "other.ini"));
    // A file made from nothing gets plain LF ends, in contrast to the CRLF kept in an existing
    // one.
    EXPECT_EQ(*readWholeFile(dir.path() / "other.ini"), "[Solver]\nConvertOnly=TRUE\n");
}

TEST_F(IniTest, FileInTheOldCodePageIsRead)
{
    // Byte 0x97 cannot begin a UTF-8 character, so the text is not valid UTF-8 and the read has to
    // fall back to CP932.
    std::ofstream(dir.path() / "old.ini", std::ios::binary)
        << "[MESHOUTFORMAT1]\nTITLE=\x97\x76\x91\x66\n"; // "要素" in CP932
    EXPECT_EQ(GetPrivateProfileString("MESHOUTFORMAT1", "TITLE", "", "old.ini"), "要素");
}

} // namespace
} // namespace kx::platform
