#pragma once
// Little-endian field access for the settings' binary records (fonts, placements, bar states).

#include <cstddef>
#include <cstdint>
#include <span>

namespace kx::settings_internal {

inline int32_t readLe32(std::span<const uint8_t> b, std::size_t at)
{
    return static_cast<int32_t>(uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 |
                                uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24);
}

inline void writeLe32(std::span<uint8_t> b, std::size_t at, int32_t v)
{
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

} // namespace kx::settings_internal
