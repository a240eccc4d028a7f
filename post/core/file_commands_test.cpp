// The file commands without a window: open starts in the folder the ini file keeps and opens
// what is picked; a recent-file item opens its path; the pre-processor is started beside this
// program with the model and Post ends only when it started; mail without a mail program and a
// print page that cannot be saved say so.
#include "post/core/file_commands.h"

#include "library/host/testing/test_backends.h"
#include "library/settings/ini_backend.h"
#include "library/settings/settings_backend.h"
#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"
#include "platform/testing/temp_dir.h"
#include "post/core/frame_commands.h"
#include "post/core/post_frame_logic.h"
#include "post/core/post_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace kx::post {
namespace {

class RecordingShell : public FileCommandShell, public ModelSessionShell
{
public:
    std::vector<std::string> calls;
    std::string pick;       // the dialogs' answer; empty: cancelled
    bool startsFine = true; // whether a program starts

    std::string chooseModel(const std::string &folder) override
    {
        calls.push_back("choose model in " + folder);
        return pick;
    }
    std::string choosePrintWorkFile(const std::string &suggested) override
    {
        calls.push_back("choose print work file at " + suggested);
        return pick;
    }
    bool startSuiteProgram(const std::string &name, const std::vector<std::string> &args) override
    {
        std::string line = "start " + name;
        for (const std::string &a : args)
            line += " " + a;
        calls.push_back(line);
        return startsFine;
    }
    void exitProgram() override { calls.push_back("exit"); }
    void newFileOpening() override {}
    void modelRead(bool) override {}
    void resultModeChanged() override {}
    void modelClosed() override { calls.push_back("closed"); }
    std::optional<int> chooseStep(const std::vector<std::string> &, int) override { return {}; }
};

LoadOutcome loadAnything(PostModel &m, const std::string &, const LoadOptions &o)
{
    m.kind = FileKind::PlainText;
    m.analysedSteps = 1;
    m.shownStep = o.step;
    m.loaded = true;
    return {true, std::nullopt};
}

class FileCommandsTest : public testing::Test, protected testing_support::TestBackends
{
protected:
    std::vector<std::string> boxes() const { return host.texts(); }

    testing_support::TempDir tmp;
    PostModel model;
    CPostDocStore store{tmp.path().string()};
    RecordingShell shell;
    ModelSession session{model, store, shell, loadAnything};
    CMapiMail mail;
    FileCommands files{shell, session, store, mail};
};

TEST_F(FileCommandsTest, OpenStartsInTheKeptFolderAndOpensWhatIsPicked)
{
    PostProcessorSettings().CurrentDirectory.setValue("/models");
    ASSERT_TRUE(files.run(cmd::Open));
    EXPECT_FALSE(model.loaded); // cancelled
    shell.pick = "/models/a.pmx";
    ASSERT_TRUE(files.run(cmd::Open));
    EXPECT_TRUE(model.loaded);
    EXPECT_EQ(session.path(), "/models/a.pmx");
    EXPECT_EQ(shell.calls,
              (std::vector<std::string>{"choose model in /models", "choose model in /models"}));
}

TEST_F(FileCommandsTest, RecentFileItemOpensItsPath)
{
    addRecentFile("/models/b.pmx");
    addRecentFile("/models/a.pmx");
    ASSERT_TRUE(files.run(cmd::FirstRecent + 2)); // empty
    EXPECT_FALSE(model.loaded);
    ASSERT_TRUE(files.run(cmd::FirstRecent + 1));
    EXPECT_EQ(session.path(), "/models/b.pmx");
    EXPECT_EQ(readRecentFiles(), (RecentFiles{"/models/b.pmx", "/models/a.pmx", "", ""}));
}

TEST_F(FileCommandsTest, PreProcessorStartsBesideWithTheModelAndPostEndsOnlyWhenItStarted)
{
    session.open("/models/a.pmx");
    shell.startsFine = false;
    host.boxAnswers = {id::Ok};
    ASSERT_TRUE(files.run(cmd::StartPre));
    EXPECT_EQ(boxes(), std::vector<std::string>{kx::text(poststr::PreNotStarted)});
    shell.startsFine = true;
    ASSERT_TRUE(files.run(cmd::StartPre));
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"start pre /models/a.pmx",
                                                     "start pre /models/a.pmx", "exit"}));
}

