#pragma once
// The floating-point mode of a run: denormal results and operands flushed to zero, so that the
// slowly decaying terms of a long iteration never fall onto the slow path of the unit. Scoped:
// the caller's mode comes back at the end of the run (tests run the program in-process).

#include <cstdint>

namespace kx::solver {

class DenormalsFlushed
{
public:
    DenormalsFlushed();
    ~DenormalsFlushed();
    DenormalsFlushed(const DenormalsFlushed &) = delete;
    DenormalsFlushed &operator=(const DenormalsFlushed &) = delete;

private:
    std::uint64_t m_saved = 0;
};

} // namespace kx::solver
