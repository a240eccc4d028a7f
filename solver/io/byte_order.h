#pragma once
// Little-endian reads and writes of the solver's file values (I2, I4, R4) in byte buffers.

#include <cstdint>
#include <cstring>
#include <span>

namespace kx::solver::io {

inline int16_t readI2(std::span<const std::byte> b, std::size_t at)
{
    return static_cast<int16_t>(std::to_integer<uint16_t>(b[at]) |
                                std::to_integer<uint16_t>(b[at + 1]) << 8);
}

inline int32_t readI4(std::span<const std::byte> b, std::size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | std::to_integer<uint32_t>(b[at + static_cast<std::size_t>(i)]);
    return static_cast<int32_t>(v);
}

inline float readR4(std::span<const std::byte> b, std::size_t at)
{
    const uint32_t v = static_cast<uint32_t>(readI4(b, at));
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
}

inline void writeI2(std::span<std::byte> b, std::size_t at, int16_t value)
{
    const auto v = static_cast<uint16_t>(value);
    b[at] = std::byte(v & 0xFF);
    b[at + 1] = std::byte(v >> 8);
}

inline void writeI4(std::span<std::byte> b, std::size_t at, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        b[at + i] = std::byte((v >> (8 * i)) & 0xFF);
}

inline void writeR4(std::span<std::byte> b, std::size_t at, float value)
{
    uint32_t v;
    std::memcpy(&v, &value, sizeof v);
    writeI4(b, at, static_cast<int32_t>(v));
}

} // namespace kx::solver::io
