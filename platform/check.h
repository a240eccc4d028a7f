#pragma once
// Always-on check for programmer errors (broken invariants, calls out of order), in release
// builds too. A failed check prints its location, the condition and the streamed message to
// standard error and aborts: a programmer error is never turned into a "damaged file" report
// or a silently wrong result. Damaged input and I/O failures are not programmer errors; they
// are reported through results and error types.
//
//     KX_CHECK(index < count) << "segment " << index << " of " << count;

#include <sstream>

namespace kx::platform {

class CheckFailure
{
public:
    CheckFailure(const char *file, int line, const char *condition);
    [[noreturn]] ~CheckFailure();
    CheckFailure(const CheckFailure &) = delete;
    CheckFailure &operator=(const CheckFailure &) = delete;

    template <class T> CheckFailure &operator<<(const T &value)
    {
        m_message << value;
        return *this;
    }

private:
    std::ostringstream m_message;
};

} // namespace kx::platform

#define KX_CHECK(condition)                                                                        \
    if (condition) {                                                                               \
    } else                                                                                         \
        ::kx::platform::CheckFailure(__FILE__, __LINE__, #condition)
