// A save keeps only bytes read from the model the user opened: when another program replaced,
// rewrote or deleted the file since, the user is asked, and what is written is either nothing
// or this program's whole model, never a mix of the two files. Failures name their cause.

#include "library/host/scripted_host.h"
#include "library/resources/library_string_ids.h"
#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/file/save_procedure.h"
#include "model/file/storage_access.h"
#include "model/file/testing/model_file_testing.h"
#include "platform/files/atomic_replace.h"
#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kx::model::file {
namespace {
using namespace testing;
namespace fs = std::filesystem;

SaveRequest request()
{
    SaveRequest r;
    r.view = exampleView();
    return r;
}

// A model of `steps` steps whose step n carries the loads scaled by `scale` x n.
void writeSteppedModel(const std::string &path, int steps, double scale)
{
    model::ModelData st;
    for (int n = 1; n <= steps; ++n) {
        buildSquareModel(st, true, scale * n);
        st.CurrentStep = st.StepCount = n;
        writeOrFail(st, path, n == 1);
    }
}

// The second load's value of every step of the file at `path` (empty when it cannot be read).
std::vector<double> stepLoads(const std::string &path)
{
    std::vector<double> out;
    model::ModelData last;
    if (!openModelFile(last, path).ok)
        return out;
    for (int n = 1; n <= last.StepCount; ++n) {
        model::ModelData st;
        if (!openModelFile(st, path, ReadOptions{n, false}).ok)
            return {};
        out.push_back(st.LoadList.loads[1].values[1].value2);
    }
    return out;
}

enum class Change { MovedOver, CopiedOver, RewrittenInPlace, ReplacedByLink, Deleted };

struct ChangeCase
{
    const char *name;
    Change change;
    libstr::Id libraryText; // what the user is told
};

// Another program's work on the model's path: model B put there, or the file gone.
void changeUnder(const std::string &path, const std::string &other, Change change)
{
    switch (change) {
    case Change::MovedOver:
        fs::rename(other, path);
        break;
    case Change::CopiedOver:
        fs::copy_file(other, path, fs::copy_options::overwrite_existing);
        break;
    case Change::RewrittenInPlace: {
        // Same inode, same size, one byte of one stream changed, written within a tick of the
        // file clock: only the content tells.
        auto root = loadForUpdate(path, false);
        Bytes dat = *readStream(*root, "Quiva.DAT", path);
        dat[dat.size() / 2] ^= 0x5a;
        writeStreamCreate(*root, "Quiva.DAT", dat, path);
        std::vector<std::byte> bytes;
        ASSERT_EQ(root->saveToBytes(bytes), S_OK);
        ASSERT_EQ(bytes.size(), fs::file_size(path));
        std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out)
            .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
        break;
    }
    case Change::ReplacedByLink: // to a model in another folder
        fs::remove(path);
        fs::create_directory(fs::path(other).parent_path() / "elsewhere");
        fs::copy_file(other, fs::path(other).parent_path() / "elsewhere" / "other.pmxl");
        fs::create_symlink(fs::path(other).parent_path() / "elsewhere" / "other.pmxl", path);
        break;
    case Change::Deleted:
        fs::remove(path);
        break;
    }
}

class ChangedUnderAnOpenModel : public ::testing::TestWithParam<ChangeCase>
{
protected:
    void SetUp() override
    {
        writeSteppedModel(path, 3, 1.0); // model A: loads 30, 60, 90
        writeSteppedModel(other, 2, 10.0);
        ASSERT_TRUE(openModelFile(st, path).ok);
        ASSERT_EQ(st.CurrentStep, 3);
        st.LoadList.loads[1].values[1].value2 = 999.0; // the user's change
        st.Doc.modified = 1;
        changeUnder(path, other, GetParam().change);
        left = fs::exists(path) ? readAllElements(path) : std::map<std::string, Bytes>{};
    }
    std::string saidText() const { return kx::text(GetParam().libraryText); }
    // What the other program left is still there, untouched.
    void expectLeftAsChanged() const
    {
        EXPECT_EQ(fs::exists(path), GetParam().change != Change::Deleted);
        if (fs::exists(path)) {
            EXPECT_EQ(readAllElements(path), left);
        }
    }
    TempDir dir;
    std::string path = dir.file("model.pmxl");
    std::string other = dir.file("other.pmxl");
    model::ModelData st;
    std::map<std::string, Bytes> left;
    ScriptedHost h;
    HostScope scope{h};
};

TEST_P(ChangedUnderAnOpenModel, CancelWritesNothing)
{
    h.boxAnswers.push_back(id::Cancel);
    EXPECT_EQ(saveModel(st, request()), SaveOutcome::Cancelled);
    ASSERT_FALSE(h.shown.empty());
    EXPECT_NE(h.shown.back().text.find(saidText()), std::string::npos) << h.shown.back().text;
    EXPECT_NE(h.shown.back().text.find(path), std::string::npos);
    // The file a Yes would write: the one a link put at the path leads to.
    EXPECT_NE(h.shown.back().text.find(platform::resolveLinks(path)), std::string::npos)
        << h.shown.back().text;
    EXPECT_EQ(st.Doc.modified, 1);
    expectLeftAsChanged();
}

