// The frame's file commands without a window: the rules of save, mail and the recent files; the
// open that shows the model, lists it and takes the first snapshot, or offers Retry; save of a
// new model asking for its name; dropped files; the switch to the post-processor with its retry.
#include "pre/frame/file_commands.h"

#include "library/errors/error.h"
#include "library/resources/library_string_ids.h"
#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"
#include "library/text/string_helpers.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/resources/model_string_ids.h"
#include "platform/testing/case_names.h"
#include "pre/frame/testing/frame_controllers.h"
#include "pre/resources/pre_string_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kx::pre {
namespace {

using kx::testing_support::operator<<;
using testing::FrameControllers;
using testing::rowOf;

struct RuleCase
{
    const char *name;
    FileRule rule;
    int id;
    FileFacts facts;
    CommandState expected;
};

FileFacts model(bool hasFile, bool modified, int segments, bool mailer = true)
{
    FileFacts f;
    f.hasFile = hasFile;
    f.modified = modified;
    f.segments = segments;
    f.mailer = mailer;
    f.recent = {"/m/newest.pmxl", "/m/a&b/older.pmxl", "", ""};
    return f;
}

CommandState enabled(bool on)
{
    CommandState s;
    s.enabled = on;
    return s;
}

CommandState recentItem(bool visible, const char *text)
{
    CommandState s;
    s.visible = visible;
    s.text = text;
    return s;
}

const RuleCase kRules[] = {
    {"save: new empty model", FileRule::HasModel, cmd::Save, model(false, true, 0), enabled(false)},
    {"save: new model with segments", FileRule::HasModel, cmd::Save, model(false, false, 3),
     enabled(true)},
    {"save: named model without segments", FileRule::HasModel, cmd::Save, model(true, false, 0),
     enabled(true)},
    {"mail: no mailer", FileRule::Mail, cmd::Mail, model(true, true, 3, false), enabled(false)},
    {"mail: new unchanged model", FileRule::Mail, cmd::Mail, model(false, false, 3),
     enabled(false)},
    {"mail: new changed model", FileRule::Mail, cmd::Mail, model(false, true, 0), enabled(true)},
    {"mail: named model", FileRule::Mail, cmd::Mail, model(true, false, 0), enabled(true)},
    {"recent: first entry", FileRule::RecentFile, cmd::FirstRecent, model(false, false, 0),
     recentItem(true, "&1 /m/newest")},
    {"recent: second entry", FileRule::RecentFile, cmd::FirstRecent + 1, model(false, false, 0),
     recentItem(true, "&2 /m/a&&b/older")},
    {"recent: beyond the list", FileRule::RecentFile, cmd::FirstRecent + 2, model(false, false, 0),
     recentItem(false, "&3 ")},
    {"no rule", FileRule::None, cmd::New, model(false, false, 0, false), enabled(true)},
};

class FileRules : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(FileRules, EnableAndShow)
{
    const RuleCase &c = GetParam();
    EXPECT_EQ(evaluateFileRule(c.rule, c.id, c.facts), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileRules, ::testing::ValuesIn(kRules),
                         kx::testing_support::CaseName{});

class FileCommandsTest : public FrameControllers
{
protected:
    int count(const std::string &call) const
    {
        return int(std::count(shell.calls.begin(), shell.calls.end(), call));
    }
    bool called(const std::string &call) const { return count(call) > 0; }
};

TEST_F(FileCommandsTest, OpenShowsTheModelListsItAndTakesTheFirstSnapshot)
{
    const std::string path = writeSquare("square.pmxl");
    undo.snapshots().mode = undomode::EveryStep;
    ASSERT_TRUE(files.openModel(path));
    EXPECT_EQ(store.doc().path, path);
    EXPECT_GT(store.data().segmentCount, 0);
    EXPECT_TRUE(called("showOpenedModel"));
    EXPECT_EQ(shell.calls.back(), "modelReplaced");
    EXPECT_EQ(count("waitCursor on"), count("waitCursor off"));
    EXPECT_EQ(files.facts().recent[0], path);
    EXPECT_TRUE(std::filesystem::exists(undo.snapshots().currentPath()));
    // Kept in place (as a step change does): the windows keep their view, the list its order.
    shell.calls.clear();
    ASSERT_TRUE(files.openModel(path, true));
    EXPECT_FALSE(called("showOpenedModel"));
}

TEST_F(FileCommandsTest, AnUnreadableFileOffersRetryAndLeavesAnEmptyModel)
{
    const std::string bad = tmp.file("broken.pmxl");
    std::ofstream(bad) << "PKT3\nan old set whose mesh file is lost\n";
    host.errorAnswers = {errans::Retry, errans::Cancel};
    EXPECT_FALSE(files.openModel(bad));
    EXPECT_TRUE(host.errorAnswers.empty()) << "the retry read the file again";
    EXPECT_EQ(store.doc().hasFile, 0);
    EXPECT_EQ(store.data().segmentCount, 0);
    EXPECT_FALSE(called("showOpenedModel"));
    EXPECT_EQ(count("waitCursor on"), count("waitCursor off"));
    EXPECT_EQ(shell.calls.back(), "modelReplaced");
    EXPECT_EQ(files.facts().recent[0], "");
}

TEST_F(FileCommandsTest, AFailedOpenEndsTheUndoOfTheModelBefore)
{
    undo.snapshots().mode = undomode::EveryStep;
    ASSERT_TRUE(files.openModel(writeSquare("square.pmxl")));
    change();
    ASSERT_TRUE(undo.snapshots().save(store.fileAccess(), files.saveRequest()));
    ASSERT_TRUE(undo.snapshots().canUndo(store.data()));
    const std::string bad = tmp.file("broken.pmxl");
    std::ofstream(bad) << "PKT3\nan old set whose mesh file is lost\n";
    host.errorAnswers = {errans::Cancel};
    EXPECT_FALSE(files.openModel(bad));
    // The model is empty now: an undo would bring back the square as an unnamed model.
    EXPECT_FALSE(std::filesystem::exists(undo.snapshots().previousPath()));
    EXPECT_FALSE(undo.snapshots().canUndo(store.data()));
}

// A FIFO, a device or a folder is refused at once with its reason and path: no lock file beside
// it, no retry, the current model kept.
TEST_F(FileCommandsTest, APathThatIsNoFileIsRefusedBeforeTheLock)
{
    const std::string square = writeSquare("square.pmxl");
    ASSERT_TRUE(files.openModel(square));
    const std::string fifo = tmp.file("pipe.pmxl");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &path : {fifo, std::string("/dev/null"), tmp.path().string()}) {
        host.shown.clear();
        host.boxAnswers = {id::Ok};
        EXPECT_FALSE(files.openModel(path)) << path;
        const auto boxes = host.texts("box");
        ASSERT_EQ(boxes.size(), 1u) << path;
        EXPECT_EQ(boxes[0].rfind(kx::text(libstr::NotARegularFile), 0), 0u) << boxes[0];
        EXPECT_NE(boxes[0].find(path), std::string::npos) << boxes[0];
        EXPECT_EQ(store.doc().path, square) << "the open model stays";
    }
    EXPECT_FALSE(std::filesystem::exists(tmp.file(".pipe.pmxl.kxlock")));
}

// A plain file with no signature and no mesh file beside it is no model: an OK box names the file
// chosen (not a mesh file the user never chose), with no lock file beside it, the current model
// kept.
TEST_F(FileCommandsTest, AFileThatIsNoModelIsRefusedWithTheModelKept)
{
    const std::string square = writeSquare("square.pmxl");
    ASSERT_TRUE(files.openModel(square));
    const std::string text = tmp.file("text.pmxl"), empty = tmp.file("empty.pmxl");
    std::ofstream(text) << "a note, no model\n";
    std::ofstream{empty};
    for (const std::string &path : {text, empty}) {
        host.shown.clear();
        host.boxAnswers = {id::Ok};
        EXPECT_FALSE(files.openModel(path)) << path;
        EXPECT_TRUE(host.texts("error").empty()) << "a retry was offered for " << path;
        EXPECT_EQ(host.texts("box"),
                  std::vector<std::string>{kx::text(modelstr::NotAModelFile) + path});
        EXPECT_EQ(host.shown.back().style, mb::Ok | mb::IconHand);
        EXPECT_EQ(store.doc().path, square) << "the open model stays";
        EXPECT_GT(store.data().segmentCount, 0);
    }
    EXPECT_FALSE(std::filesystem::exists(tmp.file(".text.pmxl.kxlock")));
}

// A file no retry can make readable is refused at once with the reason and the path: an OK box
// with no retry, no lock file beside it, the current model kept.
TEST_F(FileCommandsTest, AFileThatCannotBeReadIsRefusedWithItsReasonAndNoRetry)
{
    const std::string square = writeSquare("square.pmxl");
    ASSERT_TRUE(files.openModel(square));
    const std::string locked = writeSquare("locked.pmxl");
    ::chmod(locked.c_str(), 0);
    std::filesystem::create_symlink(tmp.file("loop.pmxl"), tmp.file("loop.pmxl"));
    std::vector<std::pair<std::string, libstr::Id>> cases = {
        {tmp.file("loop.pmxl"), libstr::ReasonLinkLoop},
        {square + "/m.pmxl", libstr::ReasonNotAFolder},
        {tmp.file(std::string(300, 'n') + ".pmxl"), libstr::ReasonNameTooLong},
    };
    if (::geteuid() != 0) // the superuser reads whatever the bits say
        cases.emplace_back(locked, libstr::ReasonNoReadPermission);
    for (const auto &[path, reason] : cases) {
        host.shown.clear();
        host.boxAnswers = {id::Ok};
        EXPECT_FALSE(files.openModel(path)) << path;
        EXPECT_TRUE(host.texts("error").empty()) << "a retry was offered for " << path;
        EXPECT_EQ(host.texts("box"),
                  std::vector<std::string>{kx::text(libstr::CannotOpenFile) + "\n" +
                                           kx::text(reason) + "\n対象: " + path});
        EXPECT_EQ(store.doc().path, square) << "the open model stays";
    }
}

// A file that is not there (a recent file on a drive not yet mounted) may be there on a retry:
// the box offers Retry and Cancel, and Cancel abandons the open as a failed read does, leaving
// a new, empty model with no lock and the undo of the model before ended.
TEST_F(FileCommandsTest, AFileNotThereOffersRetryAndCancelLeavesANewModel)
{
    std::filesystem::create_symlink(tmp.file("gone.pmxl"), tmp.file("dangling.pmxl"));
    const std::pair<std::string, libstr::Id> cases[] = {
        {tmp.file("none.pmxl"), libstr::ReasonFileMissing},
        {tmp.file("unmounted/none.pmxl"), libstr::ReasonFolderMissing},
        {tmp.file("dangling.pmxl"), libstr::ReasonLinkTargetMissing},
    };
    for (const auto &[path, reason] : cases) {
        undo.snapshots().mode = undomode::EveryStep;
        ASSERT_TRUE(files.openModel(writeSquare("square.pmxl")));
        change();
        ASSERT_TRUE(undo.snapshots().save(store.fileAccess(), files.saveRequest()));
        host.shown.clear();
        shell.calls.clear();
        host.errorAnswers = {errans::Retry, errans::Cancel};
        EXPECT_FALSE(files.openModel(path)) << path;
        EXPECT_TRUE(host.errorAnswers.empty()) << "the retry asked again: " << path;
        const std::string said =
            kx::text(libstr::CannotOpenFile) + "\n" + kx::text(reason) + "\n対象: " + path;
        ASSERT_EQ(host.texts("error"), std::vector<std::string>(2, said));
        EXPECT_EQ(host.shown.back().style, btn::RetryCancel);
        EXPECT_TRUE(host.texts("box").empty()) << path;
        EXPECT_EQ(store.doc().hasFile, 0) << path;
        EXPECT_EQ(store.data().segmentCount, 0) << path;
        EXPECT_FALSE(files.modelLock().held()) << path;
        EXPECT_FALSE(undo.snapshots().canUndo(store.data())) << path;
        EXPECT_EQ(shell.calls.back(), "modelReplaced") << path;
        EXPECT_EQ(count("waitCursor on"), count("waitCursor off")) << path;
    }
    EXPECT_FALSE(std::filesystem::exists(tmp.file(".none.pmxl.kxlock")));
    EXPECT_FALSE(std::filesystem::exists(tmp.file(".dangling.pmxl.kxlock")));
}

// A retry that finds the file there (the drive mounted meanwhile) opens it.
TEST_F(FileCommandsTest, ARetryOpensTheFileOnceItIsThere)
{
    const std::string path = tmp.file("later.pmxl");
    struct MountingHost : ScriptedHost
    {
        std::function<void()> mount;
        int errorDialog(const std::string &text, const std::string &caption,
                        unsigned buttonSet) override
        {
            mount();
            return ScriptedHost::errorDialog(text, caption, buttonSet);
        }
    } mounting;
    HostScope scope(mounting);
    mounting.mount = [&] { writeSquare("later.pmxl"); };
    mounting.errorAnswers = {errans::Retry};
    ASSERT_TRUE(files.openModel(path));
    EXPECT_EQ(store.doc().path, path);
    EXPECT_GT(store.data().segmentCount, 0);
    EXPECT_EQ(mounting.texts("error").size(), 1u);
}

// The reasons of pre's open box are the table's words: a damaged file is called damaged, with
// its path, and the reader's own English account stays out of the box.
TEST_F(FileCommandsTest, TheOpenBoxSaysADamagedFileInTheTablesWords)
{
    const std::string text = tmp.file("text.pmxl");
    std::ofstream(text) << "PKT2\nplain text\n";
    const std::string mesh = tmp.file("text.MSH");
    const std::string square = writeSquare("square.pmxl");
    const std::string damaged = tmp.file("damaged.pmxl");
    {
        model::ModelData st;
        ASSERT_TRUE(model::file::openModelFile(st, square).ok);
        st.elementAt(0, 0) = 0; // the first element's first node
        st.Doc.path = damaged;
        ASSERT_TRUE(model::file::writeModelFile(st, damaged, {}).ok);
    }
    const std::pair<std::string, std::string> cases[] = {
        {text,
         kx::text(modelstr::CannotOpenModel) + kx::text(libstr::ErrnoNoSuchFile) + "\n" + mesh},
        {damaged, kx::text(modelstr::BrokenModel) + damaged},
    };
    for (const auto &[path, said] : cases) {
        host.shown.clear();
        host.errorAnswers = {errans::Cancel};
        EXPECT_FALSE(files.openModel(path)) << path;
        EXPECT_EQ(host.texts("error"), std::vector<std::string>{said}) << path;
    }
}

// Restraints beyond the table's capacity (a file from a program allowed more): the model opens
// with those that fit, and the user is told how many were left out and how to keep them.
TEST_F(FileCommandsTest, RecordsBeyondTheLimitsAreToldAndTheModelOpens)
{
    const std::string path = tmp.file("many.pmxl");
    {
        const int more = store.data().M_0() + 3;
        auto big = std::make_unique<model::ModelData>(model::StoreLimits{more, 240, 20});
        model::file::buildSquareModel(*big, true);
        big->pointRestraintCount = std::int16_t(more);
        for (int i = 0; i < more; ++i)
            big->PointRestraintTable[i] = {std::int16_t(1 + i % 4), 0.0f, 0.0f};
        big->Doc.path = path;
        ASSERT_TRUE(model::file::writeModelFile(*big, path, {}).ok);
    }
    host.boxAnswers = {id::Ok};
    ASSERT_TRUE(files.openModel(path));
    EXPECT_EQ(store.data().pointRestraintCount, store.data().M_0());
    EXPECT_GT(store.data().segmentCount, 0);
    ASSERT_EQ(host.texts("box").size(), 1u);
    EXPECT_EQ(host.shown.back().text, withArgs(kx::text(prestr::RecordsLeftOut), {"3"}));
    EXPECT_EQ(host.shown.back().caption, kx::text(prestr::OpenCaption));
}

TEST_F(FileCommandsTest, SaveAsOfAnEmptyNewModelSaysThereIsNothingToSave)
{
    files.saveAs();
    EXPECT_FALSE(called("askFileName save"));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].kind, "beep");
    EXPECT_EQ(shell.flashed, std::vector<std::string>{kx::text(prestr::NothingToSave)});
}

