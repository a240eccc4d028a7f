#include "model/file/testing/model_difference.h"

namespace kx::model::file::testing {

std::string modelDifference(const model::ModelData &a, const model::ModelData &b)
{
    std::string first;
    const auto same = [&first](const char *name, const auto &x, const auto &y) {
        if (first.empty() && !(x == y))
            first = name;
    };
    same("limits", a.limits(), b.limits());
    same("KeyPointTable", a.KeyPointTable, b.KeyPointTable);
    same("SegmentTable", a.SegmentTable, b.SegmentTable);
    same("CircleTable", a.CircleTable, b.CircleTable);
    same("EllipseTable", a.EllipseTable, b.EllipseTable);
    same("RegionTable", a.RegionTable, b.RegionTable);
    same("keyPointCount", a.keyPointCount, b.keyPointCount);
    same("segmentCount", a.segmentCount, b.segmentCount);
    same("circleCount", a.circleCount, b.circleCount);
    same("ellipseCount", a.ellipseCount, b.ellipseCount);
    same("regionCount", a.regionCount, b.regionCount);
    same("ElementTable", a.ElementTable, b.ElementTable);
    same("NodeCoordTable", a.NodeCoordTable, b.NodeCoordTable);
    same("elementCount", a.elementCount, b.elementCount);
    same("nodeCount", a.nodeCount, b.nodeCount);
    same("meshGenerated", a.meshGenerated, b.meshGenerated);
    same("meshRegionCounter", a.meshRegionCounter, b.meshRegionCounter);
    same("meshCounter", a.meshCounter, b.meshCounter);
    same("GroupCountTable", a.GroupCountTable, b.GroupCountTable);
    same("GroupValueTable", a.GroupValueTable, b.GroupValueTable);
    same("GroupMemberTable", a.GroupMemberTable, b.GroupMemberTable);
    same("groupCount", a.groupCount, b.groupCount);
    same("MaterialTable", a.MaterialTable, b.MaterialTable);
    same("MaterialExtraTable", a.MaterialExtraTable, b.MaterialExtraTable);
    same("materialCount", a.materialCount, b.materialCount);
    same("MaterialNames", a.MaterialNames, b.MaterialNames);
    same("PairTable", a.PairTable, b.PairTable);
    same("pairCount", a.pairCount, b.pairCount);
    same("WireSetTable", a.WireSetTable, b.WireSetTable);
    same("BeamSetTable", a.BeamSetTable, b.BeamSetTable);
    same("ContactSetTable", a.ContactSetTable, b.ContactSetTable);
    same("wireSetCount", a.wireSetCount, b.wireSetCount);
    same("beamSetCount", a.beamSetCount, b.beamSetCount);
    same("contactSetCount", a.contactSetCount, b.contactSetCount);
    same("PointLoadTable", a.PointLoadTable, b.PointLoadTable);
    same("PointRestraintTable", a.PointRestraintTable, b.PointRestraintTable);
    same("SurfaceRestraintTable", a.SurfaceRestraintTable, b.SurfaceRestraintTable);
    same("SegmentLoadTable", a.SegmentLoadTable, b.SegmentLoadTable);
    same("ArbitraryLoadTable", a.ArbitraryLoadTable, b.ArbitraryLoadTable);
    same("pointRestraintCount", a.pointRestraintCount, b.pointRestraintCount);
    same("surfaceRestraintCount", a.surfaceRestraintCount, b.surfaceRestraintCount);
    same("pointLoadCount", a.pointLoadCount, b.pointLoadCount);
    same("segmentLoadCount", a.segmentLoadCount, b.segmentLoadCount);
    same("arbitraryLoadCount", a.arbitraryLoadCount, b.arbitraryLoadCount);
    same("sixthConditionCount", a.sixthConditionCount, b.sixthConditionCount);
    same("LoadList", a.LoadList, b.LoadList);
    same("stepKindBits", a.stepKindBits, b.stepKindBits);
    same("ProblemType", a.ProblemType, b.ProblemType);
    same("MaterialModel", a.MaterialModel, b.MaterialModel);
    same("NonlinearModel", a.NonlinearModel, b.NonlinearModel);
    same("MaxIterations", a.MaxIterations, b.MaxIterations);
    same("NormPercent", a.NormPercent, b.NormPercent);
    same("IncrementCount", a.IncrementCount, b.IncrementCount);
    same("LoadIncrementRatios", a.LoadIncrementRatios, b.LoadIncrementRatios);
    same("StepCount", a.StepCount, b.StepCount);
    same("CurrentStep", a.CurrentStep, b.CurrentStep);
    same("STEP_0", a.STEP_0, b.STEP_0);
    same("openFlag", a.openFlag, b.openFlag);
    same("T_open", a.T_open, b.T_open);
    same("T_open0", a.T_open0, b.T_open0);
    same("ropen", a.ropen, b.ropen);
    same("extendedModel", a.extendedModel, b.extendedModel);
    same("meshRecordCursor", a.meshRecordCursor, b.meshRecordCursor);
    same("Doc", a.Doc, b.Doc);
    return first;
}

} // namespace kx::model::file::testing
