#pragma once
// Texts the pre-processor shows around an analysis run.

#include <cstdint>
#include <string>

namespace kx::run {

// The benchmark mode's report: whole seconds of the elapsed time as minutes and seconds.
std::string analysisTimeText(int64_t elapsedMilliseconds);

} // namespace kx::run