TEST_F(FileCommandsTest, SaveOfANewModelAsksForItsName)
{
    model::file::buildSquareModel(store.fileAccess(), true);
    const std::string path = tmp.file("named.pmxl");
    shell.fileNames = {path};
    files.save();
    EXPECT_TRUE(called("askFileName save"));
    EXPECT_TRUE(called("modelSaved"));
    EXPECT_EQ(store.doc().path, path);
    EXPECT_EQ(store.doc().hasFile, 1);
    EXPECT_EQ(files.facts().recent[0], path);
    model::ModelData check;
    ASSERT_TRUE(model::file::openModelFile(check, path).ok);
    EXPECT_EQ(check.segmentCount, store.data().segmentCount);
}

// The confirmation window's display options go with the model file and come back at its open.
TEST_F(FileCommandsTest, TheConfirmationOptionsAreSavedAndReadBack)
{
    model::file::buildSquareModel(store.fileAccess(), true);
    const std::string path = tmp.file("options.pmxl");
    shell.fileNames = {path};
    editor.confirmFlags = 0x401; // the mesh shrunk, no conditions
    files.save();
    model::ModelData check;
    const model::file::OpenResult r = model::file::openModelFile(check, path);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.confirmFlag, std::optional<std::uint16_t>(0x401));
    editor.confirmFlags = 0x3;
    ASSERT_TRUE(files.openModel(path));
    EXPECT_EQ(editor.confirmFlags, 0x401);
}

