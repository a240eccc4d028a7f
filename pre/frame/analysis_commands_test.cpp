// The frame's start-analysis command without a window: enabled by what the model holds, a run
// only of a saved model, the outcome of a run, and the timing of a run started with Ctrl+Shift.
#include "pre/frame/analysis_commands.h"

#include "library/strings/string_table.h"
#include "model/file/model_file.h"
#include "model/file/storage_access.h"
#include "platform/testing/case_names.h"
#include "pre/frame/testing/frame_controllers.h"
#include "pre/resources/pre_string_ids.h"

#include <gtest/gtest.h>
#include <optional>

#include <algorithm>

namespace kx::pre {
namespace {

using kx::testing_support::operator<<;
using testing::FrameControllers;
using testing::rowOf;

// Each row starts from the same meshed square and `change` alters it, so the result follows from
// that change alone.
struct ReadyCase
{
    const char *name;
    void (*change)(model::ModelData &); // what differs from the meshed square with its restraints
    bool enabled;
    std::optional<prestr::Id> why = {}; // the prompt that says why the command is unavailable
};

// The rows follow the order in which the Ready rule looks for a reason: mesh, then materials, then
// restraints. A model without regions, wires or beams is disabled with no prompt, so the last row
// leaves `why` empty.
const ReadyCase kReady[] = {
    {"meshed square", [](model::ModelData &) {}, true},
    {"mesh not generated", [](model::ModelData &m) { m.meshGenerated = 0; }, false,
     prestr::CannotAnalyseNoMesh},
    {"no elements", [](model::ModelData &m) { m.elementCount = 0; }, false,
     prestr::CannotAnalyseNoMesh},
    {"regions without materials", [](model::ModelData &m) { m.materialCount = 0; }, false,
     prestr::CannotAnalyseNoMaterial},
    {"no restraints",
     [](model::ModelData &m) {
         m.pointRestraintCount = 0;
         m.surfaceRestraintCount = 0;
         // Pairs have to go too: one pair is enough to enable the command without restraints, as
         // the next row shows.
         m.pairCount = 0;
     },
     false, prestr::CannotAnalyseNoRestraint},
    {"pairs instead of restraints",
     [](model::ModelData &m) {
         m.pointRestraintCount = 0;
         m.surfaceRestraintCount = 0;
         m.pairCount = 1;
     },
     true},
    {"wires alone need no materials",
     [](model::ModelData &m) {
         // With no regions the material check does not apply, so zero materials still leaves the
         // command enabled.
         m.regionCount = 0;
         m.wireSetCount = 1;
         m.materialCount = 0;
     },
     true},
    {"beams alone",
     [](model::ModelData &m) {
         m.regionCount = 0;
         m.beamSetCount = 1;
     },
     true},
    {"nothing to analyse", [](model::ModelData &m) { m.regionCount = 0; }, false},
};

class AnalysisReady : public ::testing::TestWithParam<ReadyCase>
{
};

TEST_P(AnalysisReady, EnabledByWhatTheModelHolds)
{
    model::ModelData model;
    model::file::buildSquareModel(model, true);
    // The square must start with restraints, or the rows that leave them alone would be testing a
    // model that lacks them.
    ASSERT_GT(model.pointRestraintCount + model.surfaceRestraintCount, 0);
    GetParam().change(model);
    // Prompts are compared by their text, so the string table is loaded before either side looks
    // one up.
    ASSERT_GT(testing::loadPreStrings(), 40);
    CommandState expected;
    expected.enabled = GetParam().enabled;
    if (GetParam().why)
        expected.prompt = kx::text(*GetParam().why);
    // The prompt is compared along with the enabled flag, so a disabled command that gives the
    // wrong reason fails as well.
    EXPECT_EQ(evaluateAnalysisRule(AnalysisRule::Ready, analysisReadiness(model)), expected);
}

INSTANTIATE_TEST_SUITE_P(Models, AnalysisReady, ::testing::ValuesIn(kReady),
                         kx::testing_support::CaseName{});

// There is no prompt column because the two mesh rules set only the enabled flag.
struct MeshRuleCase
{
    const char *name;
    AnalysisRule rule;
    void (*change)(model::ModelData &); // what differs from the meshed square
    bool enabled;
};

// The export rule looks at the element count alone, so zero elements disables it although the last
// row leaves `meshGenerated` as it was.
const MeshRuleCase kMeshRules[] = {
    {"generation: regions", AnalysisRule::MeshSource, [](model::ModelData &) {}, true},
    {"generation: wires alone", AnalysisRule::MeshSource,
     [](model::ModelData &m) {
         m.regionCount = 0;
         m.wireSetCount = 1;
     },
     true},
    {"generation: beams alone", AnalysisRule::MeshSource,
     [](model::ModelData &m) {
         m.regionCount = 0;
         m.beamSetCount = 1;
     },
     true},
    {"generation: nothing to mesh", AnalysisRule::MeshSource,
     [](model::ModelData &m) { m.regionCount = 0; }, false},
    {"export: a mesh", AnalysisRule::MeshExists, [](model::ModelData &) {}, true},
    {"export: the mesh discarded", AnalysisRule::MeshExists,
     [](model::ModelData &m) { m.elementCount = 0; }, false},
};

class MeshRules : public ::testing::TestWithParam<MeshRuleCase>
{
};

TEST_P(MeshRules, EnabledByWhatTheModelHolds)
{
    model::ModelData model;
    model::file::buildSquareModel(model, true);
    GetParam().change(model);
    EXPECT_EQ(evaluateAnalysisRule(GetParam().rule, analysisReadiness(model)).enabled,
              GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(Models, MeshRules, ::testing::ValuesIn(kMeshRules),
                         kx::testing_support::CaseName{});

class AnalysisCommandsTest : public FrameControllers
{
protected:
    // Every test starts with the square saved on disk and open, so `start()` finds a model that
    // has a file.
    void SetUp() override
    {
        FrameControllers::SetUp();
        model = writeSquare("square_mesh.pmxl");
        ASSERT_TRUE(files.openModel(model));
        // Drops what opening the model recorded, so the tests see only the calls they cause
        // themselves.
        shell.calls.clear();
    }
    // Matches a whole recorded entry, argument included: "runAnalysis " followed by another path
    // does not count.
    bool called(const std::string &call) const
    {
        return std::find(shell.calls.begin(), shell.calls.end(), call) != shell.calls.end();
    }

    std::string model;
};

TEST_F(AnalysisCommandsTest, MeshRowsOpenTheMeshAreasScreens)
{
    for (const auto &[id, call] :
         {std::pair{cmd::GenerateMesh, "generateMesh"}, std::pair{cmd::ExportMesh, "exportMesh"}}) {
        const auto &row = rowOf<AnalysisCommands>(id);
        EXPECT_TRUE(analysis.state(row).enabled) << call;
        // Goes through the row's own function, so a row wired to the wrong shell call is caught.
        row.run(analysis, id);
        EXPECT_TRUE(called(call));
    }
}

// `start()` goes on only when the save question returns Yes. No therefore ends it before the shell
// is asked to run anything.
TEST_F(AnalysisCommandsTest, AChangedModelAnsweredNoNeverRuns)
{
    ASSERT_TRUE(analysis.state(rowOf<AnalysisCommands>(cmd::StartAnalysis)).enabled);
    change();
    host.boxAnswers = {id::No};
    analysis.start();
    // The answer has been used up, which shows that the question was really asked.
    EXPECT_TRUE(host.boxAnswers.empty());
    EXPECT_FALSE(called("runAnalysis " + model));
}

TEST_F(AnalysisCommandsTest, ATimedRunReportsItsMinutesAndSecondsThenSwitchesToPost)
{
    shell.benchmarkKeys = true;
    // The clock starts off zero so that the subtraction counts: 125,400 ms give 125 whole seconds,
    // 2 minutes and 5 seconds, while the end time taken alone would give 126.
    shell.clock = 1000;
    shell.runDuration = 125'400;
    shell.runOutcome = AnalysisRunEnd{true, true};
    shell.openPostAnswer = true;
    // One answer for the notice before the run and one for the result box.
    host.boxAnswers = {id::Ok, id::Ok};
    rowOf<AnalysisCommands>(cmd::StartAnalysis).run(analysis, cmd::StartAnalysis);
    EXPECT_TRUE(called("runAnalysis " + model));
    // The beep before the result is recorded between the two boxes, which makes three entries.
    ASSERT_EQ(host.shown.size(), 3u);
    EXPECT_EQ(host.shown[0].text, kx::text(prestr::BenchmarkMode));
    EXPECT_EQ(host.shown[0].caption, "Hidden function");
    EXPECT_EQ(host.shown[1].kind, "beep");
    EXPECT_EQ(host.shown[2].text, "解析時間は、 2 分 5 秒でした。");
    EXPECT_EQ(host.shown[2].caption, "Result");
    EXPECT_EQ(shell.flashed, std::vector<std::string>{kx::text(prestr::AnalysisSucceeded)});
    // The switch to the post-processor is queued last, after the result box has been answered.
    EXPECT_EQ(shell.calls.back(), "runLater 4137");
    // The next run, without the keys, is not timed.
    shell.benchmarkKeys = false;
    host.shown.clear();
    analysis.start();
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(AnalysisCommandsTest, TheResultsARunStoredAreKeptByTheNextSaveWithoutAQuestion)
{
    // The run stores its results into the saved model.
    {
        // Writes to the saved model behind the store's back, as a run does, so the file on disk is
        // no longer the one that was opened.
        auto root = model::file::loadForUpdate(model, false);
        model::file::writeStreamCreate(*root, "Quiva.RST", kx::Bytes{1, 2, 3}, model);
        model::file::commitToFile(*root, model);
    }
    // The stored flag makes `finished()` adopt the file as it now stands; without that the save
    // below would find it changed.
    analysis.finished({true, true});
    change();
    files.save(); // a question about a changed file would throw
    EXPECT_EQ(store.doc().modified, 0);
    // Read back from disk to show that the save carried the run's stream along and did not drop
    // it.
    auto root = model::file::loadForUpdate(model, false);
    EXPECT_EQ(model::file::readStream(*root, "Quiva.RST", model), (kx::Bytes{1, 2, 3}));
}

// A run that stored nothing because another program saved over the model meanwhile: that file
// is not this model's, and the next save still knows it changed.
TEST_F(AnalysisCommandsTest, AFileTheRunDidNotWriteIsNotTakenForThisModels)
{
    {
        auto root = model::file::loadForUpdate(model, false);
        model::file::writeStreamCreate(*root, "Quiva.RST", kx::Bytes{4, 5, 6}, model);
        model::file::commitToFile(*root, model);
    }
    host.boxAnswers = {id::Ok};
    // With nothing stored, `finished()` leaves the record of the opened file alone, so the check
    // below still sees a difference.
    analysis.finished({false, false});
    ASSERT_TRUE(store.doc().opened);
    EXPECT_EQ(model::file::checkOpenedFile(*store.doc().opened), model::file::FileState::Changed);
}

// A value point of a distributed load that lies between the mesh's nodes is told when the
// analysis starts (the solver gets its value interpolated between them); the run goes on.
TEST_F(AnalysisCommandsTest, AValuePointBetweenTheNodesIsToldAndTheRunGoesOn)
{
    {
        model::EditScope edit(store);
        auto &loads = edit.data().LoadList.loads;
        // Picks a load on a segment with exactly two value points, so a third can go between them.
        const auto distributed = std::find_if(loads.begin(), loads.end(), [](const auto &l) {
            return l.values.size() == 2 && l.objects.front().kind == model::kObjSegment;
        });
        ASSERT_NE(distributed, loads.end());
        distributed->values.insert(distributed->values.begin() + 1, {0.33, 0.0, 40.0, 0.0});
    }
    // Saved first so that `start()` has no changes to ask about and the one answer is left for the
    // note.
    files.save();
    host.shown.clear();
    host.boxAnswers = {id::Ok};
    analysis.start();
    const auto note = std::find_if(host.shown.begin(), host.shown.end(), [](const auto &s) {
        return s.kind == "box" && s.text == kx::text(prestr::ValuePointBetweenNodes);
    });
    ASSERT_NE(note, host.shown.end());
    EXPECT_EQ(note->caption, kx::text(prestr::AnalysisCaption));
    EXPECT_TRUE(called("runAnalysis " + model));
}

struct OutcomeCase
{
    const char *name;
    bool succeeded;
    bool openPost;
    bool says; // the failure's box
    bool flashes;
    bool switches;
};

// The fixture is already a gtest test class, so only the parameter interface is added;
// `TestWithParam` would bring in a second test base.
class RunOutcome : public AnalysisCommandsTest, public ::testing::WithParamInterface<OutcomeCase>
{
};

TEST_P(RunOutcome, SaysHowTheRunEnded)
{
    const OutcomeCase &c = GetParam();
    // Set directly, since `finished()` is called here without the start question that would
    // otherwise set it.
    analysis.openPostAfterRun = c.openPost;
    if (c.says)
        host.boxAnswers = {id::Ok};
    analysis.finished({c.succeeded, c.succeeded});
    EXPECT_EQ(!host.shown.empty(), c.says);
    if (c.says) {
        EXPECT_EQ(host.shown[0].text, kx::text(prestr::AnalysisStopped));
        EXPECT_EQ(host.shown[0].caption, kx::text(prestr::AnalysisCaption));
    }
    EXPECT_EQ(!shell.flashed.empty(), c.flashes);
    EXPECT_EQ(called("runLater 4137"), c.switches);
}

// The failed row asks for the post-processor and still expects no switch, because `finished()`
// returns after the failure box.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, RunOutcome,
    ::testing::Values(OutcomeCase{"FailedStaysHere", false, true, true, false, false},
                      OutcomeCase{"SucceededStaysHere", true, false, false, true, false},
                      OutcomeCase{"SucceededOpensPost", true, true, false, true, true}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre
