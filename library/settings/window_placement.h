#pragma once
// The stored window placement: 44 bytes, little-endian (length, flags, show command, minimized
// and maximized positions, normal rectangle). The window layer fills it from and applies it to
// its windows; the rules of saving and restoring are here so that they are tested headless.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kx {

namespace placement_layout {
constexpr std::size_t Length = 0;
constexpr std::size_t Flags = 4;
constexpr std::size_t ShowCmd = 8;
constexpr std::size_t MinX = 12;
constexpr std::size_t MinY = 16;
constexpr std::size_t MaxX = 20;
constexpr std::size_t MaxY = 24;
constexpr std::size_t NormalLeft = 28;
constexpr std::size_t NormalTop = 32;
constexpr std::size_t NormalRight = 36;
constexpr std::size_t NormalBottom = 40;
constexpr std::size_t Size = 44;
} // namespace placement_layout

// Show commands kept in the record.
namespace showcmd {
constexpr int32_t Hide = 0;
constexpr int32_t Normal = 1;
constexpr int32_t Minimized = 2;
constexpr int32_t Maximized = 3;
} // namespace showcmd

struct WindowPlacement
{
    int32_t length = static_cast<int32_t>(placement_layout::Size);
    int32_t flags = 0;
    int32_t showCmd = showcmd::Normal;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0; // the normal (restored) rectangle

    std::array<uint8_t, placement_layout::Size> toBytes() const;
    static bool fromBytes(std::span<const uint8_t> bytes, WindowPlacement &out);

    bool operator==(const WindowPlacement &) const = default;
};

// What WriteWindowPlacement stores: the placement of a hidden window keeps show command 0.
WindowPlacement placementToStore(WindowPlacement current, bool visible);

} // namespace kx
