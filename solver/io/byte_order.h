/*
 * Casts between the signed integers of the solver's records and the unsigned helpers, which keeps
 * the bit pattern: -1 written as I2 is stored as 0xFFFF and reads back as -1. The offset `at`
 * counts bytes from the start of the span, not words.
 */
#pragma once
// The solver's file value kinds (I2, I4, R4) on the shared little-endian helpers.

#include "platform/formats/little_endian.h"

#include <cstdint>
#include <span>

namespace kx::solver::io {

inline int16_t readI2(std::span<const std::byte> b, std::size_t at)
{
    return static_cast<int16_t>(readLe16(b, at));
}
inline int32_t readI4(std::span<const std::byte> b, std::size_t at)
{
    return static_cast<int32_t>(readLe32(b, at));
}
inline float readR4(std::span<const std::byte> b, std::size_t at)
{
    return readLeFloat(b, at);
}
inline void writeI2(std::span<std::byte> b, std::size_t at, int16_t value)
{
    writeLe16(b, at, static_cast<uint16_t>(value));
}
inline void writeI4(std::span<std::byte> b, std::size_t at, int32_t value)
{
    writeLe32(b, at, static_cast<uint32_t>(value));
}
inline void writeR4(std::span<std::byte> b, std::size_t at, float value)
{
    writeLeFloat(b, at, value);
}

} // namespace kx::solver::io
