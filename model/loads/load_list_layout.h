#pragma once
// Byte layout of the load-list record kept in "Step_" n/"2DQ.EXT" after tag 1.
// Offsets are relative to the start of the record or sub-record named.

#include <cstddef>
#include <cstdint>

namespace kx::model::loads::layout {

// List record: u32 length (bytes after this word), u32 reserved, f64 factor, u32 name length n,
// n name bytes (CP932, no terminator), u32 load count, then the load records.
inline constexpr std::size_t kListLength = 0;
inline constexpr std::size_t kListReserved = 4;
inline constexpr std::size_t kListFactor = 8;
inline constexpr std::size_t kListNameLength = 16;
inline constexpr std::size_t kListName = 20;
inline constexpr std::size_t listFixedAfterLength(std::size_t nameBytes)
{
    return 20 + nameBytes;
}

// Load record: u32 length (bytes after this word) = 60 + 8c + 32k, chain block (40 + 8c),
// i32 coordinate mode, i32 interpolation, f64 inclination, u32 k, k × 4 f64.
inline constexpr std::size_t loadLength(std::size_t chainObjects, std::size_t valuePoints)
{
    return 60 + 8 * chainObjects + 32 * valuePoints;
}
inline constexpr std::size_t kValuePointSize = 32; // position, value 1, value 2, value 3

// Chain block: u32 length including itself = 40 + 8c, reserved 1..3, i32 first key point,
// i32 last key point, u32 kind mask, u32 held kind, u32 reserved 4, u32 count, c × (i32 kind,
// i32 index).
inline constexpr std::size_t chainLength(std::size_t objects)
{
    return 40 + 8 * objects;
}
inline constexpr std::size_t kChainFixed = 40;
inline constexpr std::size_t kChainEntry = 8;

// Object kinds of chain entries.
inline constexpr std::int32_t kKindKeyPoint = 1;
inline constexpr std::int32_t kKindSegment = 2;
inline constexpr std::int32_t kKindRegion = 8;
inline constexpr std::int32_t kKindOther = -1;

// Held kinds of a chain.
inline constexpr std::int32_t kHeldNothing = 0;
inline constexpr std::int32_t kHeldKeyPoints = 1;
inline constexpr std::int32_t kHeldLoose = 2;
inline constexpr std::int32_t kHeldChain = 4;
inline constexpr std::int32_t kDefaultKindMask = 7;

} // namespace kx::model::loads::layout
