#include "model/model_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx::model {

void CPreDoc::Reset()
{
    *this = CPreDoc{};
}

int32_t clampStoreLimit(int32_t value)
{
    if (value < 1)
        return 1;
    if (value > 32767)
        return 32767;
    return value;
}

bool isStorableFloat(double v)
{
    return std::isfinite(v) &&
           std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max());
}

namespace {

// ModelData declares no data member of its own: its size is its bases' alone, and a member added
// to it could not hide in padding, as the last base ends without any.
struct BasesOnly : ModelScalars, ModelTables, StoreUpkeep
{
};
struct OneMore : ModelScalars, ModelTables, StoreUpkeep
{
    char more;
};
static_assert(sizeof(OneMore) > sizeof(BasesOnly), "StoreUpkeep ends in padding");
static_assert(sizeof(ModelData) == sizeof(BasesOnly),
              "a member of ModelData: model content goes into ModelScalars or ModelTables");

} // namespace

ModelData::ModelData(StoreLimits limits)
{
    m_limits.M_0 = clampStoreLimit(limits.M_0);
    m_limits.M_1 = clampStoreLimit(limits.M_1);
    m_limits.M_x = clampStoreLimit(limits.M_x);

    RegionTable.resize(kMaxRegions);
    SegmentTable.resize(kMaxSegments);
    CircleTable.resize(kMaxCircles);
    EllipseTable.resize(kMaxEllipses);
    KeyPointTable.resize(kMaxKeyPoints);
    GroupCountTable.assign(kMaxGroups, 0);
    GroupValueTable.assign(kMaxGroups, 0);
    GroupMemberTable.assign(kMaxGroups * kMaxGroups, 0);
    ElementTable.assign(kElementColumns * kMaxElements, 0);
    NodeCoordTable.assign(2 * kMaxNodes, 0.0f);
    MaterialExtraTable.assign(kMaxMaterials * kMaterialExtraValues, 0.0f);
    MaterialTable.assign(kMaxMaterials * kMaterialValues, 0.0f);
    PointLoadTable.resize(m_limits.M_0);
    PointRestraintTable.resize(m_limits.M_0);
    SurfaceRestraintTable.resize(m_limits.M_1);
    SegmentLoadTable.resize(m_limits.M_1);
    ArbitraryLoadTable.resize(m_limits.M_x);
    Doc.Reset();

    StoreReset();
}

void ModelData::StoreReset()
{
    // 1-2. Materials and member sets.
    std::fill(MaterialTable.begin(), MaterialTable.end(), 0.0f);
    std::fill(MaterialExtraTable.begin(), MaterialExtraTable.end(), 0.0f);
    for (int i = 0; i < kMaxMemberSets; ++i) {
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
    // 7-8, 10. Every count and scalar setting.
    static_cast<ModelScalars &>(*this) = ModelScalars{};
    // 9.
    LoadList.DeleteAll();
    LoadList.name.clear();
    LoadList.factor = 1.0;
    // 11-12.
    Doc.Reset();
    m_pendingChanges = {}; // a new model starts unchanged
    for (const auto &hook : resetHooks)
        hook();
}

void ModelData::dropMesh()
{
    elementCount = 0;
    nodeCount = 0;
    for (int i = 0; i < std::min<int>(keyPointCount, int(KeyPointTable.size())); ++i)
        KeyPointTable[i].nodeNumber = 0;
    for (int i = 0; i < std::min<int>(segmentCount, int(SegmentTable.size())); ++i)
        SegmentTable[i].nodeChain.fill(0);
}

} // namespace kx::model
