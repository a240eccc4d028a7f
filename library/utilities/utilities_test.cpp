// Paths split as callers expect, mail hands the model to xdg-email as one argument, and trace
// texts are bounded.
#include "library/utilities/debug_trace.h"
#include "library/utilities/mapi_mail.h"
#include "library/utilities/path_utils.h"

#include "platform/settings/locked_update.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace kx {
namespace {

using kx::testing_support::operator<<;
using testing_support::EnvScope;
using testing_support::TempDir;

TEST(PathUtils, SplitsPaths)
{
    struct Case
    {
        const char *path;
        const char *dir;
        const char *title;
        const char *ext;
    };
    const Case cases[] = {
        {"/home/u/models/tunnel.pmxl", "/home/u/models/", "tunnel", ".pmxl"},
        {"/home/u/a.b/slope", "/home/u/a.b/", "slope", ""},
        {"archive.tar.gz", "", "archive.tar", ".gz"},
        {"/x/.hidden", "/x/", "", ".hidden"},
        {"/x/dir/", "/x/dir/", "", ""},
        {"モデル/断面.pmx", "モデル/", "断面", ".pmx"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GetPathDrive(c.path), "") << c.path;
        EXPECT_EQ(GetPathDir(c.path), c.dir) << c.path;
        EXPECT_EQ(GetPathTitle(c.path), c.title) << c.path;
        EXPECT_EQ(GetPathExt(c.path), c.ext) << c.path;
    }
    std::string longName(400, 'n'); // no fixed length cuts a path short
    EXPECT_EQ(GetPathTitle("/d/" + longName + ".pmxl"), longName);
}

TEST(PathUtils, FullPathIsAbsoluteAndNormal)
{
    testing_support::TempDir dir;
    const std::filesystem::path root = std::filesystem::canonical(dir.path());
    std::filesystem::create_directory(root / "sub");
    testing_support::CurrentFolderScope here(root);
    EXPECT_EQ(GetFullPath("sub/../sub/./m.pmxl"), (root / "sub/m.pmxl").string());
}

// What pre opens from its command line: a ".." after a folder link climbs from where the link
// leads, as the system's open does, and the last name stays as given even when it is a link.
TEST(PathUtils, FullPathReadsFolderLinksAsTheSystemDoes)
{
    testing_support::TempDir dir;
    const std::filesystem::path root = std::filesystem::canonical(dir.path());
    std::filesystem::create_directories(root / "real" / "sub");
    std::filesystem::create_directory_symlink("real/sub", root / "lnk");
    std::filesystem::create_symlink("m.pmxl", root / "real" / "named.pmxl");
    testing_support::CurrentFolderScope here(root);
    EXPECT_EQ(GetFullPath("lnk/../m.pmxl"), (root / "real" / "m.pmxl").string());
    EXPECT_EQ(GetFullPath("lnk/../named.pmxl"), (root / "real" / "named.pmxl").string());
    // A folder that is not there is no way up: the path fails where the system's open fails.
    EXPECT_EQ(GetFullPath("none/../m.pmxl"), (root / "none/../m.pmxl").string());
}

class MailTest : public ::testing::Test
{
protected:
    // A stand-in xdg-email that records its arguments one per line (the file appears whole) and
    // ends with `status`, after the file "release" exists when `waits`.
    void makeMailer(int status, bool waits = false)
    {
        std::filesystem::create_directories(dir.path() / "bin");
        auto script = dir.path() / "bin" / "xdg-email";
        const std::string args = (dir.path() / "args").string();
        // The test's PATH holds only the stand-in: the script finds its own tools.
        std::ofstream(script)
            << "#!/bin/sh\nPATH=/usr/bin:/bin\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
            << args << ".part\"\nmv \"" << args << ".part\" \"" << args << "\"\n"
            << (waits ? waitForRelease() : "") << "exit " << status << "\n";
        ::chmod(script.c_str(), 0700);
        makeMailHandler("thunderbird.desktop");
    }
    // A stand-in xdg-mime that names `handler` as the desktop's mail program.
    void makeMailHandler(const std::string &handler)
    {
        std::filesystem::create_directories(dir.path() / "bin");
        auto script = dir.path() / "bin" / "xdg-mime";
        std::ofstream(script) << "#!/bin/sh\n[ \"$3\" = x-scheme-handler/mailto ] && echo '"
                              << handler << "'\nexit 0\n";
        ::chmod(script.c_str(), 0700);
    }
    // Up to 5 s for "release", then "released" or "timed out" into "outcome".
    std::string waitForRelease() const
    {
        const std::string release = (dir.path() / "release").string();
        const std::string outcome = (dir.path() / "outcome").string();
        return "i=0\nwhile [ ! -e \"" + release +
               "\" ] && [ $i -lt 500 ]; do sleep 0.01; i=$((i+1)); done\n"
               "if [ -e \"" +
               release + "\" ]; then echo released; else echo 'timed out'; fi > \"" + outcome +
               ".part\"\nmv \"" + outcome + ".part\" \"" + outcome + "\"\n";
    }
    // The text of a file the mailer writes, once it has (the mailer runs on its own).
    std::string written(const char *name)
    {
        const auto file = dir.path() / name;
        for (int i = 0; i < 1000 && !std::filesystem::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto text = platform::readWholeFile(file);
        return text ? *text : std::string("(nothing written)");
    }
    std::string recordedArgs() { return written("args"); }
    TempDir dir;
};

TEST_F(MailTest, UnavailableWithoutXdgEmail)
{
    EnvScope path("PATH", (dir.path() / "empty").string() + ":relative/bin");
    CMapiMail mail;
    EXPECT_EQ(mail.IsAvailable(), 0);
    EXPECT_EQ(mail.SendDocument("/x.pmxl"), 0);
}

// xdg-email is installed with every desktop, but hands a mail to nothing unless a mail program
// is set: then there is no mail to send.
TEST_F(MailTest, UnavailableWithoutAMailProgram)
{
    makeMailer(0);
    makeMailHandler("");
    EnvScope path("PATH", (dir.path() / "bin").string());
    CMapiMail mail;
    EXPECT_EQ(mail.IsAvailable(), 0);
    EXPECT_EQ(mail.SendDocument("/x.pmxl"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "args"));
}

TEST_F(MailTest, PathGoesAsOneArgumentWithoutAShell)
{
    makeMailer(0);
    EnvScope path("PATH", (dir.path() / "bin").string());
    CMapiMail mail;
    ASSERT_EQ(mail.IsAvailable(), 1);
    std::string model = (dir.path() / "a b;$(touch pwned) 'q'.pmxl").string();
    EXPECT_EQ(mail.SendDocument(model), 1);
    EXPECT_EQ(recordedArgs(), "--attach\n" + model + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(MailTest, RelativePathIsMadeAbsolute)
{
    makeMailer(3);
    EnvScope path("PATH", (dir.path() / "bin").string());
    CMapiMail mail;
    EXPECT_EQ(mail.SendDocument("-rf.pmxl"), 1);
    EXPECT_EQ(recordedArgs(),
              "--attach\n" + (std::filesystem::current_path() / "-rf.pmxl").string() + "\n");
}

TEST_F(MailTest, ReturnsWhileTheMailProgramIsStillOpen)
{
    // The mailer ends only once released, which happens after SendDocument has returned.
    makeMailer(0, true);
    EnvScope path("PATH", (dir.path() / "bin").string());
    CMapiMail mail;
    EXPECT_EQ(mail.SendDocument("/x.pmxl"), 1);
    EXPECT_EQ(recordedArgs(), "--attach\n/x.pmxl\n");
    std::ofstream(dir.path() / "release") << "";
    EXPECT_EQ(written("outcome"), "released\n");
}

std::string traceText(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = formatTraceText(format, args);
    va_end(args);
    return s;
}

TEST(DebugTrace, TextIsBoundedNeverInsideACharacter)
{
    EXPECT_EQ(traceText("step %d of %Fd: %.2f", 3, 7, 0.5), "step 3 of 7: 0.50");
    std::string longText(2000, 'x');
    EXPECT_EQ(traceText("%s", longText.c_str()).size(), DebugTraceMaxChars);
    std::string japanese;
    for (int i = 0; i < 400; ++i)
        japanese += "解";
    EXPECT_EQ(traceText("%s", japanese.c_str()).size(), 1023u - 1023u % 3u);
}

// What reaches standard error for each value of the switch.
struct TraceSwitchCase
{
    const char *name;
    const char *value; // nullptr: not set
    std::string written;
};

const TraceSwitchCase kTraceSwitch[] = {
    {"unset", nullptr, ""},
    {"empty", "", ""},
    {"zero", "0", ""},
    {"one", "1", "region 2: 1 -> -1\n"},
    {"any word", "yes", "region 2: 1 -> -1\n"},
};

class DebugTraceSwitch : public ::testing::TestWithParam<TraceSwitchCase>
{
};

TEST_P(DebugTraceSwitch, WritesOneLineToStandardErrorOnlyWhenAsked)
{
    const TraceSwitchCase &c = GetParam();
    std::optional<EnvScope> env;
    if (c.value)
        env.emplace(DebugTraceVariable, c.value);
    else
        ::unsetenv(DebugTraceVariable);
    ::testing::internal::CaptureStderr();
    // A viewer's line end becomes one plain line break.
    DebugTrace("region %d: %d -> %d\r\n", 2, 1, -1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.written);
}

INSTANTIATE_TEST_SUITE_P(Cases, DebugTraceSwitch, ::testing::ValuesIn(kTraceSwitch),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx
