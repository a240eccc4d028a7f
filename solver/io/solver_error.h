#pragma once
// A run-ending condition. Thrown wherever the solver meets one and caught by the run control,
// which sends the code (0: send nothing) and ends the run through the end routine.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kx::solver {

class RunEnd : public std::runtime_error
{
public:
    explicit RunEnd(int16_t code, const std::string &detail = {})
        : std::runtime_error(detail.empty() ? "run ended with code " + std::to_string(code)
                                            : detail),
          m_code(code)
    {}
    // The error code to send, 0 when the run ends without a message (wrong start token, a
    // progress message answered non-zero).
    int16_t code() const { return m_code; }

private:
    int16_t m_code;
};

} // namespace kx::solver
