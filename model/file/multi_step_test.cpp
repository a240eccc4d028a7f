// Saving an earlier step keeps or cleanly drops later steps; only steps 1..20 are written.

#include "library/host/scripted_host.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/file/model_file_layout.h"
#include "model/file/save_procedure.h"
#include "model/file/testing/model_file_testing.h"
#include "platform/formats/solver_input_layout.h"

#include <gtest/gtest.h>

namespace kx::model::file {
namespace {
using namespace testing;

// Step n of the test model: the square with its distributed load scaled by n and its own
// release ratio.
void buildStep(model::ModelData &st, int n)
{
    // Each step gets values of its own, so a mix-up between steps shows: step 2 has its load
    // doubled and T_open = 100 - 2 = 98. Current step and step count are both n, which makes it
    // the last step of the model being saved.
    buildSquareModel(st, true, n);
    st.T_open = 100.0f - n;
    st.CurrentStep = n;
    st.StepCount = n;
}

// Writes the steps in rising order into one file. Only step 1 passes true to the save; the others
// are added to the file it made, and a step whose predecessor is missing would be refused.
void writeSteps(const std::string &path, int steps)
{
    model::ModelData st;
    for (int n = 1; n <= steps; ++n) {
        buildStep(st, n);
        writeOrFail(st, path, n == 1);
    }
}

model::ModelData openStep(const std::string &path, int step)
{
    model::ModelData st;
    OpenResult r = openModelFile(st, path, ReadOptions{step, false});
    // A function that returns a value cannot use ASSERT_TRUE, so a failed open is recorded here
    // and the test goes on.
    EXPECT_TRUE(r.ok) << r.message;
    return st;
}

// A file of four steps, with each step as it reads before the test saves anything. The tests
// change step 2 and compare the other steps with these copies.
class FourSteps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.file("four.pmxl");
        writeSteps(path, 4);
        // Indexed by step number, so element 0 stays empty.
        for (int n = 1; n <= 4; ++n)
            before[n] = std::make_unique<model::ModelData>(openStep(path, n));
        before[1]->CurrentStep = 1;
    }
    // Opens step 2, changes its distributed load and saves it, answering the keep question.
    void saveStep2(int answer)
    {
        model::ModelData st = openStep(path, 2);
        // 99 is the mark by which the tests recognise the changed step 2 after reopening.
        st.LoadList.loads[1].values[1].value2 = 99.0;
        st.Doc.modified = 1;
        ScriptedHost h;
        // The answer must be queued before the save, which asks its question while it runs.
        h.boxAnswers.push_back(answer);
        HostScope scope(h);
        SaveRequest req;
        req.view = exampleView();
        ASSERT_EQ(saveModel(st, req), SaveOutcome::Saved);
        ASSERT_EQ(h.shown.size(), 2u); // the question's beep and box
        EXPECT_EQ(h.shown[1].text, kx::text(modelstr::KeepLaterSteps));
        EXPECT_EQ(st.Doc.modified, 0);
        // Moved out last, because the checks above still read the model.
        after = std::make_unique<model::ModelData>(std::move(st));
    }
    TempDir dir;
    std::string path;
    std::unique_ptr<model::ModelData> before[5];
    std::unique_ptr<model::ModelData> after;
};

TEST_F(FourSteps, KeepingRewritesTheLaterStepsUnchanged)
{
    saveStep2(id::Yes);
    EXPECT_EQ(after->StepCount, 4);
    EXPECT_EQ(after->CurrentStep, 4); // an opened model shows its last step after the save
    model::ModelData two = openStep(path, 2);
    EXPECT_EQ(two.LoadList.loads[1].values[1].value2, 99.0);
    // 98 is step 2's own release ratio from buildStep, so the save has not put another step's
    // values in its place.
    EXPECT_EQ(two.T_open, 98.0f);
    for (int n : {3, 4}) {
        SCOPED_TRACE(n);
        // Reopened from the file, so the comparison covers what was stored for steps 3 and 4 and
        // not what the saving model held in memory.
        model::ModelData later = openStep(path, n);
        expectSameModel(*before[n], later);
    }
}

