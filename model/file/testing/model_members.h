/*
 * Holds the member names of a model as macro lists, so that one list can generate a statement or
 * an expression for each name. The caller passes a macro X, and the list applies it to the names
 * in order; modelDifference passes one that compares the member in two models and uses the same
 * token as the text it reports. A name must therefore be spelled exactly as the member is. A new
 * member needs its own X line here, with the backslash that continues the macro on every line but
 * the last. For tables, the size check at the end stops the build when a line is lacking.
 */
#pragma once
// Every member of a model value, named once, for the comparison of tests to say which member
// differs. The comparisons themselves take the content whole (ModelScalars, ModelTables); the
// guards here and in the store's snapshot test keep the names complete.

#include <cstddef>

#include "model/model_data.h"

// X(member) for every member of ModelScalars.
#define KX_MODEL_SCALARS(X)                                                                        \
    X(keyPointCount)                                                                               \
    X(segmentCount)                                                                                \
    X(circleCount)                                                                                 \
    X(ellipseCount)                                                                                \
    X(regionCount)                                                                                 \
    X(elementCount)                                                                                \
    X(nodeCount)                                                                                   \
    X(meshGenerated)                                                                               \
    X(meshRegionCounter)                                                                           \
    X(meshCounter)                                                                                 \
    X(groupCount)                                                                                  \
    X(materialCount)                                                                               \
    X(pairCount)                                                                                   \
    X(wireSetCount)                                                                                \
    X(beamSetCount)                                                                                \
    X(contactSetCount)                                                                             \
    X(pointRestraintCount)                                                                         \
    X(surfaceRestraintCount)                                                                       \
    X(pointLoadCount)                                                                              \
    X(segmentLoadCount)                                                                            \
    X(arbitraryLoadCount)                                                                          \
    X(sixthConditionCount)                                                                         \
    X(stepKindBits)                                                                                \
    X(ProblemType)                                                                                 \
    X(MaterialModel)                                                                               \
    X(NonlinearModel)                                                                              \
    X(MaxIterations)                                                                               \
    X(NormPercent)                                                                                 \
    X(IncrementCount)                                                                              \
    X(StepCount)                                                                                   \
    X(CurrentStep)                                                                                 \
    X(STEP_0)                                                                                      \
    X(openFlag)                                                                                    \
    X(T_open)                                                                                      \
    X(T_open0)                                                                                     \
    X(ropen)                                                                                       \
    X(extendedModel)                                                                               \
    X(meshRecordCursor)

// X(member) for every member of ModelTables.
#define KX_MODEL_TABLES(X)                                                                         \
    X(KeyPointTable)                                                                               \
    X(SegmentTable)                                                                                \
    X(CircleTable)                                                                                 \
    X(EllipseTable)                                                                                \
    X(RegionTable)                                                                                 \
    X(ElementTable)                                                                                \
    X(NodeCoordTable)                                                                              \
    X(GroupCountTable)                                                                             \
    X(GroupValueTable)                                                                             \
    X(GroupMemberTable)                                                                            \
    X(MaterialTable)                                                                               \
    X(MaterialExtraTable)                                                                          \
    X(MaterialNames)                                                                               \
    X(PairTable)                                                                                   \
    X(WireSetTable)                                                                                \
    X(BeamSetTable)                                                                                \
    X(ContactSetTable)                                                                             \
    X(PointLoadTable)                                                                              \
    X(PointRestraintTable)                                                                         \
    X(SurfaceRestraintTable)                                                                       \
    X(SegmentLoadTable)                                                                            \
    X(ArbitraryLoadTable)                                                                          \
    X(LoadList)                                                                                    \
    X(LoadIncrementRatios)                                                                         \
    X(Doc)

// Puts the scalars before the tables, which decides the name reported when several members differ:
// modelDifference keeps the first, so models that differ in both keyPointCount and KeyPointTable
// are reported as "keyPointCount". Nothing is placed between the expansions, so X must bring its
// own separator, like the semicolon ending KX_SAME or the plus sign opening KX_SIZE. X receives a
// bare member name, without an object; names from both lists can be reached through one ModelData,
// as it converts to ModelScalars and to ModelTables.
#define KX_MODEL_MEMBERS(X) KX_MODEL_SCALARS(X) KX_MODEL_TABLES(X)

namespace kx::model::file::testing {

// The tables hold no padding, so a member left out of KX_MODEL_TABLES leaves the sum short of
// the size. (The scalars do; the snapshot test flips each of their bytes instead.)
#define KX_SIZE(member) +sizeof(ModelTables::member)
// Expands to 0 +sizeof(first) +sizeof(second) and so on, and the sum is compared last because +
// binds tighter than ==. With members of 8, 16 and 8 bytes the full list gives 32; without one of
// the 8-byte members it gives 24 and the build stops. A name listed twice fails as well, by making
// the sum too large, and so does padding that a new member brings into the struct, even when its
// name is listed. For a container, sizeof counts the object itself and not the elements it holds
// elsewhere. KX_SIZE must stay defined up to this point, since the list is expanded here.
static_assert(0 KX_MODEL_TABLES(KX_SIZE) == sizeof(ModelTables),
              "a member of ModelTables is missing from KX_MODEL_TABLES");
#undef KX_SIZE

} // namespace kx::model::file::testing
