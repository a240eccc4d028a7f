/*
 * Converts a window placement to and from its 44-byte stored record and settles which show command
 * is saved. Writing and reading go field by field through the same offsets, so a field changed in
 * one direction must change in the other.
 */
#include "library/settings/window_placement.h"

#include "platform/formats/little_endian.h"

namespace kx {

namespace P = placement_layout;

std::array<uint8_t, P::Size> WindowPlacement::toBytes() const
{
    std::array<uint8_t, P::Size> b{};
    writeLe32(b, P::Length, length);
    writeLe32(b, P::Flags, flags);
    writeLe32(b, P::ShowCmd, showCmd);
    writeLe32(b, P::MinX, minX);
    writeLe32(b, P::MinY, minY);
    writeLe32(b, P::MaxX, maxX);
    writeLe32(b, P::MaxY, maxY);
    writeLe32(b, P::NormalLeft, left);
    writeLe32(b, P::NormalTop, top);
    writeLe32(b, P::NormalRight, right);
    writeLe32(b, P::NormalBottom, bottom);
    return b;
}

bool WindowPlacement::fromBytes(std::span<const uint8_t> b, WindowPlacement &out)
{
    // A record of any other size is refused before a byte is read, and `out` keeps its old value.
    if (b.size() != P::Size)
        return false;
    WindowPlacement p;
    p.length = readLe32(b, P::Length);
    p.flags = readLe32(b, P::Flags);
    p.showCmd = readLe32(b, P::ShowCmd);
    p.minX = readLe32(b, P::MinX);
    p.minY = readLe32(b, P::MinY);
    p.maxX = readLe32(b, P::MaxX);
    p.maxY = readLe32(b, P::MaxY);
    p.left = readLe32(b, P::NormalLeft);
    p.top = readLe32(b, P::NormalTop);
    p.right = readLe32(b, P::NormalRight);
    p.bottom = readLe32(b, P::NormalBottom);
    out = p;
    return true;
}

WindowPlacement placementToStore(WindowPlacement current, bool visible)
{
    // The length is set afresh, whatever `current` held; the show command changes only for a
    // hidden window.
    current.length = static_cast<int32_t>(P::Size);
    if (!visible)
        current.showCmd = showcmd::Hide;
    return current;
}

} // namespace kx
