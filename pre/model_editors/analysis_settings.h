#pragma once
// The physical model (material model, yield criterion, problem type) and the convergence
// settings (iterations, norm, load increments and their shares) as the two dialogs store them.

#include "model/model_data.h"
#include "pre/resources/pre_string_ids.h"

#include <optional>
#include <span>
#include <vector>

namespace kx::pre {

// What the physical model dialog shows and returns.
struct PhysicalChoice
{
    enum Kind { None = -1, Elastic = 0, ElastoPlastic = 1 };
    int kind = Elastic;
    int elasticCriterion = 3; // 1 Tresca, 2 von Mises, 3 Mohr-Coulomb, 4 Drucker-Prager
    int plasticCriterion = 1;
    int problem = 1; // 1 plane strain, 2 plane stress, 3 axisymmetric; 0 none chosen
};

// The dialog's starting state for the model (a nonlinear model has no kind chosen).
PhysicalChoice physicalChoiceOf(const model::ModelData &store);

struct PhysicalApplied
{
    bool changed = false;
    bool incrementsReset = false; // the Duncan-Chang count was imposed
};
// Stores the choice. No kind chosen keeps the material model; problem 0 keeps the problem type.
// With the Duncan-Chang law and fewer than `recommended` increments, the count becomes
// `recommended` with equal shares. Notes DataOnly when anything changed.
PhysicalApplied applyPhysicalChoice(model::ModelData &store, const PhysicalChoice &c,
                                    int recommended);

// None when the shares are usable; IncrementZero when one is not positive; IncrementSumNotOne
// (which wins) when they do not sum to 1 within 1e-4 in single precision.
std::optional<prestr::Id> ratioError(std::span<const float> ratios);

// The shares resized to n: kept where they exist, 0 for new increments.
std::vector<float> resizeRatios(std::vector<float> ratios, int n);
// n equal shares.
std::vector<float> equalRatios(int n);

struct ConvergenceValues
{
    int iterations = 30;
    int norm = 1;
    int increments = 1;
    std::vector<float> ratios{1.0f};
};
ConvergenceValues convergenceOf(const model::ModelData &store);

// Checks and stores (iterations and norm clamped to 1..100, the count to 1..maxIncrements). The
// shares' error, nothing stored, when they are refused; none after storing. Notes DataOnly when
// a value changed by more than 1e-6.
std::optional<prestr::Id> applyConvergence(model::ModelData &store, ConvergenceValues v,
                                           int maxIncrements);

} // namespace kx::pre
