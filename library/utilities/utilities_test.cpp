// Paths split as callers expect, mail hands the model to xdg-email as one argument, and trace
// texts are bounded.
#include "library/utilities/debug_trace.h"
#include "library/utilities/mapi_mail.h"
#include "library/utilities/path_utils.h"

#include "platform/settings/locked_update.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace kx {
namespace {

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

TEST(PathUtils, FullPathAndCurrentDir)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "sub");
    auto old = std::filesystem::current_path();
    ASSERT_TRUE(SetCurrentDir(dir.path().string()));
    EXPECT_EQ(GetFullPath("sub/../sub/m.pmxl"),
              (std::filesystem::current_path() / "sub/m.pmxl").string());
    EXPECT_FALSE(SetCurrentDir("absent"));
    std::filesystem::current_path(old);
}

class MailTest : public ::testing::Test
{
protected:
    // A stand-in xdg-email that records its arguments one per line and ends with `status`.
    void makeMailer(int status)
    {
        std::filesystem::create_directories(dir.path() / "bin");
        auto script = dir.path() / "bin" / "xdg-email";
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                              << (dir.path() / "args").string() << "\"\nexit " << status << "\n";
        ::chmod(script.c_str(), 0700);
    }
    TempDir dir;
};

TEST_F(MailTest, UnavailableWithoutXdgEmail)
{
    EnvScope path("PATH", (dir.path() / "empty").string() + ":relative/bin");
    CMapiMail mail;
    EXPECT_EQ(mail.IsAvailable(), 0);
    EXPECT_EQ(mail.SendDocument("/x.pmxl"), 0);
}

TEST_F(MailTest, PathGoesAsOneArgumentWithoutAShell)
{
    makeMailer(0);
    EnvScope path("PATH", (dir.path() / "bin").string());
    CMapiMail mail;
    ASSERT_EQ(mail.IsAvailable(), 1);
    std::string model = (dir.path() / "a b;$(touch pwned) 'q'.pmxl").string();
    EXPECT_EQ(mail.SendDocument(model), 1);
    EXPECT_EQ(*platform::readWholeFile(dir.path() / "args"), "--attach\n" + model + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(MailTest, RelativePathIsMadeAbsoluteAndFailureIsReported)
{
    makeMailer(3);
    EnvScope path("PATH", (dir.path() / "bin").string());
    CMapiMail mail;
    EXPECT_EQ(mail.SendDocument("-rf.pmxl"), 0);
    EXPECT_EQ(*platform::readWholeFile(dir.path() / "args"),
              "--attach\n" + (std::filesystem::current_path() / "-rf.pmxl").string() + "\n");
}

std::string traceText(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = formatTraceText(format, args);
    va_end(args);
    return s;
}

TEST(DebugTrace, TextIsBoundedAndSendsNothingWithoutAViewer)
{
    EXPECT_EQ(traceText("step %d of %Fd: %.2f", 3, 7, 0.5), "step 3 of 7: 0.50");
    std::string longText(2000, 'x');
    EXPECT_EQ(traceText("%s", longText.c_str()).size(), DebugTraceMaxChars);
    // A cut never splits a character.
    std::string japanese;
    for (int i = 0; i < 400; ++i)
        japanese += "解";
    EXPECT_EQ(traceText("%s", japanese.c_str()).size(), 1023u - 1023u % 3u);
    EXPECT_FALSE(debugViewerPresent());
    DebugTrace("nothing to send %d", 1);
}

} // namespace
} // namespace kx