TEST_P(ChangedUnderAnOpenModel, NoAsksForAnotherName)
{
    h.boxAnswers.push_back(id::No);
    EXPECT_EQ(saveModel(st, request()), SaveOutcome::NeedsPath);
    expectLeftAsChanged();
    // Save As elsewhere writes the whole model from the bytes read at open.
    const std::string elsewhere = dir.file("elsewhere.pmxl");
    EXPECT_EQ(saveModelAs(st, elsewhere, request()), SaveOutcome::Saved);
    EXPECT_EQ(stepLoads(elsewhere), (std::vector<double>{30.0, 60.0, 999.0}));
    expectLeftAsChanged();
}

TEST_P(ChangedUnderAnOpenModel, YesWritesTheWholeModelNeverAMix)
{
    h.boxAnswers.push_back(id::Yes);
    EXPECT_EQ(saveModel(st, request()), SaveOutcome::Saved);
    EXPECT_EQ(st.Doc.modified, 0);
    EXPECT_EQ(stepLoads(path), (std::vector<double>{30.0, 60.0, 999.0}));
    // The file is this program's again: the next save asks nothing.
    st.Doc.modified = 1;
    EXPECT_EQ(saveModel(st, request()), SaveOutcome::Saved);
}

TEST_P(ChangedUnderAnOpenModel, AWriteWithoutAskingIsRefused)
{
    WriteOptions o;
    o.view = exampleView();
    const WriteResult r = writeModelFile(st, path, o);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, saidText());
    expectLeftAsChanged();
}

const ChangeCase kChanges[] = {
    {"MovedOver", Change::MovedOver, libstr::ModelFileChanged},
    {"CopiedOver", Change::CopiedOver, libstr::ModelFileChanged},
    {"RewrittenInPlace", Change::RewrittenInPlace, libstr::ModelFileChanged},
    {"ReplacedByLink", Change::ReplacedByLink, libstr::ModelFileChanged},
    {"Deleted", Change::Deleted, libstr::ModelFileMissing},
};

INSTANTIATE_TEST_SUITE_P(Changes, ChangedUnderAnOpenModel, ::testing::ValuesIn(kChanges),
                         kx::testing_support::CaseName{});

TEST(OpenedModel, AnEarlierStepSavedWithKeepTakesTheLaterStepsFromTheBytesRead)
{
    TempDir dir;
    const std::string path = dir.file("model.pmxl");
    writeSteppedModel(path, 3, 1.0);
    model::ModelData st;
    ASSERT_TRUE(openModelFile(st, path, ReadOptions{1, false}).ok);
    st.LoadList.loads[1].values[1].value2 = 7.0;
    st.Doc.modified = 1;
    // Another program puts a model of its own there (loads 30, 60, 90 times ten): the later
    // steps come from the bytes read at open, not from the file now at the path.
    writeSteppedModel(dir.file("other.pmxl"), 3, 10.0);
    fs::rename(dir.file("other.pmxl"), path);
    ScriptedHost h;
    h.boxAnswers = {id::Yes, id::Yes}; // save over it; keep the later steps
    HostScope scope(h);
    EXPECT_EQ(saveModel(st, request()), SaveOutcome::Saved);
    EXPECT_EQ(stepLoads(path), (std::vector<double>{7.0, 60.0, 90.0}));
}

TEST(OpenedModel, AnUnchangedFileIsSavedWithoutAQuestion)
{
    TempDir dir;
    const std::string path = dir.file("model.pmxl");
    writeSteppedModel(path, 2, 1.0);
    model::ModelData st;
    ASSERT_TRUE(openModelFile(st, path).ok);
    ScriptedHost h; // any question would throw
    HostScope scope(h);
    for (int round = 0; round < 2; ++round) {
        st.LoadList.loads[1].values[1].value2 = 5.0 + round;
        st.Doc.modified = 1;
        ASSERT_EQ(saveModel(st, request()), SaveOutcome::Saved);
    }
    EXPECT_EQ(stepLoads(path), (std::vector<double>{30.0, 6.0}));
}

struct FailureCase
{
    const char *name;
    platform::testing::ReplaceFault fault;
    libstr::Id libraryText;
};

class SaveFailureText : public ::testing::TestWithParam<FailureCase>
{
protected:
    void TearDown() override
    {
        platform::testing::injectReplaceFault(platform::testing::ReplaceFault::None);
    }
};

// The cause in words the user knows, never the storage layer's number.
TEST_P(SaveFailureText, NamesTheCause)
{
    TempDir dir;
    const std::string path = dir.file("model.pmxl");
    writeSteppedModel(path, 1, 1.0);
    model::ModelData st;
    ASSERT_TRUE(openModelFile(st, path).ok);
    st.Doc.modified = 1;
    ScriptedHost h;
    h.boxAnswers.push_back(id::Ok);
    HostScope scope(h);
    platform::testing::injectReplaceFault(GetParam().fault);
    EXPECT_EQ(saveModel(st, request()), SaveOutcome::Failed);
    ASSERT_FALSE(h.shown.empty());
    const std::string &text = h.shown.back().text;
    EXPECT_NE(text.find(kx::text(GetParam().libraryText)), std::string::npos) << text;
    EXPECT_EQ(text.find("0x"), std::string::npos) << text;
}

const FailureCase kFailures[] = {
    {"DiskFull", platform::testing::ReplaceFault::WriteError, libstr::ErrnoNoSpace},
    {"FolderReadOnly", platform::testing::ReplaceFault::CreateError, libstr::FolderReadOnly},
};

INSTANTIATE_TEST_SUITE_P(Failures, SaveFailureText, ::testing::ValuesIn(kFailures),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::model::file
