// The model session without a window: a load that ends in an error says what went wrong (a bad
// or unreadable file "could not be opened", running out of memory or a fault of the program is
// said as such) and the program goes on; a step that cannot be read keeps the one shown before;
// the opened file goes to the top of the recent files; the step list offers every analysed step.
#include "post/core/model_session.h"

#include "library/host/testing/test_backends.h"
#include "library/resources/library_string_ids.h"
#include "library/settings/ini_backend.h"
#include "library/settings/settings_backend.h"
#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"
#include "model/file/storage_access.h"
#include "platform/formats/byte_cursor.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "post/core/frame_commands.h"
#include "post/core/post_frame_logic.h"
#include "post/core/post_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <new>

#include <sys/stat.h>

namespace kx::post {
namespace {

using testing_support::operator<<;

// The head of a compound file: the session's own check takes it for a model, the fake reader
// does the rest.
constexpr std::string_view kCompoundHead{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};

class RecordingShell : public ModelSessionShell
{
public:
    std::vector<std::string> calls;
    std::optional<int> stepAnswer;
    std::vector<std::string> offered;
    int offeredFirst = 0;

    void newFileOpening() override { calls.push_back("new file"); }
    void modelRead(bool newFile) override { calls.push_back(newFile ? "read file" : "read step"); }
    void resultModeChanged() override { calls.push_back("mode"); }
    void modelClosed() override { calls.push_back("closed"); }
    std::optional<int> chooseStep(const std::vector<std::string> &names, int shown) override
    {
        offered = names;
        offeredFirst = shown;
        return stepAnswer;
    }
};

// A plain data set of three analysed steps; `fail` (when set) throws instead, and step
// `damagedStep` cannot be read.
struct FakeFile
{
    std::function<void()> fail;
    int damagedStep = 0;

    mutable std::string readPath;

    LoadOutcome operator()(PostModel &m, const std::string &path, const LoadOptions &o) const
    {
        readPath = path;
        if (fail)
            fail();
        m.kind = FileKind::PlainText;
        m.analysedSteps = 3;
        m.loaded = o.step != damagedStep;
        if (!m.loaded)
            return {false, poststr::DamagedResults};
        m.shownStep = o.step;
        m.mode = o.mode;
        return {true, std::nullopt};
    }
};

class ModelSessionTest : public testing::Test, protected testing_support::TestBackends
{
protected:
    PostModel model;
    CPostDocStore store{std::filesystem::temp_directory_path().string()};
    RecordingShell shell;
    FakeFile file;
    ModelSession session{model, store, shell,
                         [this](auto &m, auto &p, auto &o) { return file(m, p, o); }};
};

struct FailureCase
{
    const char *name;
    std::function<void()> fail;
    std::string text;
};

class LoadFailure : public ModelSessionTest, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(LoadFailure, SaysWhatWentWrongAndGoesOnWithoutAModel)
{
    file.fail = GetParam().fail;
    host.boxAnswers = {id::Ok};
    EXPECT_FALSE(session.open("/models/a.pmx"));
    EXPECT_FALSE(model.loaded);
    EXPECT_EQ(session.resultReads(), 0);
    ASSERT_EQ(host.shown.size(), 1u);
    ASSERT_FALSE(GetParam().text.empty());
    EXPECT_EQ(host.shown[0].text, GetParam().text);
    EXPECT_EQ(host.shown[0].caption, messageText(poststr::AppTitle));
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"new file", "read file"}));
    EXPECT_EQ(readRecentFiles()[0], "");

    file.fail = nullptr;
    EXPECT_TRUE(session.open("/models/a.pmx"));
    EXPECT_EQ(session.resultReads(), 1);
    EXPECT_EQ(readRecentFiles()[0], "/models/a.pmx");
}

const FailureCase kFailures[] = {
    {"DamagedContents", [] { throw FormatError("record 7 missing"); },
     messageText(poststr::OpenFailed)},
    {"UnreadableStorage",
     [] { throw model::file::StorageFailure("/models/a.pmx", STG_E_READFAULT); },
     messageText(poststr::OpenFailed)},
    {"OutOfMemory", [] { throw std::bad_alloc(); }, kx::text(libstr::OutOfMemory)},
    {"ProgramFault", [] { throw std::out_of_range("vector::at"); }, kx::text(libstr::UnknownError)},
};

INSTANTIATE_TEST_SUITE_P(PostSession, LoadFailure, testing::ValuesIn(kFailures),
                         testing_support::CaseName{});

TEST_F(ModelSessionTest, StepThatCannotBeReadKeepsTheStepShownBefore)
{
    ASSERT_TRUE(session.open("/models/a.pmx"));
    model.mode = ResultMode::Strain;
    ASSERT_TRUE(session.showStep(2));
    EXPECT_EQ(model.shownStep, 2);
    EXPECT_EQ(model.mode, ResultMode::Strain); // the step is read in the mode shown

    file.damagedStep = 3;
    EXPECT_TRUE(session.showStep(3));
    EXPECT_TRUE(model.loaded);
    EXPECT_EQ(model.shownStep, 2);
    EXPECT_EQ(session.resultReads(), 4);
    EXPECT_EQ(shell.calls, (std::vector<std::string>{"new file", "read file", "read step",
                                                     "read step", "read step"}));
}

TEST_F(ModelSessionTest, StepsThatChangeNothingReadNothing)
{
    EXPECT_FALSE(session.showStep(1)); // no model
    ASSERT_TRUE(session.open("/models/a.pmx"));
    for (const int step : {0, 1, 4})
        EXPECT_FALSE(session.showStep(step)) << step;
    EXPECT_EQ(session.resultReads(), 1);
}

