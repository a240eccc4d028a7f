#pragma once
// The check before an analysis starts: stops on a model the solver cannot analyse and warns when
// the model may carry no load. Every finding is a message box through the host.

#include "model/model_data.h"

#include <array>
#include <functional>
#include <span>

namespace kx::model::file {

// Replacements of the checks of the material and member-set constants, for tests. Each shows its
// own message and returns false when the constants are invalid; `noWeight` comes back true when
// no material carries weight. An empty function runs the check below.
struct ConstantChecks
{
    std::function<bool(model::ModelData &, bool &noWeight)> materials;
    std::function<bool(const model::ModelData &)> wires, beams, contacts;
};

// 0 when the analysis may start, 1 when it must not. Material values that have a default are
// repaired in the store (each with its message), so the caller runs it inside an edit.
int CheckModelBeforeAnalysis(model::ModelData &store, const ConstantChecks &checks = {});

// The constants of every material that a region uses, under the store's physical model:
// the values the solver would refuse are refused (message, result 1), those with a default are
// repaired (message, value replaced). Warning mode (the material editor) shows "警告" boxes; else
// "エラー" boxes whose refusals say that processing stops. `noWeight`, when given, comes back true
// when no used material gives the model a body load. `stopAtFirst` ends at the first refusal.
int CheckMaterialValues(model::ModelData &store, bool warningMode, bool *noWeight,
                        bool stopAtFirst);

// The member-set checks: true when every set passes; else the first failing set's message.
bool CheckWireValues(std::span<const std::array<float, model::kWireSetValues>> sets);
bool CheckBeamValues(std::span<const std::array<float, model::kBeamSetValues>> sets);
bool CheckContactValues(std::span<const std::array<float, model::kContactSetValues>> sets);

// 1 when `flag` is non-zero and the sum of the absolute values is not 0.
int AnyValueNonZero(const float (&values)[4], int flag);

} // namespace kx::model::file
