/*
 * Holds the start values of the model store and the code that restores them. The constructor
 * clamps the limits, allocates every table at full capacity and then calls StoreReset, which only
 * overwrites contents and so relies on the sizes being set. Colours are set apart from the model
 * data and survive a reset.
 */
#include "pre/core/model_store.h"

#include <cmath>
#include <limits>

namespace kx::pre {

namespace {

constexpr std::array<uint32_t, kColourCount> kDefaultColours = {
    0x808080, 0x808080, 0x000000, 0x0000FF, 0xFFFFFF, 0x000000, 0x008000, 0x808000,
    0x008000, 0xFFFF00, 0xFF00FF, 0x00FF00, 0xFFFFFF, 0x000080, 0xFFFFFF, 0xFF0000,
    0x0000FF, 0x0000FF, 0x00FF00, 0xC0C0C0, 0x000000, 0x00FFFF, 0xFF0000, 0x0000FF,
    0xC0C0C0, 0x00FFFF, 0x00FFFF, 0x000000, 0x000000};

constexpr std::array<uint32_t, kMaxMemberSets> kMemberSetPalette = {
    0xFF0000, 0x00FF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFF00, 0x800000,
    0x008000, 0x000080, 0x800080, 0x008080, 0x808000, 0x408080, 0x80FF00,
    0x404000, 0xF0C8A4, 0xFF8000, 0x004080, 0xC0DCC0, 0x808080};

} // namespace

// Returns the document to an unnamed, unmodified model without a file, in layout 7.
void CPreDoc::Reset()
{
    hasFile = 0;
    modified = 0;
    printModified = 0;
    path = kNewModelPath;
    fileVersion = 7;
    printFile.clear();
}

// Keeps a table capacity within 1 to 32767, so there is at least one row and a row count fits a
// signed 16-bit value: 0 becomes 1, 40000 becomes 32767.
int32_t ClampStoreLimit(int32_t value)
{
    if (value < 1)
        return 1;
    if (value > 32767)
        return 32767;
    return value;
}

// Tells whether a double can be stored as a float without overflow. 1e39 is finite as a double but
// refused here; NaN and infinity fail the first test.
bool IsStorableFloat(double v)
{
    return std::isfinite(v) &&
           std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max());
}

ModelStore::ModelStore(StoreLimits limits)
{
    // The limits must be clamped before the resizes below, which take their sizes from them.
    limits_.M_0 = ClampStoreLimit(limits.M_0);
    limits_.M_1 = ClampStoreLimit(limits.M_1);
    limits_.M_x = ClampStoreLimit(limits.M_x);

    RegionTable.resize(kMaxRegions);
    SegmentTable.resize(kMaxSegments);
    CircleTable.resize(kMaxCircles);
    EllipseTable.resize(kMaxEllipses);
    KeyPointTable.resize(kMaxKeyPoints);
    GroupCountTable.assign(kMaxGroups, 0);
    GroupValueTable.assign(kMaxGroups, 0);
    MeshWorkTable.assign(kMeshWorkBytes, 0);
    GroupMemberTable.assign(kMaxGroups * kMaxGroups, 0);
    ElementTable.assign(kElementColumns * kMaxElements, 0);
    NodeCoordTable.assign(2 * kMaxNodes, 0.0f);
    MaterialExtraTable.assign(kMaxMaterials * kMaterialExtraValues, 0.0f);
    MaterialTable.assign(kMaxMaterials * kMaterialValues, 0.0f);
    PointLoadTable.resize(limits_.M_0);
    PointRestraintTable.resize(limits_.M_0);
    SurfaceRestraintTable.resize(limits_.M_1);
    SegmentLoadTable.resize(limits_.M_1);
    StepSegmentLoadTable.resize(limits_.M_1);
    ArbitraryLoadTable.resize(limits_.M_x);
    MeshExportTable.assign(kMeshExportBytes, 0);
    Doc.Reset();

    StoreReset();
    SetDefaultColours();
}

void ModelStore::SetDefaultColours()
{
    ColourTable = kDefaultColours;
    MemberSetColours = kMemberSetPalette;
}

// Puts the model back to an empty one without changing table sizes or limits. Because it also
// resets the document, a caller that wants to save must set the path and step numbers afterwards.
void ModelStore::StoreReset()
{
    // 1-2. Materials and member sets.
    std::fill(MaterialTable.begin(), MaterialTable.end(), 0.0f);
    std::fill(MaterialExtraTable.begin(), MaterialExtraTable.end(), 0.0f);
    for (int i = 0; i < kMaxMemberSets; ++i) {
        // All sets get usable values, even though the set counts are reset to 0 below.
        WireSetTable[i] = {2.1e7f, 0.0125f};
        BeamSetTable[i] = {340000.0f, 0.0125f, 0.25f, 0.3f, 0.25f};
        ContactSetTable[i] = {0.0f, 15.0f, 15.0f, 0.0f, 0.0f};
    }
    // 3. Every geometry record, not only the used ones.
    for (auto &k : KeyPointTable)
        k.Init();
    for (auto &s : SegmentTable)
        s.Init();
    for (auto &c : CircleTable)
        c.Reset();
    for (auto &e : EllipseTable)
        e.Reset();
    // 4. One blank region with material 1 in every slot.
    const fukur blank{};
    for (auto &r : RegionTable)
        r.CopyFrom(blank);
    // 5. Condition and load tables over their capacities (not the per-step split).
    std::fill(PointLoadTable.begin(), PointLoadTable.end(), PointLoadRecord{});
    std::fill(SegmentLoadTable.begin(), SegmentLoadTable.end(), SegmentLoadRecord{});
    std::fill(ArbitraryLoadTable.begin(), ArbitraryLoadTable.end(), ArbitraryLoadRecord{});
    std::fill(PointRestraintTable.begin(), PointRestraintTable.end(), PointRestraintRecord{});
    std::fill(SurfaceRestraintTable.begin(), SurfaceRestraintTable.end(), SurfaceRestraintRecord{});
    // 6. Material names.
    MaterialNames.clear();
    // 7.
    T_open = T_open0 = ropen = 100.0f;
    extendedModel = {0, 0};
    // Steps are numbered from 1, so these start values already lie in the range the step reader
    // accepts.
    StepCount = CurrentStep = STEP_0 = openFlag = 1;
    meshRecordCursor = 0;
    cadCommand = 0;
    cadMarkers.fill(0);
    CadSegmentSelection.clear();
    CadKeyPointSelection.clear();
    CadSelectionPresent = 0;
    // 8.
    keyPointCount = segmentCount = circleCount = ellipseCount = regionCount = 0;
    meshRegionCounter = 0;
    pointRestraintCount = surfaceRestraintCount = pointLoadCount = segmentLoadCount = 0;
    arbitraryLoadCount = sixthConditionCount = 0;
    // 9.
    LoadList.DeleteAll();
    LoadList.name.clear();
    LoadList.factor = 1.0;
    // 10.
    elementCount = nodeCount = pairCount = beamSetCount = materialCount = 0;
    wireSetCount = contactSetCount = meshGenerated = stepKindBits = NonlinearModel = 0;
    meshCounter = 0;
    groupCount = 0;
    ProblemType = 1;
    stretchX = 1.0f;
    // The same value the step reader puts in place of model 0 when the material law is not
    // nonlinear.
    MaterialModel = -3;
    MaxIterations = 30;
    IncrementCount = 1;
    NormPercent = 1;
    // 11-12.
    Doc.Reset();
    // The hooks run last, so each of them sees a store that is already completely reset.
    for (const auto &hook : resetHooks)
        hook();
}

} // namespace kx::pre
