#pragma once
// Every member of a model value, named once: the comparison of tests and the store's snapshot both
// expand this list, so neither can pass over a member.

#include <cstddef>

#include "model/model_data.h"

// X(member) for every public member of ModelData that is model content; the limits (read through
// limits()), the reset hooks and the pending change record are not in it.
#define KX_MODEL_MEMBERS(X)                                                                        \
    X(KeyPointTable)                                                                               \
    X(SegmentTable)                                                                                \
    X(CircleTable)                                                                                 \
    X(EllipseTable)                                                                                \
    X(RegionTable)                                                                                 \
    X(keyPointCount)                                                                               \
    X(segmentCount)                                                                                \
    X(circleCount)                                                                                 \
    X(ellipseCount)                                                                                \
    X(regionCount)                                                                                 \
    X(ElementTable)                                                                                \
    X(NodeCoordTable)                                                                              \
    X(elementCount)                                                                                \
    X(nodeCount)                                                                                   \
    X(meshGenerated)                                                                               \
    X(meshRegionCounter)                                                                           \
    X(meshCounter)                                                                                 \
    X(GroupCountTable)                                                                             \
    X(GroupValueTable)                                                                             \
    X(GroupMemberTable)                                                                            \
    X(groupCount)                                                                                  \
    X(MaterialTable)                                                                               \
    X(MaterialExtraTable)                                                                          \
    X(materialCount)                                                                               \
    X(MaterialNames)                                                                               \
    X(PairTable)                                                                                   \
    X(pairCount)                                                                                   \
    X(WireSetTable)                                                                                \
    X(BeamSetTable)                                                                                \
    X(ContactSetTable)                                                                             \
    X(wireSetCount)                                                                                \
    X(beamSetCount)                                                                                \
    X(contactSetCount)                                                                             \
    X(PointLoadTable)                                                                              \
    X(PointRestraintTable)                                                                         \
    X(SurfaceRestraintTable)                                                                       \
    X(SegmentLoadTable)                                                                            \
    X(ArbitraryLoadTable)                                                                          \
    X(pointRestraintCount)                                                                         \
    X(surfaceRestraintCount)                                                                       \
    X(pointLoadCount)                                                                              \
    X(segmentLoadCount)                                                                            \
    X(arbitraryLoadCount)                                                                          \
    X(sixthConditionCount)                                                                         \
    X(LoadList)                                                                                    \
    X(stepKindBits)                                                                                \
    X(ProblemType)                                                                                 \
    X(MaterialModel)                                                                               \
    X(NonlinearModel)                                                                              \
    X(MaxIterations)                                                                               \
    X(NormPercent)                                                                                 \
    X(IncrementCount)                                                                              \
    X(LoadIncrementRatios)                                                                         \
    X(StepCount)                                                                                   \
    X(CurrentStep)                                                                                 \
    X(STEP_0)                                                                                      \
    X(openFlag)                                                                                    \
    X(T_open)                                                                                      \
    X(T_open0)                                                                                     \
    X(ropen)                                                                                       \
    X(extendedModel)                                                                               \
    X(meshRecordCursor)                                                                            \
    X(Doc)

namespace kx::model::file::testing {

// A member added to ModelData changes its size and stops the build here: name it in
// KX_MODEL_MEMBERS (or say above why it is no model content), then set the size it has now.
inline constexpr std::size_t kModelDataSize = 1792;
static_assert(sizeof(ModelData) == kModelDataSize,
              "a member of ModelData is missing from KX_MODEL_MEMBERS");

} // namespace kx::model::file::testing