TEST_F(FourSteps, DroppingLeavesExactlyTheStepsUpToTheCurrentOne)
{
    saveStep2(id::No);
    EXPECT_EQ(after->StepCount, 2);
    // Names ending in a slash are storages, the others streams.
    const auto elements = readAllElements(path);
    for (const char *gone : {"Step_3/", "Step_4/"})
        EXPECT_FALSE(elements.count(gone)) << gone;
    // Only the "Step_" storages of the dropped steps go; their other elements stay unread.
    for (const char *kept : {"Step_1/", "Step_2/", "StepData_1/", "StepData_2/", "StepData_3/",
                             "StepData_4/", "ExtendPmodelInfo.3", "ExtendPmodelInfo.4"})
        EXPECT_TRUE(elements.count(kept)) << kept;
    model::ModelData last;
    ASSERT_TRUE(openModelFile(last, path).ok);
    EXPECT_EQ(last.StepCount, 2);
    EXPECT_EQ(last.LoadList.loads[1].values[1].value2, 99.0);
    expectSameModel(*before[1], openStep(path, 1));
    // "Quiva.DAT" ends where step 3 would begin.
    const Bytes &msh = elements.at("Quiva.MSH");
    // The offset is stored as a float in the mesh stream, hence the conversion back to a whole
    // number before it is compared with the stream's size.
    ByteReader r(msh, "msh");
    r.seek(msh::wordByte(msh::stepValueRecord(3), msh::kValOffset));
    EXPECT_EQ(std::size_t(r.f32()), elements.at("Quiva.DAT").size());
}

// Step 20 is the last one with room for a following offset to go wrong: the record after it is
// already step 1's first mesh record. Saving step 20 again must therefore leave each element byte
// for byte as it was, and step 1 must still open.
TEST(StepLimits, StepTwentyIsWrittenWithoutTouchingStepOne)
{
    TempDir dir;
    const std::string path = dir.file("twenty.pmxl");
    writeSteps(path, 20);
    const auto first = readAllElements(path);
    model::ModelData st = openStep(path, 20);
    // Marked as modified although nothing was changed, so the contents written should equal those
    // already there.
    st.Doc.modified = 1;
    writeOrFail(st, path, false);
    const auto second = readAllElements(path);
    for (const auto &[name, bytes] : first)
        EXPECT_EQ(firstDifference(bytes, second.at(name)), "") << name;
    for (int n : {1, 19, 20})
        EXPECT_TRUE(openModelFile(st, path, ReadOptions{n, false}).ok) << n;
}

// The file has one step and the model claims to be step 21. The refusal must name that number and
// come before anything in the file changes.
TEST(StepLimits, ATwentyFirstStepIsRefusedAndTheFileStaysAsItWas)
{
    TempDir dir;
    const std::string path = dir.file("one.pmxl");
    writeSteps(path, 1);
    const auto before = readAllElements(path);
    model::ModelData st;
    buildStep(st, 21);
    st.Doc.path = path;
    st.Doc.hasFile = 1;
    WriteResult r = writeModelFile(st, path, WriteOptions{});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("21"), std::string::npos);
    EXPECT_EQ(readAllElements(path), before);
}

// Step 3 is offered to a file that ends at step 1. Without step 2 there is no place recorded where
// step 3 would begin, so the write must fail and leave the file's elements alone.
TEST(StepLimits, AStepAfterAMissingOneIsRefused)
{
    TempDir dir;
    const std::string path = dir.file("gap.pmxl");
    writeSteps(path, 1);
    const auto before = readAllElements(path);
    model::ModelData st;
    buildStep(st, 3);
    st.Doc.path = path;
    st.Doc.hasFile = 1;
    EXPECT_FALSE(writeModelFile(st, path, WriteOptions{}).ok);
    EXPECT_EQ(readAllElements(path), before);
}

} // namespace
} // namespace kx::model::file
