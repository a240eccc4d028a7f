/*
 * Converts bar records to and from their stored bytes and works out what a save writes.
 * updatedBarState() starts from the stored record and replaces just the selected parts, so the
 * other fields and flag bits survive.
 */
#include "library/settings/bar_state.h"

#include "platform/formats/little_endian.h"

namespace kx {

namespace B = barstate_layout;

std::array<uint8_t, B::Size> BarState::toBytes() const
{
    std::array<uint8_t, B::Size> b{};
    writeLe32(b, B::Left, left);
    writeLe32(b, B::Top, top);
    writeLe32(b, B::Right, right);
    writeLe32(b, B::Bottom, bottom);
    writeLe32(b, B::Flags, flags);
    writeLe32(b, B::Style, style);
    writeLe32(b, B::FloatWidth, floatWidth);
    return b;
}

std::optional<BarState> BarState::fromBytes(std::span<const uint8_t> b)
{
    if (b.size() != B::Size)
        return std::nullopt;
    BarState s;
    s.left = readLe32(b, B::Left);
    s.top = readLe32(b, B::Top);
    s.right = readLe32(b, B::Right);
    s.bottom = readLe32(b, B::Bottom);
    s.flags = readLe32(b, B::Flags);
    s.style = readLe32(b, B::Style);
    s.floatWidth = readLe32(b, B::FloatWidth);
    return s;
}

BarState updatedBarState(std::optional<BarState> stored, const BarInfo &bar, unsigned what)
{
    BarState s = stored.value_or(BarState{});
    if (what & barpart::PositionAndStyle) {
        s.style = bar.style;
        // Just the floating bit changes: flags 0x6 become 0x7 for a floating bar, and 0x7 become
        // 0x6 for a docked one.
        s.flags = bar.floating ? (s.flags | barflag::Floating) : (s.flags & ~barflag::Floating);
        s.left = bar.left;
        s.top = bar.top;
        s.right = bar.right;
        s.bottom = bar.bottom;
        // A docked bar keeps the floating width already in the record.
        if (bar.floating)
            s.floatWidth = bar.floatWidth;
    }
    if (what & barpart::Visibility)
        s.flags = bar.visible ? (s.flags | barflag::Visible) : (s.flags & ~barflag::Visible);
    return s;
}

} // namespace kx
