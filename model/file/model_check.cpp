/*
 * Decides whether an analysis may start and tells the user why not through message boxes.
 * CheckModelBeforeAnalysis first tests the structure of the model, where the first finding ends
 * the check, and then the material and member-set constants, whose findings are gathered into one
 * result. It ends with a warning about a model without load, which leaves that result alone.
 * CheckMaterialValues may write default values into the store and reports back whether a material
 * carries weight, which feeds the load count. The member-set checks only read the spans they are
 * given.
 */
#include "model/file/model_check.h"

#include "library/host/host.h"
#include "library/strings/string_table.h"
#include "library/text/string_helpers.h"
#include "model/resources/model_string_ids.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdlib>
#include <string>

namespace kx::model::file {

namespace {

// Returns 1, the "must not start" result, so that a caller can show the box and leave in one
// return statement.
int stop(const std::string &text)
{
    host().beep(mb::IconExclamation);
    host().messageBox(text, kx::text(modelstr::ErrorCaption), mb::IconExclamation | mb::TaskModal);
    return 1;
}

// A material with weight: value 4, value 17, or values 15 and 16 together (1-based).
bool carriesWeight(const float *v)
{
    // The indexes here are zero-based, so value 4 is v[3]. A negative value counts as weight too,
    // while v[14] = 2 with v[15] = 0 does not.
    return v[3] != 0.0f || v[16] != 0.0f || (v[14] != 0.0f && v[15] != 0.0f);
}

void show(const std::string &text, const std::string &caption)
{
    host().beep(mb::IconExclamation);
    host().messageBox(text, caption, mb::IconExclamation | mb::TaskModal);
}

// The sets' messages name the set by its 1-based number.
bool memberFails(const std::string &text, const std::string &caption, std::size_t set)
{
    show(withArgs(text, {std::to_string(set + 1)}), caption);
    // Always false, so a check can report the set and fail in a single return.
    return false;
}

} // namespace

int AnyValueNonZero(const float (&v)[4], int flag)
{
    if (!flag)
        return 0;
    // The absolute values keep opposite signs from cancelling: 5, -5, 0, 0 sums to 10 and gives 1,
    // where a plain sum would give 0.
    return (std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]) + std::fabs(v[3])) != 0.0f;
}

