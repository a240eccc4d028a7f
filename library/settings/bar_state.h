#pragma once
// The stored state of one tool bar or dialog bar: a 28-byte little-endian record (rectangle,
// flags, style, floating width). The window layer reads its bars into BarInfo and applies
// the result; which parts a save changes and when a load applies are decided here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kx {

namespace barstate_layout {
constexpr std::size_t Left = 0;
constexpr std::size_t Top = 4;
constexpr std::size_t Right = 8;
constexpr std::size_t Bottom = 12;
constexpr std::size_t Flags = 16;
constexpr std::size_t Style = 20;
constexpr std::size_t FloatWidth = 24;
constexpr std::size_t Size = 28;
} // namespace barstate_layout

namespace barflag {
constexpr int32_t Floating = 0x1;
constexpr int32_t Visible = 0x2;
} // namespace barflag

// Bits of `what` in SaveBarState/LoadBarState.
namespace barpart {
constexpr unsigned PositionAndStyle = 1;
constexpr unsigned Visibility = 2;
} // namespace barpart

struct BarState
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t flags = 0;
    int32_t style = 0;
    int32_t floatWidth = 0;

    std::array<uint8_t, barstate_layout::Size> toBytes() const;
    // Only a record of exactly 28 bytes is a bar state.
    static std::optional<BarState> fromBytes(std::span<const uint8_t> bytes);

    bool operator==(const BarState &) const = default;
};

// What the window layer knows of a bar when it saves. The rectangle is the floating frame's in
// screen coordinates when floating, else the bar's in the client coordinates of its dock frame.
struct BarInfo
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool floating = false;
    bool visible = false;
    int32_t style = 0;
    int32_t floatWidth = 0;
};

// The record SaveBarState writes: the stored one (a zero record when there is none or it has
// the wrong size) with the parts that `what` selects taken from the bar.
BarState updatedBarState(std::optional<BarState> stored, const BarInfo &bar, unsigned what);

} // namespace kx