// While the file is written the prompt says so; the question for the name comes before it, and
// the prompt shown before comes back after it.
TEST_F(FileCommandsTest, SaveShowsTheWritingPromptWhileItWrites)
{
    model::file::buildSquareModel(store.fileAccess(), true);
    shell.fileNames = {tmp.file("named.pmxl")};
    shell.prompt = prestr::Ready;
    shell.calls.clear();
    files.save();
    const std::vector<std::string> &c = shell.calls;
    const auto asked = std::find(c.begin(), c.end(), "askFileName save");
    const auto writing = std::find(c.begin(), c.end(), "showPromptNow 380");
    ASSERT_NE(writing, c.end());
    EXPECT_LT(asked, writing);
    EXPECT_NE(
        std::find(writing, c.end(), "showPromptNow " + std::to_string(textNumber(prestr::Ready))),
        c.end());
    EXPECT_EQ(shell.prompt, prestr::Ready);
    EXPECT_EQ(kx::text(prestr::PromptWritingData), "データを書込み中…");
}

TEST_F(FileCommandsTest, RecentFileItemsFollowTheListAndOpenTheirModel)
{
    const std::string square = writeSquare("square.pmxl");
    AddToRecentFiles(tmp.file("gone.pmxl"));
    AddToRecentFiles(square);
    EXPECT_EQ(files.state(rowOf<FileCommands>(cmd::FirstRecent)).text,
              "&1 " + square.substr(0, square.size() - std::string(".pmxl").size()));
    EXPECT_TRUE(files.state(rowOf<FileCommands>(cmd::FirstRecent + 1)).visible);
    EXPECT_FALSE(files.state(rowOf<FileCommands>(cmd::FirstRecent + 2)).visible);
    rowOf<FileCommands>(cmd::FirstRecent).run(files, cmd::FirstRecent);
    EXPECT_EQ(store.doc().path, square);
}

