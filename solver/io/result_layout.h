#pragma once
// The result file's layout under the solver's name for it.

#include "platform/formats/result_layout.h"

namespace kx::solver::io {
namespace result_layout = kx::rst;
} // namespace kx::solver::io
