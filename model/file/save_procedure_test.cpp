// A save writes everything or changes nothing, and the flags and extracts follow the model.

#include "library/host/scripted_host.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/file/model_file_layout.h"
#include "model/file/save_procedure.h"
#include "model/file/storage_access.h"
#include "model/file/testing/model_file_testing.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kx::model::file {
namespace {
using namespace testing;

SaveRequest request()
{
    SaveRequest r;
    r.view = exampleView();
    return r;
}

// The square mesh plus `beamSegments` region-used beam segments of 10 divisions and one wire
// segment of `wireDivisions`, with the element table full (4000 elements).
void buildLargeModel(model::ModelData &st, int beamSegments, int wireDivisions)
{
    buildSquareModel(st, true);
    // Fills the rows from the mesh's end up to the table's limit with copies of element 0, so the
    // added elements refer to the same nodes as a real one.
    for (int e = st.elementCount; e < kx::kMaxElements; ++e)
        for (int k = 0; k < model::kElementColumns; ++k)
            st.elementAt(e, k) = st.elementAt(0, k);
    st.elementCount = kx::kMaxElements;
    auto add = [&](std::uint16_t flag, int div) {
        model::segment &s = st.SegmentTable[st.segmentCount++];
        s.Init();
        s.startKeyPoint = 1;
        s.endKeyPoint = 2;
        s.divisionCount = std::int16_t(div);
        s.regionUse = 1;
        s.flags = flag;
        // A chain has two nodes per division plus one: 10 divisions fill 21 entries, 1 division
        // fills 3. The ids run from 1 to 5 and start over, so they stay within the first five
        // nodes.
        for (int k = 0; k < 2 * div + 1; ++k)
            s.nodeChain[k] = std::uint16_t(1 + k % 5);
    };
    for (int i = 0; i < beamSegments; ++i)
        add(model::segflag::Beam, 10);
    if (wireDivisions > 0)
        add(model::segflag::Wire, wireDivisions);
    st.beamSetCount = 1;
}

TEST(SaveProcedure, ElementLimitIsCheckedBeforeAnythingIsWritten)
{
    TempDir dir;
    const std::string path = dir.file("limit.pmxl");
    model::ModelData st;
    // 100 beams of 10 divisions make 1000 divisions, and a beam division counts as two elements,
    // hence 2000; the wire division below counts as one and tips 6000 over to 6001.
    buildLargeModel(st, 100, 0); // 4000 + 2000 = 6000 elements: accepted
    writeOrFail(st, path, true);
    const auto before = readAllElements(path);

    buildLargeModel(st, 100, 1); // 6001: refused
    // saveModel needs both: without hasFile it would answer NeedsPath before the element count is
    // looked at, and Doc.path is source and target of the write.
    st.Doc.path = path;
    st.Doc.hasFile = 1;
    ScriptedHost h;
    h.boxAnswers.push_back(id::Ok);
    HostScope scope(h);
    EXPECT_EQ(saveModel(st, request()), SaveOutcome::Failed);
    ASSERT_FALSE(h.shown.empty());
    // The box says why, that nothing was saved and what lets the save through.
    EXPECT_EQ(h.shown.back().text,
              "要素数は設定上限を越えました。\n 少し減らしてください。\n\n"
              "モデルは保存されていません。分割数を減らすか、作成→調整でメッシュを破棄すると保存"
              "できます。");
    EXPECT_EQ(st.Doc.modified, 1);
    // A refused WriteModel keeps writeSteps from reaching commitAndKeep, so the file must match
    // the accepted save element by element.
    EXPECT_EQ(readAllElements(path), before);
}

TEST(SaveProcedure, AFailedWriteKeepsTheFileAndTheModifiedFlag)
{
    TempDir dir;
    const std::string path = dir.file("model.pmxl");
    model::ModelData st;
    buildSquareModel(st, true);
    writeOrFail(st, path, true);
    const auto before = readAllElements(path);
    st.Doc.modified = 1;
    ScriptedHost h;
    h.boxAnswers.push_back(id::Ok);
    HostScope scope(h);
    // The target folder does not exist: the commit fails.
    EXPECT_EQ(saveModelAs(st, dir.file("missing/other.pmxl"), request()), SaveOutcome::Failed);
    // On a failure finishSave returns before it touches the path or the flags, so the model still
    // belongs to its old file.
    EXPECT_EQ(st.Doc.modified, 1);
    EXPECT_EQ(st.Doc.path, path);
    EXPECT_EQ(readAllElements(path), before);
}

// The folder's permission would let the new file be renamed over it: the file's must decide.
// By the mode: CI runs as the superuser, whom permissions do not stop.
TEST(SaveProcedure, AReadOnlyModelIsNotReplaced)
{
    TempDir dir;
    const std::string path = dir.file("model.pmxl");
    model::ModelData st;
    buildSquareModel(st, true);
    writeOrFail(st, path, true);
    // Mode 0444. failureOf picks the read-only text when access was denied and mayReplaceFile
    // refuses the target; otherwise the message would name the folder.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    const auto before = readAllElements(path);
    st.Doc.path = path;
    st.Doc.hasFile = 1;
    st.Doc.modified = 1;
    ScriptedHost h;
    h.boxAnswers.push_back(id::Ok);
    HostScope scope(h);
    EXPECT_EQ(saveModel(st, request()), SaveOutcome::Failed);
    ASSERT_FALSE(h.shown.empty());
    EXPECT_EQ(h.shown.back().text, std::string(kx::text(modelstr::ReadOnlyModel)) + path);
    EXPECT_EQ(st.Doc.modified, 1);
    EXPECT_EQ(readAllElements(path), before);
    // The model is alone in its folder, so no half-written helper file was left beside it.
    EXPECT_EQ(kx::testing_support::folderListing(dir.path()),
              std::vector<std::string>{"model.pmxl"});
}

TEST(SaveProcedure, NewModelWithoutSegmentsHasNothingToSave)
{
    model::ModelData st;
    ScriptedHost h;
    HostScope scope(h);
    EXPECT_EQ(saveModel(st, request()), SaveOutcome::NothingToSave);
    // The beep is recorded as an entry of its own ahead of the status text, hence index 1 below.
    ASSERT_EQ(h.shown.size(), 2u);
    EXPECT_EQ(h.shown[1].text, kx::text(modelstr::NothingToSave));
    buildSquareModel(st, false);
    EXPECT_EQ(saveModel(st, request()), SaveOutcome::NeedsPath);
}

Bytes element(const std::string &path, const std::string &name)
{
    return readAllElements(path).at(name);
}

TEST(SaveProcedure, SignatureFollowsTheModelNotTheSave)
{
    TempDir dir;
    const std::string path = dir.file("analysed.pmxl");
    model::ModelData st;
    buildSquareModel(st, true);
    writeOrFail(st, path, true);
    {
        // The signature is set directly in the file to bytes that differ from those a modified
        // save writes, so the two saves below can be told apart.
        auto root = loadForUpdate(path, false);
        writeStreamCreate(*root, layout::kHeaderSignature, Bytes{'T', 'K', 'P', '4', 0}, path);
        commitToFile(*root, path);
    }
    model::ModelData opened;
    ASSERT_TRUE(openModelFile(opened, path).ok);
    ScriptedHost h;
    HostScope scope(h);
    ASSERT_EQ(saveModel(opened, request()), SaveOutcome::Saved); // unmodified
    EXPECT_EQ(element(path, layout::kHeaderSignature), (Bytes{'T', 'K', 'P', '4', 0}));
    opened.Doc.modified = 1;
    // No answer is queued, so this save must ask nothing: the record of the opened file has to
    // describe the first save's result, or saveModel would report a changed file.
    ASSERT_EQ(saveModel(opened, request()), SaveOutcome::Saved);
    EXPECT_EQ(element(path, layout::kHeaderSignature), (Bytes{'P', 'K', 'T', '4', 0}));
}

TEST(SaveProcedure, LoadExtractDescribesTheLoadsOfTheSavedModel)
{
    TempDir dir;
    const std::string path = dir.file("loads.pmxl");
    model::ModelData st;
    buildSquareModel(st, true);
    writeOrFail(st, path, true);
    const Bytes extract = element(path, "Step_1/Load.EXT");

    // A fresh program opens the model and saves without a change: the extract stays.
    model::ModelData opened;
    // A separate model object, so that the extract can come from the file alone and not from state
    // left by the first write.
    ASSERT_TRUE(openModelFile(opened, path).ok);
    ScriptedHost h;
    HostScope scope(h);
    ASSERT_EQ(saveModel(opened, request()), SaveOutcome::Saved);
    EXPECT_EQ(element(path, "Step_1/Load.EXT"), extract);

    // Without its distributed load the extract holds the point load alone.
    opened.LoadList.loads.pop_back();
    opened.Doc.modified = 1;
    ASSERT_EQ(saveModel(opened, request()), SaveOutcome::Saved);
    const Bytes after = element(path, "Step_1/Load.EXT");
    ByteReader r(after, "Load.EXT");
    // The reader moves on with each call, so these are the element's first three 16-bit values in
    // order: 1, 0, 0.
    EXPECT_EQ(r.i16(), 1);
    EXPECT_EQ(r.i16(), 0);
    EXPECT_EQ(r.i16(), 0);
}

TEST(SaveProcedure, SnapshotAtAnEarlierStepKeepsLaterStepsAndTheDocument)
{
    TempDir dir;
    const std::string path = dir.file("model.pmxl");
    model::ModelData st;
    // Writes the three steps in turn into one file: the first pass creates it, the later ones add
    // to it, and CurrentStep equals StepCount in each pass.
    for (int n = 1; n <= 3; ++n) {
        buildSquareModel(st, true, n);
        st.CurrentStep = st.StepCount = n;
        writeOrFail(st, path, n == 1);
    }
    model::ModelData one;
    // Opened at step 1 of 3, so writeSteps takes the keep branch and rewrites steps 2 and 3 from a
    // copy of the storage made before step 1 is written.
    ASSERT_TRUE(openModelFile(one, path, ReadOptions{1, false}).ok);
    one.Doc.modified = 1;
    const model::CPreDoc doc = one.Doc;
    std::string message;
    const std::string snap = dir.file("~CurrDat.pmxl");
    ASSERT_TRUE(writeModelSnapshot(one, snap, request(), &message)) << message;
    // writeModelSnapshot puts the saved document record back, so the model still names its own
    // file and stays modified.
    EXPECT_EQ(one.Doc.path, doc.path);
    EXPECT_EQ(one.Doc.modified, 1);
    model::ModelData last;
    ASSERT_TRUE(openModelFile(last, snap).ok);
    EXPECT_EQ(last.StepCount, 3);
    EXPECT_EQ(last.LoadList.loads[1].values[1].value2, 90.0);
}

} // namespace
} // namespace kx::model::file