TEST_F(FileCommandsTest, ADroppedDrawingIsImportedIntoTheModel)
{
    files.dropFiles({"/plans/site.DXF"});
    EXPECT_TRUE(called("importDrawing /plans/site.DXF"));
    EXPECT_EQ(store.doc().hasFile, 0);
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(FileCommandsTest, TheImportCommandAsksForTheDrawingFirst)
{
    rowOf<FileCommands>(cmd::ImportDrawing).run(files, cmd::ImportDrawing);
    EXPECT_TRUE(called("importDrawing "));
}

TEST_F(FileCommandsTest, AModelDroppedBesideANamedModelOpensInAnotherCopy)
{
    const std::string square = writeSquare("square.pmxl");
    ASSERT_TRUE(files.openModel(square));
    change();
    files.dropFiles({"/models/other.pmxl"});
    EXPECT_TRUE(called("openInNewCopy /models/other.pmxl"));
    EXPECT_EQ(store.doc().path, square);
    EXPECT_TRUE(host.shown.empty()) << "the changed model is not asked about";
}

TEST_F(FileCommandsTest, AModelDroppedOnAnUnnamedModelReplacesItAfterTheQuestion)
{
    const std::string square = writeSquare("square.pmxl");
    change();
    // Cancelled: the rest of the drop is left too.
    host.boxAnswers = {id::Cancel};
    files.dropFiles({square, square});
    EXPECT_EQ(store.doc().hasFile, 0);
    EXPECT_TRUE(host.boxAnswers.empty());
    // Answered No: the changes go, the model comes.
    host.boxAnswers = {id::No};
    files.dropFiles({square});
    EXPECT_EQ(store.doc().path, square);
}

struct PostCase
{
    const char *name;
    std::deque<bool> starts;
    std::deque<int> answers; // to the failed start's box
    int tries;
    bool closes;
};

class SwitchToPost : public FileCommandsTest, public ::testing::WithParamInterface<PostCase>
{
};

TEST_P(SwitchToPost, StartsPostOnTheSavedModelThenCloses)
{
    const PostCase &c = GetParam();
    const std::string square = writeSquare("square.pmxl");
    ASSERT_TRUE(files.openModel(square));
    shell.calls.clear();
    shell.postStarts = c.starts;
    host.boxAnswers = c.answers;
    rowOf<FileCommands>(cmd::SwitchToPost).run(files, cmd::SwitchToPost);
    EXPECT_EQ(count("startPost " + square), c.tries);
    EXPECT_TRUE(host.boxAnswers.empty());
    EXPECT_EQ(called("closeLater"), c.closes);
    EXPECT_EQ(called("saveFrameSettings"), c.closes);
    for (const auto &shown : host.shown)
        EXPECT_EQ(shown.text, kx::text(prestr::PostNotStarted));
}

INSTANTIATE_TEST_SUITE_P(
    Starts, SwitchToPost,
    ::testing::Values(PostCase{"AtOnce", {true}, {}, 1, true},
                      PostCase{"AfterARetry", {false, true}, {id::Retry}, 2, true},
                      PostCase{"CancelKeepsThisProgram", {false}, {id::Cancel}, 1, false}),
    kx::testing_support::CaseName{});

TEST_F(FileCommandsTest, SwitchToPostNeedsAModelFile)
{
    model::file::buildSquareModel(store.fileAccess(), true);
    store.fileAccess().Doc.modified = 1;
    EXPECT_TRUE(files.state(rowOf<FileCommands>(cmd::SwitchToPost)).enabled);
    // A changed model without a file, answered No: there is no file to start Post on.
    host.boxAnswers = {id::No};
    files.switchToPost();
    EXPECT_TRUE(host.boxAnswers.empty());
    EXPECT_EQ(std::count_if(shell.calls.begin(), shell.calls.end(),
                            [](const std::string &c) { return c.rfind("startPost", 0) == 0; }),
              0);
    EXPECT_FALSE(called("closeLater"));
}

// Another program (a second pre) has the model open: its lock is held.
class ModelOpenElsewhere : public FileCommandsTest
{
protected:
    void SetUp() override
    {
        FileCommandsTest::SetUp();
        square = writeSquare("held.pmxl");
        ASSERT_EQ(other.acquire(square, kLockProgram), platform::ModelLock::Result::Acquired);
    }
    std::string square;
    platform::ModelLock other;
};

TEST_F(ModelOpenElsewhere, NoKeepsTheCurrentModelAndReadsNothing)
{
    const std::string mine = writeSquare("mine.pmxl");
    ASSERT_TRUE(files.openModel(mine));
    change();
    host.boxAnswers = {id::No};
    EXPECT_FALSE(files.openModel(square));
    ASSERT_FALSE(host.shown.empty());
    EXPECT_NE(host.shown.back().text.find(std::to_string(::getpid())), std::string::npos);
    EXPECT_NE(host.shown.back().text.find(square), std::string::npos);
    EXPECT_EQ(store.doc().path, mine); // the work in hand stays, changes and all
    EXPECT_EQ(store.doc().modified, 1);
    EXPECT_TRUE(files.modelLock().isFor(mine));
}

TEST_F(ModelOpenElsewhere, YesOpensReadOnlyAndSaveAsksForAnotherName)
{
    host.boxAnswers = {id::Yes};
    ASSERT_TRUE(files.openModel(square));
    EXPECT_FALSE(files.modelLock().held());
    EXPECT_EQ(store.doc().hasFile, 0);
    const auto before = testing_support::readBytes(square);
    change();
    const std::string copy = tmp.file("copy.pmxl");
    shell.fileNames = {copy};
    files.save();
    EXPECT_TRUE(called("askFileName save"));
    EXPECT_EQ(testing_support::readBytes(square), before);
    EXPECT_EQ(store.doc().path, copy);
    EXPECT_TRUE(files.modelLock().isFor(copy));
}

TEST_F(ModelOpenElsewhere, AModelOfAKilledProgramOpensWithoutAQuestion)
{
    other.release();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::ModelLock lock;
        const bool ok = lock.acquire(square, kLockProgram) == platform::ModelLock::Result::Acquired;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(files.openModel(square)); // any question would throw
    EXPECT_TRUE(files.modelLock().isFor(square));
    files.newModel();
    EXPECT_FALSE(files.modelLock().held());
}

TEST_F(FileCommandsTest, OpenRemovesWhatAKilledSaveLeftBeside)
{
    const std::string square = writeSquare("left.pmxl");
    const std::string leftover = tmp.file(".left.pmxl.0123abcd.tmp");
    std::ofstream(leftover) << "half a save";
    ASSERT_TRUE(files.openModel(square));
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

TEST_F(FileCommandsTest, ASaveOverAReplacedModelOffersSaveAs)
{
    const std::string square = writeSquare("replaced.pmxl");
    ASSERT_TRUE(files.openModel(square));
    change();
    const std::string other = writeSquare("other.pmxl", false);
    std::filesystem::rename(other, square);
    const auto theirs = testing_support::readBytes(square);
    const std::string copy = tmp.file("mine.pmxl");
    host.boxAnswers = {id::No};
    shell.fileNames = {copy};
    files.save();
    EXPECT_TRUE(called("askFileName save"));
    EXPECT_EQ(testing_support::readBytes(square), theirs);
    EXPECT_EQ(store.doc().path, copy);
    EXPECT_EQ(store.doc().modified, 0);
}

// A save leaves the windows as they are; only what a save at an earlier step changed in the model
// shown reaches them: the later steps dropped (the division locks lowered), the model read back
// at its step (as an edit of every kind) or at the last step (another step: a model of its own).
struct SaveNoticeCase
{
    const char *name;
    int step;            // the step saved, of two
    int answer;          // to "keep the later steps?"
    bool openedFromFile; // else begun with New: read back at the step saved
    std::vector<std::string> notices;
};

const SaveNoticeCase kSaveNotices[] = {
    {"last step", 2, 0, true, {"modelSaved"}},
    {"earlier step dropping the later", 1, id::No, true, {"modelSaved", "modelRewritten 16"}},
    {"earlier step kept at its step", 1, id::Yes, false, {"modelSaved", "modelRewritten 51"}},
    {"earlier step kept and read at the last", 1, id::Yes, true, {"modelSaved", "modelReplaced"}},
};

class SaveNotices : public FrameControllers, public ::testing::WithParamInterface<SaveNoticeCase>
{
};

TEST_P(SaveNotices, TheWindowsHearWhatTheSaveChanged)
{
    const SaveNoticeCase &c = GetParam();
    const std::string path = tmp.file("steps.pmxl");
    {
        model::ModelData st;
        model::file::buildExcavationStep(st, 1, 100.0f);
        st.Doc.path = path;
        ASSERT_TRUE(model::file::writeModelFile(st, path, {}).ok);
        st.CurrentStep = st.StepCount = 2;
        model::file::buildExcavationStep(st, 2, 40.0f);
        st.Doc.hasFile = 1;
        ASSERT_TRUE(model::file::writeModelFile(st, path, {}).ok);
    }
    ASSERT_TRUE(files.openModel(path));
    ASSERT_EQ(store.data().StepCount, 2);
    store.fileAccess().CurrentStep = c.step;
    store.fileAccess().openFlag = c.openedFromFile ? 0 : 1;
    if (c.answer)
        host.boxAnswers = {c.answer};
    shell.calls.clear();
    files.save();
    std::vector<std::string> notices;
    for (const std::string &call : shell.calls)
        if (call.starts_with("model"))
            notices.push_back(call);
    EXPECT_EQ(notices, c.notices);
    EXPECT_EQ(store.doc().modified, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveNotices, ::testing::ValuesIn(kSaveNotices),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre
