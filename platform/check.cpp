/*
 * Starts the failure text in the constructor and prints it and aborts in the destructor, which
 * runs after the message has been streamed.
 */
#include "platform/check.h"

#include <cstdio>
#include <cstdlib>

namespace kx::platform {

CheckFailure::CheckFailure(const char *file, int line, const char *condition)
{
    m_message << file << ":" << line << ": check failed: " << condition << ". ";
}

CheckFailure::~CheckFailure()
{
    const std::string text = m_message.str();
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace kx::platform
