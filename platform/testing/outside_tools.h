#pragma once
// Tests that check our files with outside readers (olefile, gsf). On a developer machine a
// missing reader skips them; in CI (the CI environment variable is set) it fails them, so that
// a lost package cannot turn the cross-checks off unnoticed.

#include <gtest/gtest.h>

#include <cstdlib>

namespace kx::testing_support {

inline bool inCi()
{
    const char *ci = std::getenv("CI");
    return ci != nullptr && *ci != '\0';
}

} // namespace kx::testing_support

// In a test body: stops the test unless `available`; a failure in CI, a skip elsewhere.
#define KX_REQUIRE_OUTSIDE_TOOL(available, what)                                                   \
    if (available) {                                                                               \
    } else if (::kx::testing_support::inCi())                                                      \
        GTEST_FAIL() << what << " is missing; CI needs it";                                        \
    else                                                                                           \
        GTEST_SKIP() << what << " is missing"
