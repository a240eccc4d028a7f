#pragma once

// Access modes as the storages and streams check them.

#include "platform/compound_file/compound_file.h"

#include <cstdint>

namespace kx::stg {

inline constexpr std::uint64_t kMaxStreamSize = 0xFFFFFFFFu; // version-3 size field

inline bool canRead(std::uint32_t mode)
{
    return (mode & STGM_ACCESS_MASK) != STGM_WRITE;
}
inline bool canWrite(std::uint32_t mode)
{
    return (mode & STGM_ACCESS_MASK) != STGM_READ;
}
inline bool validAccess(std::uint32_t mode)
{
    return (mode & STGM_ACCESS_MASK) != 3;
}

} // namespace kx::stg
