#include "model/file/model_check.h"

#include "library/host/host.h"

#include <cmath>
#include <cstdlib>

namespace kx::modelfile {

namespace {

constexpr const char *kCaption = "エラー"; // 407

int stop(const char *text)
{
    host().beep(mb::IconExclamation);
    host().messageBox(text, kCaption, mb::IconExclamation | mb::TaskModal);
    return 1;
}

// Material with weight: value 4, value 17, or values 15 and 16 together (1-based).
bool usedMaterialsCarryWeight(const pre::ModelData &st)
{
    for (int r = 0; r < st.regionCount; ++r) {
        int m = st.RegionTable[r].materialNumber;
        if (m < 1 || m > st.materialCount)
            continue;
        const float *v = &st.MaterialTable[std::size_t(m - 1) * pre::kMaterialValues];
        if (v[3] != 0.0f || v[16] != 0.0f || (v[14] != 0.0f && v[15] != 0.0f))
            return true;
    }
    return false;
}

} // namespace

int AnyValueNonZero(const float (&v)[4], int flag)
{
    if (!flag)
        return 0;
    return (std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]) + std::fabs(v[3])) != 0.0f;
}

int CheckModelBeforeAnalysis(const pre::ModelData &st, const ConstantChecks &checks)
{
    if ((st.regionCount == 0 && st.beamSetCount == 0 && st.wireSetCount == 0) ||
        st.elementCount == 0)
        return stop("データが未完成です。\n処理を中止します。"); // 3104
    if (st.pairCount == 0 &&
        std::abs(st.pointRestraintCount) + std::abs(st.surfaceRestraintCount) == 0)
        return stop("拘束条件が与えられていません。\n処理を中止します。"); // 3105
    if (st.regionCount != 0 && st.materialCount == 0)
        return stop("材料定数が与えられていません。\n処理を中止します。"); // 3106
    if (st.meshGenerated == 0)
        return stop("メッシュ最適化を行っていません。\n処理を中止します。"); // 3107

    int result = 0;
    // Loads of the load list count as well as those of the old tables.
    int loads = std::abs(st.pointLoadCount) + std::abs(st.segmentLoadCount) +
                std::abs(st.arbitraryLoadCount) + int(st.LoadList.loads.size());
    bool noWeight = !usedMaterialsCarryWeight(st);
    if (checks.materials && !checks.materials(st, noWeight))
        result = 1;
    if (!noWeight)
        ++loads;
    if (checks.wires && !checks.wires(st))
        result = 1;
    if (checks.beams && !checks.beams(st))
        result = 1;
    if (checks.contacts && !checks.contacts(st))
        result = 1;
    if (loads == 0) {
        const float extra[4] = {st.MaterialExtraTable[0], st.MaterialExtraTable[1],
                                st.MaterialExtraTable[2], st.MaterialExtraTable[3]};
        if (!(st.CurrentStep <= 1 && AnyValueNonZero(extra, 1))) {
            host().beep(mb::IconAsterisk);
            host().messageBox("無荷重状態にある可能性があります。\n確認して下さい。", kCaption,
                              mb::IconAsterisk | mb::TaskModal); // 3113
        }
    }
    return result;
}

} // namespace kx::modelfile
