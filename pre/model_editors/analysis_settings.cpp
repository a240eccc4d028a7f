/*
 * Converts between the analysis codes stored in the model and the values two dialogs edit. The
 * reading functions leave the model untouched; the applying ones compare old and new values and
 * send at most one DataOnly notice, after their last write. Load shares are fitted to the
 * increment count before they are checked, and count and shares are stored together.
 */
#include "pre/model_editors/analysis_settings.h"

#include "pre/resources/pre_string_ids.h"

#include <algorithm>
#include <cmath>

namespace kx::pre {

namespace {

// Checks nothing: the caller must pass exactly n ratios, or count and shares disagree.
void setIncrements(model::ModelData &s, int n, std::vector<float> ratios)
{
    s.IncrementCount = static_cast<int16_t>(n);
    s.LoadIncrementRatios = std::move(ratios);
}

} // namespace

// The sign of the code gives the kind and its size the criterion: -4 is elastic with 4, 2
// elasto-plastic with 2. The other kind's criterion keeps its default.
PhysicalChoice physicalChoiceOf(const model::ModelData &s)
{
    PhysicalChoice c;
    const int code = s.MaterialModel;
    // A code beyond the four criteria shows the first one, which OK then stores. An
    // elasto-plastic Mohr-Coulomb or Drucker-Prager model keeps its criterion until the user
    // chooses another, so that OK never changes the material law unasked.
    if (code < 0) {
        c.kind = PhysicalChoice::Elastic;
        c.elasticCriterion = code >= -4 ? -code : 1;
    } else if (code > 0) {
        c.kind = PhysicalChoice::ElastoPlastic;
        c.plasticCriterion = code <= 4 ? code : 1;
    } else {
        c.kind = PhysicalChoice::None;
    }
    c.problem = s.ProblemType >= 1 && s.ProblemType <= 3 ? s.ProblemType : 0;
    return c;
}

PhysicalApplied applyPhysicalChoice(model::ModelData &s, const PhysicalChoice &c, int recommended)
{
    PhysicalApplied a;
    const int16_t oldCode = s.MaterialModel, oldNonlinear = s.NonlinearModel,
                  oldProblem = s.ProblemType;
    // Choosing a kind also ends a nonlinear model, so the increment rule further down no longer
    // applies to it. With no kind, or a criterion outside 1 to 4, both codes stay.
    if (c.kind == PhysicalChoice::Elastic && c.elasticCriterion >= 1 && c.elasticCriterion <= 4) {
        s.NonlinearModel = 0;
        s.MaterialModel = static_cast<int16_t>(-c.elasticCriterion);
    } else if (c.kind == PhysicalChoice::ElastoPlastic && c.plasticCriterion >= 1 &&
               c.plasticCriterion <= 4) {
        s.NonlinearModel = 0;
        s.MaterialModel = static_cast<int16_t>(c.plasticCriterion);
    }
    if (c.problem >= 1 && c.problem <= 3)
        s.ProblemType = static_cast<int16_t>(c.problem);
    a.changed = s.MaterialModel != oldCode || s.NonlinearModel != oldNonlinear ||
                s.ProblemType != oldProblem;
    if (s.NonlinearModel == 3 && s.IncrementCount < recommended && recommended >= 1) {
        setIncrements(s, recommended, equalRatios(recommended));
        a.incrementsReset = a.changed = true;
    }
    if (a.changed)
        s.noteChange(model::ChangeKind::DataOnly);
    return a;
}

std::optional<prestr::Id> ratioError(std::span<const float> ratios)
{
    float sum = 0.0f;
    bool allPositive = true;
    for (float r : ratios) {
        sum += r;
        allPositive = allPositive && r > 0.0f;
    }
    // Written as a negated <= so that a NaN sum, for which every comparison is false, is refused.
    // An empty list sums to 0 and is refused too.
    if (!(std::fabs(sum - 1.0f) <= 0.0001f))
        return prestr::IncrementSumNotOne;
    if (!allPositive)
        return prestr::IncrementZero;
    return std::nullopt;
}

std::vector<float> resizeRatios(std::vector<float> ratios, int n)
{
    ratios.resize(std::size_t(std::max(n, 0)), 0.0f);
    return ratios;
}

std::vector<float> equalRatios(int n)
{
    return std::vector<float>(std::size_t(std::max(n, 0)), static_cast<float>(1.0 / n));
}

ConvergenceValues convergenceOf(const model::ModelData &s)
{
    ConvergenceValues v;
    v.iterations = s.MaxIterations;
    v.norm = s.NormPercent;
    v.increments = std::max<int>(s.IncrementCount, 1);
    v.ratios = resizeRatios(s.LoadIncrementRatios, v.increments);
    return v;
}

std::optional<prestr::Id> applyConvergence(model::ModelData &s, ConvergenceValues v,
                                           int maxIncrements)
{
    v.iterations = std::clamp(v.iterations, 1, 100);
    v.norm = std::clamp(v.norm, 1, 100);
    // The inner clamp keeps the upper bound at least 1, as std::clamp requires, and within what
    // int16_t holds.
    v.increments = std::clamp(v.increments, 1, std::clamp(maxIncrements, 1, 32767));
    v.ratios = resizeRatios(std::move(v.ratios), v.increments);
    if (v.increments == 1)
        v.ratios[0] = 1.0f;
    if (const std::optional<prestr::Id> e = ratioError(v.ratios))
        return e;
    bool changed = v.iterations != s.MaxIterations || v.norm != s.NormPercent ||
                   v.increments != s.IncrementCount;
    // Brought to the new length so that old[i] exists for each i compared below.
    const std::vector<float> old = resizeRatios(s.LoadIncrementRatios, v.increments);
    for (int i = 0; i < v.increments && !changed; ++i)
        changed = std::fabs(old[i] - v.ratios[i]) > 1e-6f;
    // Stored even when the shares moved too little to count as a change; only the notice is
    // withheld.
    s.MaxIterations = static_cast<int16_t>(v.iterations);
    s.NormPercent = static_cast<int16_t>(v.norm);
    setIncrements(s, v.increments, std::move(v.ratios));
    if (changed)
        s.noteChange(model::ChangeKind::DataOnly);
    return std::nullopt;
}

} // namespace kx::pre
