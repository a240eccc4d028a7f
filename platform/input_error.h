#pragma once
// Damaged input and I/O failures: one error type carrying the failure's code and where it
// happened, thrown by the file layers and caught only where a command begins, which reports it
// and leaves the program usable. Programmer errors are KX_CHECK (platform/check.h), and
// expected outcomes are results, never this type.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kx {

class InputError : public std::runtime_error
{
public:
    // `code`: the storage result code of an I/O failure, 0 for damaged contents.
    // `context`: the file or element path, when known.
    InputError(const std::string &what, std::int32_t code = 0, std::string context = {})
        : std::runtime_error(what), m_code(code), m_context(std::move(context))
    {}
    std::int32_t code() const { return m_code; }
    const std::string &context() const { return m_context; }

private:
    std::int32_t m_code;
    std::string m_context;
};

} // namespace kx
