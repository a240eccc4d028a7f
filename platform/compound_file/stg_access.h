#pragma once

// Access modes as the storages and streams check them.

#include "platform/compound_file/cfb_document.h"
#include "platform/compound_file/cfb_names.h"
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

// What Stat and EnumElements report of an element (the handle's mode left to Stat).
inline StatStg statOf(const cfb::Node &n)
{
    StatStg s;
    s.nameW = n.name;
    s.name = cfb::utf16ToUtf8(n.name);
    s.type = n.storage ? STGTY_STORAGE : STGTY_STREAM;
    s.size = n.storage ? 0 : n.size;
    s.clsid = n.clsid;
    return s;
}

} // namespace kx::stg
