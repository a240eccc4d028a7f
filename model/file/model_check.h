#pragma once
// The check before an analysis starts: stops on a model the solver cannot analyse and warns when
// the model may carry no load. Every finding is a message box through the host.

#include "model/model_data.h"

#include <functional>

namespace kx::modelfile {

// Checks of the material and member-set constants (the model editors own them). Each shows its
// own message and returns false when the constants are invalid; `noWeight` comes back true when
// no material used by a region carries weight.
struct ConstantChecks
{
    std::function<bool(const pre::ModelData &, bool &noWeight)> materials;
    std::function<bool(const pre::ModelData &)> wires, beams, contacts;
};

// 0 when the analysis may start, 1 when it must not.
int CheckModelBeforeAnalysis(const pre::ModelData &store, const ConstantChecks &checks = {});

// 1 when `flag` is non-zero and the sum of the absolute values is not 0.
int AnyValueNonZero(const float (&values)[4], int flag);

} // namespace kx::modelfile
