// The analysis starts only on a model the solver can take, and a model without any load is named.

#include "library/host/scripted_host.h"
#include "model/file/example_models.h"
#include "model/file/model_check.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

namespace kx::model::file {
namespace {
using kx::testing_support::operator<<;

struct CheckCase
{
    const char *name;
    void (*change)(model::ModelData &);
    int result;
    const char *message; // start of the last text shown, "" for none
};

const CheckCase kCases[] = {
    {"complete model", [](model::ModelData &) {}, 0, ""},
    {"no mesh", [](model::ModelData &s) { s.elementCount = 0; }, 1, "データが未完成"},
    {"no restraint",
     [](model::ModelData &s) {
         s.pointRestraintCount = 0;
         s.pairCount = 0;
     },
     1, "拘束条件"},
    {"regions without materials", [](model::ModelData &s) { s.materialCount = 0; }, 1, "材料定数"},
    {"mesh not renumbered", [](model::ModelData &s) { s.meshGenerated = 0; }, 1, "メッシュ最適化"},
    {"only wire sets",
     [](model::ModelData &s) {
         s.regionCount = 0;
         s.materialCount = 0;
         s.wireSetCount = 1;
     },
     0, ""},
    {"loads only in the load list, no weight", [](model::ModelData &s) { s.Material(0, 3) = 0.0f; },
     0, ""},
    {"no load and no weight",
     [](model::ModelData &s) {
         s.Material(0, 3) = 0.0f;
         s.LoadList.loads.clear();
     },
     0, "無荷重"},
    {"initial stresses count in step 1",
     [](model::ModelData &s) {
         s.Material(0, 3) = 0.0f;
         s.LoadList.loads.clear();
         s.MaterialExtraTable[0] = 5.0f;
     },
     0, ""},
    {"but not in step 2",
     [](model::ModelData &s) {
         s.Material(0, 3) = 0.0f;
         s.LoadList.loads.clear();
         s.MaterialExtraTable[0] = 5.0f;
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
    HostScope scope(h);
    EXPECT_EQ(CheckModelBeforeAnalysis(st), GetParam().result);
    std::string last;
    for (const auto &s : h.shown)
        if (s.kind == "box")
            last = s.text;
    if (*GetParam().message == '\0') {
        EXPECT_EQ(last, "");
    } else {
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
    c.wires = [&](const model::ModelData &) { return ++runs, false; };
    c.beams = [&](const model::ModelData &) { return ++runs, true; };
    c.contacts = [&](const model::ModelData &) { return ++runs, true; };
    ScriptedHost h;
    HostScope scope(h);
    EXPECT_EQ(CheckModelBeforeAnalysis(st, c), 1);
    EXPECT_EQ(runs, 3);
}

} // namespace
} // namespace kx::model::file