TEST_F(FileCommandsTest, MailWithoutAMailProgramSaysSo)
{
    testing_support::EnvScope path("PATH", tmp.file("nowhere"));
    CMapiMail none;
    FileCommands without{shell, session, store, none};
    session.open("/models/a.pmx");
    host.boxAnswers = {id::Ok};
    ASSERT_TRUE(without.run(cmd::Mail));
    EXPECT_EQ(boxes(), std::vector<std::string>{kx::text(poststr::NoMailProgram)});
}

TEST_F(FileCommandsTest, PrintWorkGoesIntoThePickedFileOrSaysItCouldNotBeSaved)
{
    session.open("/models/a.pmx");
    ASSERT_TRUE(files.run(cmd::SavePrintWork)); // cancelled: nothing written, nothing said
    EXPECT_TRUE(boxes().empty());
    // A file of another kind under the name is not replaced.
    shell.pick = tmp.file("notes.txt");
    std::ofstream(shell.pick) << "notes";
    host.boxAnswers = {id::Ok};
    ASSERT_TRUE(files.run(cmd::SavePrintWork));
    EXPECT_EQ(boxes(),
              std::vector<std::string>{messageText(poststr::OpenFailed) + "\n対象: " + shell.pick});
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"choose print work file at /models/a.pmx",
                                                     "choose print work file at /models/a.pmx"}));
    // A folder that is gone: the message says so.
    shell.pick = tmp.file("gone/print.pmxl");
    host.boxAnswers = {id::Ok};
    ASSERT_TRUE(files.run(cmd::SavePrintWork));
    EXPECT_EQ(boxes().back(), messageText(poststr::OpenFailed) + "\n" +
                                  text(libstr::ReasonFolderMissing) + "\n対象: " + shell.pick);
}

// Another user's link at the name picked, in a shared folder (sticky, writable by all): the page
// is not written through it into the file it names, and the box says another user holds the
// name, not that a permission is missing.
TEST_F(FileCommandsTest, PrintWorkAtAnotherUsersLinkSaysSo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a link to another user";
    session.open("/models/a.pmx");
    const std::string mine = tmp.file("mine.pmxl");
    ASSERT_TRUE(files.savePrintWorkAs(mine));
    const std::string bytes = testing_support::readBytes(mine);
    std::filesystem::create_directory(tmp.path() / "shared");
    ASSERT_EQ(::chmod(tmp.file("shared").c_str(), 01777), 0);
    shell.pick = tmp.file("shared/print.pmxl");
    std::filesystem::create_symlink(mine, shell.pick);
    ASSERT_EQ(::lchown(shell.pick.c_str(), 60119, 60119), 0);
    host.boxAnswers = {id::Ok};
    ASSERT_TRUE(files.run(cmd::SavePrintWork));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], messageText(poststr::OpenFailed) + "\n" + text(libstr::ReasonOthersLink) +
                              "\n対象: " + shell.pick);
    EXPECT_EQ(testing_support::readBytes(mine), bytes);
    EXPECT_TRUE(std::filesystem::is_symlink(shell.pick));
}

TEST_F(FileCommandsTest, CloseAndExitGoThroughTheirOwners)
{
    session.open("/models/a.pmx");
    ASSERT_TRUE(files.run(cmd::Close));
    EXPECT_FALSE(model.loaded);
    ASSERT_TRUE(files.run(cmd::Exit));
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"closed", "exit"}));
    EXPECT_FALSE(files.run(cmd::StressMode)); // not a file command
}

} // namespace
} // namespace kx::post
