#pragma once

// Test hook: makes the next file save fail at a chosen step, as a full disk or a lost rename
// would, so that tests can check that the old file survives. Saves go through the one atomic
// replace of platform/files, so this is its hook.

#include "platform/files/atomic_replace.h"

namespace kx::cfb::testing {

using SaveFault = platform::testing::ReplaceFault;

// One-shot: cleared when it fires.
inline void injectSaveFault(SaveFault fault, std::uint64_t afterBytes = 0)
{
    platform::testing::injectReplaceFault(fault, afterBytes);
}

} // namespace kx::cfb::testing
