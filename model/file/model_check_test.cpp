// The analysis starts only on a model the solver can take, and a model without any load is named.

#include "library/host/scripted_host.h"
#include "model/file/example_models.h"
#include "model/file/model_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/case_names.h"

namespace kx::model::file {
namespace {
using kx::testing_support::operator<<;

// One change to a complete square model, with the result and the last box that it must lead to.
struct CheckCase
{
    const char *name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*change)(model::ModelData &);
    int result;
    const char *message; // start of the last text shown, "" for none
};

const CheckCase kCases[] = {
    {"complete model", [](model::ModelData &) {}, 0, ""},
    {"no mesh", [](model::ModelData &s) { s.elementCount = 0; }, 1, "データが未完成"},
    {"no restraint",
     [](model::ModelData &s) {
         // Both counts have to go, because either a restraint or a pair satisfies the check.
         s.pointRestraintCount = 0;
         s.pairCount = 0;
     },
     1, "拘束条件"},
    {"regions without materials", [](model::ModelData &s) { s.materialCount = 0; }, 1, "材料定数"},
    {"mesh not renumbered", [](model::ModelData &s) { s.meshGenerated = 0; }, 1, "メッシュ最適化"},
    {"only wire sets",
     [](model::ModelData &s) {
         // Shows that the material stop depends on there being regions: with both counts at 0, one
         // wire set is enough to pass. The set's own constants are still checked, so they must be
         // valid in the square model.
         s.regionCount = 0;
         s.materialCount = 0;
         s.wireSetCount = 1;
     },
     0, ""},
    {"loads only in the load list, no weight", [](model::ModelData &s) { s.Material(0, 3) = 0.0f; },
     0, ""},
    {"no load and no weight",
     [](model::ModelData &s) {
         // Weight and load list are both removed, since either one would suppress the warning. The
         // result stays 0 because the box does not stop the run.
         s.Material(0, 3) = 0.0f;
         s.LoadList.loads.clear();
     },
     0, "無荷重"},
    {"initial stresses count in step 1",
     [](model::ModelData &s) {
         s.Material(0, 3) = 0.0f;
         s.LoadList.loads.clear();
         // One non-zero value among the first four is enough to count as a load.
         s.MaterialExtraTable[0] = 5.0f;
     },
     0, ""},
    {"but not in step 2",
     [](model::ModelData &s) {
         s.Material(0, 3) = 0.0f;
         s.LoadList.loads.clear();
         s.MaterialExtraTable[0] = 5.0f;
         // The same data as the case before, so the step number alone brings the warning back.
         s.CurrentStep = 2;
     },
     0, "無荷重"},
};

class ModelCheck : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(ModelCheck, StopsOrWarnsAsTheModelRequires)
{
    model::ModelData st;
    buildSquareModel(st, true);
    GetParam().change(st);
    ScriptedHost h;
    h.boxAnswers.assign(4, id::Ok);
    // Has to be in place before the check runs, since the boxes are read back from h.
    HostScope scope(h);
    EXPECT_EQ(CheckModelBeforeAnalysis(st), GetParam().result);
    // Other kinds of entries are passed over, and the last box wins: a stop shows its box last
    // because it returns at once.
    std::string last;
    for (const auto &s : h.shown)
        if (s.kind == "box")
            last = s.text;
    if (*GetParam().message == '\0') {
        EXPECT_EQ(last, "");
    } else {
        // A search that may match at position 0 only, which makes it a prefix test; the table
        // holds just the start of each text.
        EXPECT_EQ(last.rfind(GetParam().message, 0), 0u) << last;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ModelCheck, ::testing::ValuesIn(kCases),
                         kx::testing_support::CaseName{});

TEST(ModelCheckMembers, EveryMemberCheckRunsWhateverTheOthersFound)
{
    model::ModelData st;
    buildSquareModel(st, true);
    int runs = 0;
    ConstantChecks c;
    // The comma operator counts the call first and then yields the answer. The materials function
    // stays empty, so the real material check runs beside these three.
    c.wires = [&](const model::ModelData &) { return ++runs, false; };
    c.beams = [&](const model::ModelData &) { return ++runs, true; };
    c.contacts = [&](const model::ModelData &) { return ++runs, true; };
    ScriptedHost h;
    HostScope scope(h);
    // The wire check fails first, yet all three must have been called, which a check joined by &&
    // would not do.
    EXPECT_EQ(CheckModelBeforeAnalysis(st, c), 1);
    EXPECT_EQ(runs, 3);
}

// Every value refused gets its own box, the ones named by the check of the constants first in
// their order, then those the solver would refuse as well; a repair still follows a refusal.
struct MaterialBoxCase
{
    const char *name;
    int materialModel, nonlinearModel;
    // Slots are zero-based, as in CheckMaterialValues.
    std::vector<std::pair<int, float>> values; // slot, value
    std::vector<std::string> boxes;            // the start of each box's text, in order
};

// Several different refusals share this text, so a case can show their number and place but not
// which value caused them.
constexpr const char *kBad = "材料定数値が正常でありません。";
// The solver's words for the same refusal: what to enter instead.
constexpr const char *kFriction =
    "理論的には摩擦角φは０ではいけません。\n０にしたい時は0.001に設定してください。";
constexpr const char *kPoisson = "材料 \"砂\" の、ポアソン比νの値が正しくありません。";
constexpr const char *kRepairK =
    "材料 \"砂\" の、弾性限界パラメータ k の値が正しくありません。既定値を使用します。";

// The order of the boxes follows the code: the tests of the nonlinear law, then the Poisson ratio,
// then the tests that pass over refused slots. In the law 1 case slot 10 gives the constants box,
// slot 12 is replaced by 4, and 0.7 is then refused as a ratio.
const MaterialBoxCase kMaterialBoxes[] = {
    {"sound material", -3, 0, {}, {}},
    {"elastic modulus and poisson", -3, 0, {{0, 0.0f}, {1, 0.5f}}, {kPoisson, kBad}},
    {"nonlinear law 1 constants and poisson, then the repairs",
     -1,
     1,
     {{10, 0.0f}, {11, 5.0f}, {12, 0.0f}, {13, 1.0f}, {1, 0.7f}},
     {kBad, kRepairK, kPoisson}},
    // Young's modulus is not refused: the Duncan-Chang law takes its modulus from K.
    {"duncan chang pressure, poisson and modulus number",
     -1,
     3,
     {{10, 0.9f}, {11, 0.0f}, {12, 0.5f}, {13, 0.0f}, {1, 0.0f}, {0, 0.0f}},
     {"大気圧が与えられていません。", kPoisson, kBad}},
    {"friction and negative strength", 4, 0, {{4, -1.0f}, {5, 0.0f}}, {kFriction, kBad}},
    {"friction just below the limit", -3, 0, {{5, 0.00009f}}, {kFriction}},
    {"friction just enough", 4, 0, {{5, 0.0001f}}, {}},
    {"not a number after the poisson ratio",
     -3,
     0,
     {{0, std::nanf("")}, {1, 0.5f}},
     {kPoisson, kBad}},
    {"infinite poisson ratio refused once", -3, 0, {{1, -INFINITY}}, {kPoisson}},
};

class MaterialBoxes : public ::testing::TestWithParam<MaterialBoxCase>
{
};

// Runs each case in both modes. The expected boxes are the same, because stopping at the first
// refusal still finishes the material in hand.
TEST_P(MaterialBoxes, OneBoxPerRefusedValueInOrder)
{
    model::ModelData st;
    buildSquareModel(st, true);
    // The name is part of the expected texts above, so the two must be changed together.
    st.MaterialNames[0].name = "砂";
    st.MaterialModel = GetParam().materialModel;
    st.NonlinearModel = GetParam().nonlinearModel;
    for (const auto &[slot, value] : GetParam().values)
        st.Material(0, slot) = value;
    for (const bool warning : {true, false}) {
        SCOPED_TRACE(warning ? "warning" : "error");
        // A fresh copy for each mode: a repair writes its default into the model, and a second
        // pass over the same one would no longer show that box.
        model::ModelData copy = st;
        ScriptedHost h;
        h.boxAnswers.assign(8, id::Ok);
        HostScope scope(h);
        const int result = CheckMaterialValues(copy, warning, nullptr, !warning);
        const std::vector<std::string> shown = h.texts("box");
        // An ASSERT, because the loop below indexes the expected boxes by the position of the
        // shown ones.
        ASSERT_EQ(shown.size(), GetParam().boxes.size()) << ::testing::PrintToString(shown);
        bool refused = false;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].rfind(GetParam().boxes[i], 0), 0u) << shown[i];
            // Repairs are told from refusals by this phrase in the text, so the wording of the
            // repair messages matters here.
            const bool repair = shown[i].find("既定値") != std::string::npos;
            refused = refused || !repair;
            // Refusals in the check before a run say that it stops; repairs never do.
            EXPECT_EQ(shown[i].find("処理を中止") != std::string::npos, !warning && !repair)
                << shown[i];
        }
        // Repairs alone must leave the result at 0; one refusal among them makes it 1.
        EXPECT_EQ(result, refused ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MaterialBoxes, ::testing::ValuesIn(kMaterialBoxes),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::model::file
