#pragma once

// Test hook: makes the next file save fail at a chosen step, as a full disk or a lost rename
// would, so that tests can check that the old file survives.

#include <cstdint>

namespace kx::cfb::testing {

enum class SaveFault {
    None,
    WriteError, // the write that passes `afterBytes` bytes fails with "no space"
    SyncError,  // fsync of the new file fails
    RenameError // the rename over the old file fails
};

// One-shot: cleared when it fires.
void InjectSaveFault(SaveFault fault, std::uint64_t afterBytes = 0);

} // namespace kx::cfb::testing
