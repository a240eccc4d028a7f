// Guards: the store's snapshot and the model comparison of tests see every member of the model,
// so a test that a refused edit left the store as it was cannot miss a changed setting.
#include "pre/core/testing/store_snapshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "model/file/testing/model_difference.h"
#include "model/file/testing/model_members.h"

namespace kx::pre {
namespace {

struct MemberCase
{
    std::string name; // the member as ModelData names it
    std::function<void(model::ModelData &)> change;
};

const std::vector<MemberCase> &memberCases()
{
    using D = model::ModelData;
    static const std::vector<MemberCase> cases = {
        {"KeyPointTable", [](D &d) { d.KeyPointTable[3].x = 1.5f; }},
        {"SegmentTable", [](D &d) { d.SegmentTable[3].divisionCount = 4; }},
        {"CircleTable", [](D &d) { d.CircleTable[3].cx = 1.5f; }},
        {"EllipseTable", [](D &d) { d.EllipseTable[3].ratio = 0.5f; }},
        {"RegionTable", [](D &d) { d.RegionTable[3].materialNumber = 2; }},
        {"keyPointCount", [](D &d) { d.keyPointCount = 1; }},
        {"segmentCount", [](D &d) { d.segmentCount = 1; }},
        {"circleCount", [](D &d) { d.circleCount = 1; }},
        {"ellipseCount", [](D &d) { d.ellipseCount = 1; }},
        {"regionCount", [](D &d) { d.regionCount = 1; }},
        {"ElementTable", [](D &d) { d.ElementTable[5] = 2; }},
        {"NodeCoordTable", [](D &d) { d.NodeCoordTable[5] = 2.0f; }},
        {"elementCount", [](D &d) { d.elementCount = 1; }},
        {"nodeCount", [](D &d) { d.nodeCount = 1; }},
        {"meshGenerated", [](D &d) { d.meshGenerated = 1; }},
        {"meshRegionCounter", [](D &d) { d.meshRegionCounter = 2; }},
        {"meshCounter", [](D &d) { d.meshCounter = 2; }},
        {"GroupCountTable", [](D &d) { d.GroupCountTable[1] = 3; }},
        {"GroupValueTable", [](D &d) { d.GroupValueTable[1] = 3; }},
        {"GroupMemberTable", [](D &d) { d.GroupMemberTable[1] = 3; }},
        {"groupCount", [](D &d) { d.groupCount = 1; }},
        {"MaterialTable", [](D &d) { d.MaterialTable[2] = 7.0f; }},
        {"MaterialExtraTable", [](D &d) { d.MaterialExtraTable[2] = 7.0f; }},
        {"materialCount", [](D &d) { d.materialCount = 1; }},
        {"MaterialNames",
         [](D &d) {
             d.MaterialNames.push_back({"sand", 2});
         }},
        {"PairTable", [](D &d) { d.PairTable[1] = 4; }},
        {"pairCount", [](D &d) { d.pairCount = 1; }},
        {"WireSetTable", [](D &d) { d.WireSetTable[1][0] = 2.0f; }},
        {"BeamSetTable", [](D &d) { d.BeamSetTable[1][0] = 2.0f; }},
        {"ContactSetTable", [](D &d) { d.ContactSetTable[1][0] = 2.0f; }},
        {"wireSetCount", [](D &d) { d.wireSetCount = 1; }},
        {"beamSetCount", [](D &d) { d.beamSetCount = 1; }},
        {"contactSetCount", [](D &d) { d.contactSetCount = 1; }},
        {"PointLoadTable", [](D &d) { d.PointLoadTable[0].fx = 3.0f; }},
        {"PointRestraintTable", [](D &d) { d.PointRestraintTable[0].value1 = 3.0f; }},
        {"SurfaceRestraintTable", [](D &d) { d.SurfaceRestraintTable[0].v1Start = 3.0f; }},
        {"SegmentLoadTable", [](D &d) { d.SegmentLoadTable[0].v1Start = 3.0f; }},
        {"ArbitraryLoadTable", [](D &d) { d.ArbitraryLoadTable[0].pointCount = 3; }},
        {"pointRestraintCount", [](D &d) { d.pointRestraintCount = 1; }},
        {"surfaceRestraintCount", [](D &d) { d.surfaceRestraintCount = 1; }},
        {"pointLoadCount", [](D &d) { d.pointLoadCount = 1; }},
        {"segmentLoadCount", [](D &d) { d.segmentLoadCount = 1; }},
        {"arbitraryLoadCount", [](D &d) { d.arbitraryLoadCount = 1; }},
        {"sixthConditionCount", [](D &d) { d.sixthConditionCount = 1; }},
        {"LoadList", [](D &d) { d.LoadList.factor = 2.0; }},
        {"stepKindBits", [](D &d) { d.stepKindBits = 1; }},
        {"ProblemType", [](D &d) { d.ProblemType = 2; }},
        {"MaterialModel", [](D &d) { d.MaterialModel = 1; }},
        {"NonlinearModel", [](D &d) { d.NonlinearModel = 1; }},
        {"MaxIterations", [](D &d) { d.MaxIterations = 31; }},
        {"NormPercent", [](D &d) { d.NormPercent = 2; }},
        {"IncrementCount", [](D &d) { d.IncrementCount = 2; }},
        {"LoadIncrementRatios", [](D &d) { d.LoadIncrementRatios.push_back(0.5f); }},
        {"StepCount", [](D &d) { d.StepCount = 2; }},
        {"CurrentStep", [](D &d) { d.CurrentStep = 2; }},
        {"STEP_0", [](D &d) { d.STEP_0 = 2; }},
        {"openFlag", [](D &d) { d.openFlag = 0; }},
        {"T_open", [](D &d) { d.T_open = 50.0f; }},
        {"T_open0", [](D &d) { d.T_open0 = 50.0f; }},
        {"ropen", [](D &d) { d.ropen = 50.0f; }},
        {"extendedModel", [](D &d) { d.extendedModel[1] = 1; }},
        {"meshRecordCursor", [](D &d) { d.meshRecordCursor = 1; }},
        {"Doc", [](D &d) { d.Doc.modified = 1; }},
    };
    return cases;
}

class EveryMember : public ::testing::TestWithParam<MemberCase>
{
};

TEST_P(EveryMember, IsSeenByTheSnapshotAndTheComparison)
{
    const model::ModelData before;
    model::ModelData after = before;
    GetParam().change(after);
    EXPECT_NE(testing::Snapshot(before), testing::Snapshot(after));
    EXPECT_EQ(model::file::testing::modelDifference(before, after), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Members, EveryMember, ::testing::ValuesIn(memberCases()),
                         [](const auto &info) { return info.param.name; });

TEST(EveryMember, HasItsRow)
{
    std::set<std::string> listed;
#define KX_NAME(member) listed.insert(#member);
    KX_MODEL_MEMBERS(KX_NAME)
#undef KX_NAME
    std::set<std::string> rows;
    for (const MemberCase &c : memberCases())
        rows.insert(c.name);
    EXPECT_EQ(rows, listed);
}

} // namespace
} // namespace kx::pre
