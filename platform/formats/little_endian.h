#pragma once
// Little-endian values at a byte offset of a buffer: the one set of helpers behind every binary
// format of the suite (compound files, model file, solver input and results, settings records,
// window messages). The caller has checked that the value lies inside the buffer; reads that
// must not trust the buffer's length go through ByteReader (byte_cursor.h).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kx {

namespace le_internal {

inline std::uint64_t load(const unsigned char *p, int n)
{
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

inline void store(unsigned char *p, int n, std::uint64_t v)
{
    for (int i = 0; i < n; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline const unsigned char *at(std::span<const std::byte> b, std::size_t at)
{
    return reinterpret_cast<const unsigned char *>(b.data()) + at;
}
inline unsigned char *at(std::span<std::byte> b, std::size_t at)
{
    return reinterpret_cast<unsigned char *>(b.data()) + at;
}

} // namespace le_internal

inline std::uint16_t readLe16(std::span<const std::byte> b, std::size_t at)
{
    return static_cast<std::uint16_t>(le_internal::load(le_internal::at(b, at), 2));
}
inline std::uint32_t readLe32(std::span<const std::byte> b, std::size_t at)
{
    return static_cast<std::uint32_t>(le_internal::load(le_internal::at(b, at), 4));
}
inline std::uint64_t readLe64(std::span<const std::byte> b, std::size_t at)
{
    return le_internal::load(le_internal::at(b, at), 8);
}
inline float readLeFloat(std::span<const std::byte> b, std::size_t at)
{
    return std::bit_cast<float>(readLe32(b, at));
}
inline double readLeDouble(std::span<const std::byte> b, std::size_t at)
{
    return std::bit_cast<double>(readLe64(b, at));
}

// Signed 16- and 32-bit values (two's complement), as the solver's files and records hold them.
inline std::int16_t readLeInt16(std::span<const std::byte> b, std::size_t at)
{
    return static_cast<std::int16_t>(readLe16(b, at));
}
inline std::int32_t readLeInt32(std::span<const std::byte> b, std::size_t at)
{
    return static_cast<std::int32_t>(readLe32(b, at));
}

inline void writeLe16(std::span<std::byte> b, std::size_t at, std::uint16_t v)
{
    le_internal::store(le_internal::at(b, at), 2, v);
}
inline void writeLe32(std::span<std::byte> b, std::size_t at, std::uint32_t v)
{
    le_internal::store(le_internal::at(b, at), 4, v);
}
inline void writeLe64(std::span<std::byte> b, std::size_t at, std::uint64_t v)
{
    le_internal::store(le_internal::at(b, at), 8, v);
}
inline void writeLeFloat(std::span<std::byte> b, std::size_t at, float v)
{
    writeLe32(b, at, std::bit_cast<std::uint32_t>(v));
}
inline void writeLeDouble(std::span<std::byte> b, std::size_t at, double v)
{
    writeLe64(b, at, std::bit_cast<std::uint64_t>(v));
}
inline void writeLeInt16(std::span<std::byte> b, std::size_t at, std::int16_t v)
{
    writeLe16(b, at, static_cast<std::uint16_t>(v));
}
inline void writeLeInt32(std::span<std::byte> b, std::size_t at, std::int32_t v)
{
    writeLe32(b, at, static_cast<std::uint32_t>(v));
}

// The same on buffers of unsigned bytes (records kept as std::uint8_t arrays and vectors).
inline std::uint16_t readLe16(std::span<const std::uint8_t> b, std::size_t at)
{
    return readLe16(std::as_bytes(b), at);
}
inline std::uint32_t readLe32(std::span<const std::uint8_t> b, std::size_t at)
{
    return readLe32(std::as_bytes(b), at);
}
inline void writeLe16(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v)
{
    writeLe16(std::as_writable_bytes(b), at, v);
}
inline void writeLe32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v)
{
    writeLe32(std::as_writable_bytes(b), at, v);
}

} // namespace kx
