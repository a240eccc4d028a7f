// The constants of materials and member sets through the check before an analysis: what the
// solver would refuse is refused there, with the message naming it, and a model that passes is
// taken by the Solver program.

#include "library/host/scripted_host.h"
#include "library/settings/ini_backend.h"
#include "library/settings/settings_backend.h"
#include "model/file/example_models.h"
#include "model/file/model_check.h"
#include "model/file/model_file.h"
#include "platform/testing/case_names.h"
#include "pre/mesh/testing/solver_run.h"
#include "solver/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace kx::pre {
namespace {

using solver::testing::TempDir;

// Writes the model's file, hands its solver input to the Solver program; true when it ran to
// its end without an error.
bool solverAccepts(model::ModelData &st, const TempDir &dir)
{
    // The Solver runs only when the file was written, because && stops at the first failure. The
    // file goes into the test's own folder.
    const std::string path = dir.file("model.pmxl");
    return mesh::testing::writeNewModelFile(st, path).ok &&
           mesh::testing::solveModelFile(path, dir);
}

// What the Solver program should do with the changed model. NotRun makes no claim about it: the
// test ends before the program is started.
enum class Solver { Accepts, Refuses, NotRun };

// One change to a sound square model and what must follow: the check's return value, the start of
// its first message, and the Solver's verdict.
struct ConstantCase
{
    const char *name;
    std::function<void(model::ModelData &)> change;
    int result;
    const char *message; // start of the first text shown, "" for none
    Solver solver;
};
// GoogleTest prints a parameter through this operator when a case fails; without it the struct
// would be shown as raw bytes.
std::ostream &operator<<(std::ostream &o, const ConstantCase &c)
{
    return o << c.name;
}

// Switches the model to Drucker-Prager with passing values. Slot 4 is the cohesion and slot 5 the
// friction angle, which the cases below spoil one at a time.
void druckerPrager(model::ModelData &s)
{
    s.MaterialModel = 4;
    s.Material(0, 4) = 1.0e6f; // strong enough to stay elastic under the load
    s.Material(0, 5) = 30.0f;
}

// Selecting this model takes both fields, MaterialModel and NonlinearModel. Only the four slots
// below are set; the others keep the square model's values.
void duncanChang(model::ModelData &s)
{
    s.MaterialModel = -1;
    s.NonlinearModel = 3;
    s.Material(0, 10) = 0.9f;   // Rf
    s.Material(0, 11) = 500.0f; // K
    s.Material(0, 12) = 0.5f;   // n
    s.Material(0, 13) = 10.0f;  // atmospheric pressure
}

// Every ordered comparison with NaN is false, so a test such as "value <= 0" would let it through.
// The cases using it show that the check catches it all the same.
const float kNaN = std::nanf("");

// Table rows count from 0 while the messages count from 1. Each case starts from a newly built
// model, so no change carries over into the next.
const ConstantCase kCases[] = {
    {"sound model", [](model::ModelData &) {}, 0, "", Solver::Accepts},
    {"modulus zero", [](model::ModelData &s) { s.Material(0, 0) = 0.0f; }, 1, "材料定数値が正常",
     Solver::Refuses},
    {"modulus negative", [](model::ModelData &s) { s.Material(0, 0) = -5.0f; }, 1,
     "材料定数値が正常", Solver::Refuses},
    {"modulus not a number", [](model::ModelData &s) { s.Material(0, 0) = kNaN; }, 1,
     "材料定数値が正常", Solver::NotRun},
    {"weight infinite", [](model::ModelData &s) { s.Material(0, 3) = INFINITY; }, 1,
     "材料定数値が正常", Solver::NotRun},
    {"poisson half", [](model::ModelData &s) { s.Material(0, 1) = 0.5f; }, 1, "材料 \"",
     Solver::NotRun},
    {"poisson zero", [](model::ModelData &s) { s.Material(0, 1) = 0.0f; }, 1, "材料 \"",
     Solver::Refuses},
    {"poisson just below half", [](model::ModelData &s) { s.Material(0, 1) = 0.4999f; }, 0, "",
     Solver::Accepts},
    // Not examined before the run; the solver, which reads every material, still refuses it.
    {"unused material not examined",
     [](model::ModelData &s) {
         // The count and the name list grow together so that row 1 is a listed material. Its
         // modulus of 0 and Poisson's ratio of 0.5 would each be refused in the first material,
         // yet the result here is 0.
         s.materialCount = 2;
         s.MaterialNames.push_back({"未使用", 1});
         s.Material(1, 0) = 0.0f;
         s.Material(1, 1) = 0.5f;
     },
     0, "", Solver::Refuses},
    {"region without a material", [](model::ModelData &s) { s.RegionTable[0].materialNumber = 0; },
     1, "材料が指定されていない", Solver::NotRun},
    {"region with a material past the list",
     [](model::ModelData &s) { s.RegionTable[0].materialNumber = 7; }, 1, "材料が指定されていない",
     Solver::NotRun},
    {"drucker prager", druckerPrager, 0, "", Solver::Accepts},
    {"drucker prager without friction",
     [](model::ModelData &s) {
         // The helper must run first, since it sets slot 5 to 30 and would undo the zero.
         druckerPrager(s);
         s.Material(0, 5) = 0.0f;
     },
     1, "理論的には摩擦角φは０ではいけません。\n０にしたい時は0.001", Solver::Refuses},
    {"drucker prager with negative cohesion",
     [](model::ModelData &s) {
         druckerPrager(s);
         s.Material(0, 4) = -1.0f;
     },
     1, "材料定数値が正常", Solver::NotRun},
    {"duncan chang without atmospheric pressure",
     [](model::ModelData &s) {
         duncanChang(s);
         s.Material(0, 13) = 0.0f;
     },
     1, "大気圧", Solver::Refuses},
    {"duncan chang rf above one is repaired",
     [](model::ModelData &s) {
         // A text is shown although the result is 0: a repaired value does not stop the analysis.
         // The last test in this file shows 1.01 becoming 0.9.
         duncanChang(s);
         s.Material(0, 10) = 1.01f;
     },
     0, "材料 \"", Solver::NotRun},
    {"wire radius zero",
     [](model::ModelData &s) {
         // The count must be raised as well, so that row 0 of the table is in use.
         s.wireSetCount = 1;
         s.WireSetTable[0][1] = 0.0f;
     },
     1, "1 番目のワイヤー", Solver::Refuses},
    {"second wire modulus not a number",
     [](model::ModelData &s) {
         // Index 1 must be reported as number 2. The first wire keeps its values and has to pass,
         // since only the first text shown is compared.
         s.wireSetCount = 2;
         s.WireSetTable[1][0] = kNaN;
     },
     1, "2 番目のワイヤー", Solver::NotRun},
    {"beam poisson half",
     [](model::ModelData &s) {
         s.beamSetCount = 1;
         s.BeamSetTable[0][3] = 0.5f;
     },
     1, "1 番目の梁について、ポアソン比", Solver::NotRun},
    {"beam poisson zero names poisson",
     [](model::ModelData &s) {
         // Zero must bring the message about Poisson's ratio, not the general one about material
         // values that a zero area brings.
         s.beamSetCount = 1;
         s.BeamSetTable[0][3] = 0.0f;
     },
     1, "1 番目の梁について、ポアソン比", Solver::NotRun},
    {"beam area zero",
     [](model::ModelData &s) {
         s.beamSetCount = 1;
         s.BeamSetTable[0][2] = 0.0f;
     },
     1, "1 番目の梁について、材料値", Solver::Refuses},
    {"contact zero passes",
     [](model::ModelData &s) {
         // Zeros are allowed for a contact surface, unlike the modulus of a material; the next
         // case shows that a negative value is not.
         s.contactSetCount = 1;
         s.ContactSetTable[0] = {0, 15, 15, 0, 0};
     },
     0, "", Solver::NotRun},
    {"contact negative",
     [](model::ModelData &s) {
         s.contactSetCount = 1;
         s.ContactSetTable[0][3] = -1.0f;
     },
     1, "1 番目の接触面", Solver::Refuses},
    {"contact not a number",
     [](model::ModelData &s) {
         s.contactSetCount = 1;
         s.ContactSetTable[0][1] = kNaN;
     },
     1, "1 番目の接触面", Solver::NotRun},
};

class ConstantChecks : public ::testing::TestWithParam<ConstantCase>
{
protected:
    // Each object stands before the scope that refers to it. Members are destroyed in reverse
    // order, so a scope ends while its object still exists.
    ScriptedHost host;
    HostScope hostScope{host};
    MemoryIni ini;
    IniBackendScope iniScope{ini};
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    TempDir dir;
};

// Builds the model, applies the change, runs the check, compares the texts and, where the case
// asks for it, runs the Solver on the model as the check left it.
TEST_P(ConstantChecks, RefuseWhatTheSolverRefuses)
{
    const ConstantCase &c = GetParam();
    auto st = std::make_unique<model::ModelData>();
    model::file::buildSquareModel(*st, true, 1.0, true);
    c.change(*st);
    // The answers are queued before the check runs, because its message boxes take them from here.
    host.boxAnswers.assign(8, id::Ok);
    EXPECT_EQ(model::file::CheckModelBeforeAnalysis(*st), c.result);
    const std::vector<std::string> shown = host.texts("box");
    // An empty message does not demand silence. Boxes may appear as long as none of them says that
    // processing is stopped.
    if (*c.message) {
        ASSERT_FALSE(shown.empty());
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(shown.front().rfind(c.message, 0), 0u) << shown.front();
    } else {
        for (const std::string &t : shown)
            EXPECT_EQ(t.find("処理を中止"), std::string::npos) << t;
    }
    if (c.solver == Solver::NotRun)
        return;
    EXPECT_EQ(solverAccepts(*st, dir), c.solver == Solver::Accepts);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConstantChecks, ::testing::ValuesIn(kCases),
                         kx::testing_support::CaseName{});

// Calls the value check directly with two repairable constants, and looks at the stored values,
// the noted change and the captions of the boxes.
TEST(MaterialCheck, RepairsAreWrittenAndNotedAndWarnInTheEditor)
{
    ScriptedHost host;
    host.boxAnswers.assign(8, id::Ok);
    HostScope scope(host);
    auto st = std::make_unique<model::ModelData>();
    model::file::buildSquareModel(*st, true, 1.0, true);
    duncanChang(*st);
    st->Material(0, 10) = 1.01f;
    st->Material(0, 12) = 1.0f;
    // Takes away whatever building the model had noted, so that a change found after the check
    // comes from the repairs.
    st->takePendingChanges();
    EXPECT_EQ(model::file::CheckMaterialValues(*st, true, nullptr, false), 0);
    EXPECT_FLOAT_EQ(st->Material(0, 10), 0.9f);
    EXPECT_FLOAT_EQ(st->Material(0, 12), 0.6f);
    EXPECT_FALSE(st->takePendingChanges().empty());
    // One box for each of the two repaired constants.
    ASSERT_EQ(host.texts("box").size(), 2u);
    for (const auto &s : host.shown)
        if (s.kind == "box") {
            EXPECT_EQ(s.caption, "警告");
        }
}

} // namespace
} // namespace kx::pre
