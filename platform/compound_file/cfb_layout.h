#pragma once

// On-disk layout of a compound file: header, sector tables and directory entries. Every read
// and write of the format goes through these offsets and the shared little-endian helpers.

#include "platform/formats/little_endian.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kx::cfb {

// Header (first 512 bytes; a version-4 file pads it to its 4096-byte sector).
inline constexpr std::size_t kHeaderSize = 512;
inline constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
inline constexpr std::size_t kOffSignature = 0x00;          // 8 bytes, kSignature
inline constexpr std::size_t kOffClsid = 0x08;              // 16 bytes, zero
inline constexpr std::size_t kOffMinorVersion = 0x18;       // u16, 0x003E
inline constexpr std::size_t kOffMajorVersion = 0x1A;       // u16, 3 or 4
inline constexpr std::size_t kOffByteOrder = 0x1C;          // u16, 0xFFFE (little-endian)
inline constexpr std::size_t kOffSectorShift = 0x1E;        // u16, 9 (v3) or 12 (v4)
inline constexpr std::size_t kOffMiniSectorShift = 0x20;    // u16, 6
inline constexpr std::size_t kOffDirSectorCount = 0x28;     // u32, 0 in version 3
inline constexpr std::size_t kOffFatSectorCount = 0x2C;     // u32
inline constexpr std::size_t kOffFirstDirSector = 0x30;     // u32
inline constexpr std::size_t kOffTransaction = 0x34;        // u32, 0
inline constexpr std::size_t kOffMiniCutoff = 0x38;         // u32, 4096
inline constexpr std::size_t kOffFirstMiniFatSector = 0x3C; // u32
inline constexpr std::size_t kOffMiniFatSectorCount = 0x40; // u32
inline constexpr std::size_t kOffFirstDifatSector = 0x44;   // u32
inline constexpr std::size_t kOffDifatSectorCount = 0x48;   // u32
inline constexpr std::size_t kOffHeaderDifat = 0x4C;        // 109 x u32
inline constexpr std::size_t kHeaderDifatCount = 109;

inline constexpr std::uint16_t kMinorVersion = 0x003E;
inline constexpr std::uint16_t kMajorVersion3 = 3;
inline constexpr std::uint16_t kMajorVersion4 = 4;
inline constexpr std::uint16_t kByteOrderMark = 0xFFFE;
inline constexpr std::uint16_t kSectorShift3 = 9;
inline constexpr std::uint16_t kSectorShift4 = 12;
inline constexpr std::uint16_t kMiniSectorShift = 6;
inline constexpr std::uint32_t kMiniStreamCutoff = 4096;
inline constexpr std::uint32_t kMiniSectorSize = 64;

// Sector numbers with a meaning of their own.
inline constexpr std::uint32_t kMaxRegSect = 0xFFFFFFFA; // highest ordinary sector number
inline constexpr std::uint32_t kDifSect = 0xFFFFFFFC;    // sector holds DIFAT
inline constexpr std::uint32_t kFatSect = 0xFFFFFFFD;    // sector holds FAT
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;

// Directory entry (128 bytes).
inline constexpr std::size_t kDirEntrySize = 128;
inline constexpr std::size_t kOffDeName = 0x00;       // 32 x u16, NUL-terminated UTF-16
inline constexpr std::size_t kOffDeNameLength = 0x40; // u16, bytes including the NUL
inline constexpr std::size_t kOffDeType = 0x42;       // u8, kObj*
inline constexpr std::size_t kOffDeColor = 0x43;      // u8, 0 red, 1 black
inline constexpr std::size_t kOffDeLeft = 0x44;       // u32 sibling id
inline constexpr std::size_t kOffDeRight = 0x48;      // u32 sibling id
inline constexpr std::size_t kOffDeChild = 0x4C;      // u32 root of the children's tree
inline constexpr std::size_t kOffDeClsid = 0x50;      // 16 bytes
inline constexpr std::size_t kOffDeState = 0x60;      // u32 user flags
inline constexpr std::size_t kOffDeCreated = 0x64;    // u64 FILETIME
inline constexpr std::size_t kOffDeModified = 0x6C;   // u64 FILETIME
inline constexpr std::size_t kOffDeStart = 0x74;      // u32 first sector
inline constexpr std::size_t kOffDeSize = 0x78;       // u64 (version 3: high half ignored)
inline constexpr std::size_t kMaxNameUnits = 31;      // without the NUL

inline constexpr std::uint8_t kObjUnused = 0;
inline constexpr std::uint8_t kObjStorage = 1;
inline constexpr std::uint8_t kObjStream = 2;
inline constexpr std::uint8_t kObjRoot = 5;
inline constexpr std::uint8_t kColorRed = 0;
inline constexpr std::uint8_t kColorBlack = 1;
inline constexpr std::uint32_t kNoStream = 0xFFFFFFFF;

// DIFAT sector: (sector size / 4 - 1) FAT sector numbers, then the next DIFAT sector.

// Units of `b` bytes holding `a` bytes, without the overflow of (a + b - 1) / b: sizes read
// from a file reach 2^64 - 1.
constexpr std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b)
{
    return a / b + (a % b != 0 ? 1 : 0);
}

} // namespace kx::cfb