TEST_F(ModelSessionTest, StepListOffersEveryAnalysedStepTheShownOneFirst)
{
    ASSERT_TRUE(session.open("/models/a.pmx"));
    ASSERT_TRUE(session.run(cmd::NextStep));
    shell.stepAnswer = std::nullopt; // cancelled
    ASSERT_TRUE(session.run(cmd::ChooseStep));
    EXPECT_EQ(shell.offered, (std::vector<std::string>{stepName(1), stepName(2), stepName(3)}));
    EXPECT_EQ(shell.offeredFirst, 2);
    EXPECT_EQ(model.shownStep, 2);
    shell.stepAnswer = 3;
    ASSERT_TRUE(session.run(cmd::ChooseStep));
    EXPECT_EQ(model.shownStep, 3);
    EXPECT_FALSE(session.run(cmd::Open)); // not one of the session's commands
}

TEST_F(ModelSessionTest, OpenedFileGoesToTheTopOfTheRecentFilesByItsFullPath)
{
    testing_support::TempDir dir;
    const std::filesystem::path root = std::filesystem::canonical(dir.path());
    std::filesystem::create_directory(root / "sub");
    testing_support::CurrentFolderScope here(root);
    PostRecentFiles[0].setValue("/models/old.pmx");
    ASSERT_TRUE(session.open("sub/../new.pmx"));
    const std::string full = (root / "new.pmx").string();
    EXPECT_EQ(session.path(), full);
    EXPECT_EQ(readRecentFiles(), (RecentFiles{full, "/models/old.pmx", "", ""}));
    EXPECT_EQ(ini.getString(VorizuIni, "PostProcesser", "File1", ""), full);
}

// A ".." after a folder link climbs from where the link leads, as the system's open does: the
// file read, the path shown and the recent entry are that file, its last name as given.
TEST_F(ModelSessionTest, DotDotAfterAFolderLinkOpensTheFileTheSystemReaches)
{
    testing_support::TempDir dir;
    const std::filesystem::path root = std::filesystem::canonical(dir.path());
    std::filesystem::create_directories(root / "real" / "sub");
    std::filesystem::create_directory_symlink("real/sub", root / "lnk");
    std::ofstream((root / "real" / "m.pmx").string()) << kCompoundHead << "the model reached";
    std::ofstream((root / "m.pmx").string()) << kCompoundHead << "the model the letters name";
    ASSERT_TRUE(session.open((root / "lnk/../m.pmx").string()));
    const std::string reached = (root / "real" / "m.pmx").string();
    EXPECT_EQ(file.readPath, reached);
    EXPECT_EQ(session.path(), reached);
    EXPECT_EQ(readRecentFiles()[0], reached);
}

// A model the loader refuses (not analysed, damaged, missing) is no file to come back to: the
// recent files stay as they were, and only a model that loaded goes to their top.
TEST_F(ModelSessionTest, ARefusedModelIsNotListedAsRecent)
{
    for (const poststr::Id why :
         {poststr::NotAnalysed, poststr::DamagedModel, poststr::OpenFailed}) {
        SCOPED_TRACE(kx::text(why));
        PostRecentFiles[0].setValue("/models/old.pmx");
        PostRecentFiles[1].setValue("");
        ModelSession refusing{model, store, shell,
                              [why](PostModel &m, const std::string &, const LoadOptions &) {
                                  m.loaded = false;
                                  return LoadOutcome{false, why};
                              }};
        host.boxAnswers = {id::Ok};
        EXPECT_FALSE(refusing.open("/models/refused.pmx"));
        EXPECT_EQ(readRecentFiles(), (RecentFiles{"/models/old.pmx", "", "", ""}));
    }
}

// What a selection save killed in its replace left beside the model goes with the next open,
// as the pre-processor's open removes it.
TEST_F(ModelSessionTest, OpenRemovesWhatAKilledSaveLeftBeside)
{
    testing_support::TempDir dir;
    const std::string path = dir.file("left.pmxl");
    std::ofstream(path) << kCompoundHead << "model";
    const std::string leftover = dir.file(".left.pmxl.0123abcd.tmp");
    std::ofstream(leftover) << "half a save";
    ASSERT_TRUE(session.open(path));
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

// A FIFO, a device or a folder is refused with its reason and path before anything is read or
// listed as recent.
TEST_F(ModelSessionTest, APathThatIsNoFileIsRefusedBeforeItIsRead)
{
    testing_support::TempDir dir;
    const std::string fifo = dir.file("pipe.pmxl");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &path : {fifo, std::string("/dev/null"), dir.path().string()}) {
        host.shown.clear();
        shell.calls.clear();
        host.boxAnswers = {id::Ok};
        EXPECT_FALSE(session.open(path)) << path;
        ASSERT_EQ(host.shown.size(), 1u) << path;
        EXPECT_EQ(host.shown[0].text.rfind(kx::text(libstr::NotARegularFile), 0), 0u);
        EXPECT_NE(host.shown[0].text.find(path), std::string::npos) << host.shown[0].text;
        EXPECT_TRUE(shell.calls.empty()) << "nothing read";
        EXPECT_EQ(session.resultReads(), 0);
        EXPECT_EQ(readRecentFiles()[0], "");
    }
}

TEST_F(ModelSessionTest, ClosingForgetsTheFile)
{
    ASSERT_TRUE(session.open("/models/a.pmx"));
    session.close();
    EXPECT_FALSE(model.loaded);
    EXPECT_EQ(session.path(), "");
    EXPECT_EQ(shell.calls.back(), "closed");
}

} // namespace
} // namespace kx::post