int CheckMaterialValues(model::ModelData &st, bool warningMode, bool *noWeight, bool stopAtFirst)
{
    const std::string caption =
        warningMode ? kx::text(modelstr::WarningCaption) : kx::text(modelstr::ErrorCaption);
    // Appended by refuse but not by repair, because a repaired value does not stop the run.
    const std::string stops = warningMode ? "" : kx::text(modelstr::ProcessingStops);
    // Stays true until a used material with weight is met, so a model whose regions use no
    // material reports no weight.
    if (noWeight)
        *noWeight = true;
    int failure = 0;
    const int count = std::min<int>(st.materialCount, kx::kMaxMaterials);
    // The clamp keeps the iterator range below inside RegionTable even when the stored count is
    // negative or too large.
    const int regions = std::clamp<int>(st.regionCount, 0, int(st.RegionTable.size()));
    for (int i = 0; i < count; ++i) {
        // A material that no region uses is never examined, however bad its values.
        const bool used =
            std::any_of(st.RegionTable.begin(), st.RegionTable.begin() + regions,
                        [&](const model::fukur &r) { return r.materialNumber == i + 1; });
        if (!used)
            continue;
        // MaterialTable is one flat array, and material i starts at i * kMaterialValues. The
        // pointer is not const because the repairs write through it into the store.
        float *v = &st.MaterialTable[std::size_t(i) * model::kMaterialValues];
        const std::string name =
            i < int(st.MaterialNames.size()) ? st.MaterialNames[i].name : std::to_string(i + 1);
        // Each refusal is its own box; the solver's further checks below pass over a value
        // already refused.
        std::bitset<model::kMaterialValues> refused;
        // The slots are zero-based. An empty list shows the box without marking anything; the
        // callers that do this merge their own bit set into refused afterwards.
        const auto refuse = [&](const std::string &text, std::initializer_list<int> slots) {
            show(text + stops, caption);
            failure = 1;
            for (int k : slots)
                refused.set(std::size_t(k));
        };
        // Leaves failure untouched, so a material with nothing but repairs still passes. The
        // reference points into the store, and the change is noted there before the box appears.
        const auto repair = [&](float &value, float fallback, const std::string &text) {
            value = fallback;
            st.noteChange(model::ChangeKind::DataOnly);
            show(withArgs(text, {name}), caption);
        };
        // Comparisons with NaN are false, so a NaN slips through the range tests of both laws and
        // is left to the finite test further down.
        if (st.NonlinearModel == 3) {
            if (v[10] <= 0.0f || v[10] > 1.0f)
                repair(v[10], 0.9f, kx::text(modelstr::BadRf));
            if (v[12] <= 0.0f || v[12] >= 1.0f)
                repair(v[12], 0.6f, kx::text(modelstr::BadN));
            if (v[13] <= 0.0f)
                refuse(kx::text(modelstr::NoAtmosphericPressure), {13});
        } else if (st.NonlinearModel == 1) {
            // One box covers all four constants, but only the slots that failed are marked. With
            // v[10] = 0 and v[11] = 5, slot 10 is passed over later and slot 11 is still examined.
            std::bitset<model::kMaterialValues> low;
            for (int k : {0, 1, 10, 11})
                low.set(std::size_t(k), v[k] <= 0.0f);
            if (low.any()) {
                refuse(kx::text(modelstr::BadMaterialConstants), {});
                refused |= low;
            }
            if (v[12] <= 0.0f)
                repair(v[12], 4.0f, kx::text(modelstr::BadElasticLimitK));
            if (v[13] <= 0.0f)
                repair(v[13], 2.0f, kx::text(modelstr::BadNonlinearExponentA));
        }
        // Both limits are excluded, so 0.5 is refused. This test does not look at refused: under
        // law 1 a ratio of 0 has already caused the constants box and now gets this one as well.
        if (v[1] <= 0.0f || v[1] >= 0.5f)
            refuse(withArgs(kx::text(modelstr::BadPoissonRatio), {name}), {1});
        // What the solver refuses besides: numbers it cannot compute with, a material without a
        // positive modulus, a nonlinear law without its constants, a frictional criterion without
        // an angle of friction, a negative strength.
        const auto unrefused = [&](int k, bool bad) { return !refused[std::size_t(k)] && bad; };
        // Covers the whole row, including slots the current law does not read, and shows one box
        // however many values are not finite.
        std::bitset<model::kMaterialValues> notFinite;
        for (int k = 0; k < model::kMaterialValues; ++k)
            notFinite.set(std::size_t(k), unrefused(k, !std::isfinite(v[k])));
        if (notFinite.any()) {
            refuse(kx::text(modelstr::BadMaterialConstants), {});
            refused |= notFinite;
        }
        // The Duncan-Chang law takes its modulus from K instead.
        if (st.NonlinearModel != 3 && unrefused(0, v[0] <= 0.0f))
            refuse(kx::text(modelstr::BadMaterialConstants), {0});
        // Slot 10 is tested here for law 2 only, since law 3 has its own range repair for it
        // above.
        if (st.NonlinearModel == 2 || st.NonlinearModel == 3) {
            // The modulus number K, and the second constant of the law.
            if (unrefused(11, v[11] <= 0.0f) ||
                (st.NonlinearModel == 2 && unrefused(10, v[10] <= 0.0f)))
                refuse(kx::text(modelstr::BadMaterialConstants), {10, 11});
        }
        // Material models 3 and -3 are both frictional by the absolute value; model 1 becomes so
        // only through nonlinear law 1 or 2.
        const bool frictional =
            std::abs(st.MaterialModel) > 2 || st.NonlinearModel == 1 || st.NonlinearModel == 2;
        // The limit itself passes: 0.0001 is accepted and 0.00009 is refused.
        if (frictional && unrefused(5, v[5] < 0.0001f))
            refuse(kx::text(modelstr::ZeroFriction), {5});
        // A material model of zero or below skips this test, so v[4] = -1 passes under model -3.
        if (st.MaterialModel > 0 && unrefused(4, v[4] < 0.0f))
            refuse(kx::text(modelstr::BadMaterialConstants), {4});
        if (noWeight && carriesWeight(v))
            *noWeight = false;
        // Placed at the end of the loop body, so all boxes of the refused material are still shown
        // and its weight still counts. Materials after it are not examined, and noWeight then says
        // nothing about them.
        if (stopAtFirst && failure)
            break;
    }
    return failure;
}

bool CheckWireValues(std::span<const std::array<float, model::kWireSetValues>> sets)
{
    // Written as a negated comparison so that NaN fails as well; infinity passes x > 0 and needs
    // the separate test.
    for (std::size_t i = 0; i < sets.size(); ++i)
        for (float x : sets[i])
            if (!(x > 0.0f) || !std::isfinite(x))
                return memberFails(kx::text(modelstr::WireNonPositive),
                                   kx::text(modelstr::WireConstantsCaption), i);
    return true;
}

