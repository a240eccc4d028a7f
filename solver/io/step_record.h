#pragma once
// The solver's record of the current construction step: 24 I4 words, from the mesh file's step
// directory, the data file's step header and the input reader.

#include <array>
#include <cstdint>

namespace kx::solver {

struct StepRecord
{
    std::array<int32_t, 24> w{};

    int32_t nstep() const { return w[0]; }
    int32_t dataOffset() const { return w[1]; }
    int32_t nelem() const { return w[2]; }
    int32_t npoin() const { return w[3]; }
    int32_t groupCount() const { return w[4]; }
    int32_t referenceStep() const { return w[5]; }
    int32_t elementBase() const { return w[6]; }
    int32_t nodeBase() const { return w[7]; }
    int32_t groupBase() const { return w[8]; }
    int32_t openNodeBase() const { return w[9]; }
    int32_t status() const { return w[10]; }
    int32_t maxBeam() const { return w[11]; }
    int32_t maxBolt() const { return w[12]; }
    int32_t maxJoin() const { return w[13]; }
    int32_t nmater() const { return w[14]; }
    int32_t ntype() const { return w[15]; }
    int32_t releaseFlag() const { return w[16]; }
    int32_t mincs() const { return w[17]; }
    int32_t njoin() const { return w[18]; }
    int32_t nbolt() const { return w[19]; }
    int32_t nbeam() const { return w[20]; }
    int32_t loadOffset() const { return w[22]; }
};

} // namespace kx::solver