bool CheckBeamValues(std::span<const std::array<float, model::kBeamSetValues>> sets)
{
    for (std::size_t i = 0; i < sets.size(); ++i) {
        // Slot 3 is tested before the general loop, so a ratio of 0 or below gets the range
        // message and not the one about non-positive values.
        if (!(sets[i][3] > 0.0f && sets[i][3] < 0.5f))
            return memberFails(kx::text(modelstr::BeamPoissonRange),
                               kx::text(modelstr::BeamConstantsCaption), i);
        for (float x : sets[i])
            if (!(x > 0.0f) || !std::isfinite(x))
                return memberFails(kx::text(modelstr::BeamNonPositive),
                                   kx::text(modelstr::BeamConstantsCaption),
                                   i); // 960
    }
    return true;
}

bool CheckContactValues(std::span<const std::array<float, model::kContactSetValues>> sets)
{
    // Unlike the wire and beam constants, a contact constant may be exactly 0.
    for (std::size_t i = 0; i < sets.size(); ++i)
        for (float x : sets[i])
            if (!(x >= 0.0f) || !std::isfinite(x))
                return memberFails(kx::text(modelstr::ContactNegative),
                                   kx::text(modelstr::ContactConstantsCaption), i);
    return true;
}

int CheckModelBeforeAnalysis(model::ModelData &st, const ConstantChecks &checks)
{
    // Member sets can stand in for regions, so a model with wire sets and no region passes here as
    // long as it has elements.
    if ((st.regionCount == 0 && st.beamSetCount == 0 && st.wireSetCount == 0) ||
        st.elementCount == 0)
        return stop(kx::text(modelstr::DataIncomplete));
    // Pairs alone are accepted in place of restraints. The absolute values keep counts of 3 and -3
    // from adding up to 0.
    if (st.pairCount == 0 &&
        std::abs(st.pointRestraintCount) + std::abs(st.surfaceRestraintCount) == 0)
        return stop(kx::text(modelstr::NoRestraints));
    // Must come before the region loop, which would otherwise stop the same model with the message
    // about a region's material.
    if (st.regionCount != 0 && st.materialCount == 0)
        return stop(kx::text(modelstr::NoMaterialConstants));
    // A region's material must be one the solver input carries.
    for (int r = 0; r < st.regionCount; ++r)
        if (st.RegionTable[r].materialNumber < 1 ||
            st.RegionTable[r].materialNumber > st.materialCount)
            return stop(kx::text(modelstr::RegionWithoutMaterial));
    if (st.meshGenerated == 0)
        return stop(kx::text(modelstr::NotOptimised));

    // From here on a failure is recorded and the check goes on, so one run can report problems in
    // several tables.
    int result = 0;
    // Loads of the load list count as well as those of the old tables.
    int loads = std::abs(st.pointLoadCount) + std::abs(st.segmentLoadCount) +
                std::abs(st.arbitraryLoadCount) + int(st.LoadList.loads.size());
    // Starts true, so a replacement check that does not set it is taken to have found no weight.
    bool noWeight = true;
    const bool materialsPass = checks.materials
                                   ? checks.materials(st, noWeight)
                                   : CheckMaterialValues(st, false, &noWeight, true) == 0;
    if (!materialsPass)
        result = 1;
    // Weight counts as one load, which is enough to keep the warning below from appearing.
    if (!noWeight)
        ++loads;
    // Limits the span to the sets in use. A negative count gives an empty span, which the checks
    // accept.
    const auto used = [](const auto &table, int count) {
        return std::span(table.data(), std::size_t(std::clamp(count, 0, kMaxMemberSets)));
    };
    // Each member check has its own statement instead of being joined by &&, so a failing wire set
    // does not hide a failing beam or contact set.
    if (!(checks.wires ? checks.wires(st)
                       : CheckWireValues(used(st.WireSetTable, st.wireSetCount))))
        result = 1;
    if (!(checks.beams ? checks.beams(st)
                       : CheckBeamValues(used(st.BeamSetTable, st.beamSetCount))))
        result = 1;
    if (!(checks.contacts ? checks.contacts(st)
                          : CheckContactValues(used(st.ContactSetTable, st.contactSetCount))))
        result = 1;
    // Shown even when result is already 1, and never changes it.
    if (loads == 0) {
        const float extra[4] = {st.MaterialExtraTable[0], st.MaterialExtraTable[1],
                                st.MaterialExtraTable[2], st.MaterialExtraTable[3]};
        // The first four extra values stand in for a load up to step 1: 5, 0, 0, 0 suppresses the
        // box in step 1 but not in step 2.
        if (!(st.CurrentStep <= 1 && AnyValueNonZero(extra, 1))) {
            host().beep(mb::IconAsterisk);
            host().messageBox(kx::text(modelstr::MaybeUnloaded), kx::text(modelstr::ErrorCaption),
                              mb::IconAsterisk | mb::TaskModal); // 3113
        }
    }
    return result;
}

} // namespace kx::model::file
