/*
 * Converts an editable grid's column settings to and from one little-endian byte string. Writer
 * and reader walk the same sequence of style, column records, end mark, font and layout, so a
 * change to one needs the same change in the other. The writer masks and clamps what it is given,
 * whereas the reader checks the length before each access and gives up at the first mismatch. Its
 * result is returned only after the last check, so a caller never sees half-read settings.
 */
#include "library/grid/column_info.h"

#include "platform/text/cp932.h"

#include <algorithm>

namespace kx {

namespace {

void putLe(std::vector<uint8_t> &out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Does no range check; the caller must know that `bytes` bytes exist from `at` on.
uint32_t getLe(std::span<const uint8_t> b, std::size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(b[at + static_cast<std::size_t>(i)]) << (8 * i);
    return v;
}

// Clamps instead of letting the cast wrap: 300 becomes 255, not 44, and -1 becomes 0.
uint8_t byteOf(int v)
{
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

} // namespace

std::string columnInfoName(const std::string &caption, int index)
{
    return caption.empty() ? "@" + std::to_string(index) : caption;
}

std::vector<uint8_t> writeColumnInfo(const ColumnInfo &info)
{
    std::vector<uint8_t> out;
    putLe(out, info.style & 0xFE, 4);
    for (const ColumnInfoRecord &c : info.columns) {
        std::string name = platform::utf8ToCp932(c.name);
        if (name.empty())
            continue; // an empty name would end the list
        // A NUL inside the name would be read back as its end and shift the fields after it.
        name.erase(std::find(name.begin(), name.end(), '\0'), name.end());
        out.insert(out.end(), name.begin(), name.end());
        // The first zero ends the name; the second is the reserved byte that the reader insists
        // on.
        out.push_back(0);
        out.push_back(0);
        out.push_back(c.width);
        out.push_back(c.precision);
        out.push_back(c.realForm);
        putLe(out, c.flags & 0x1C, 4);
        putLe(out, c.pixelWidth, 2);
    }
    out.push_back(0);
    const auto font = info.printFont.toBytes();
    out.insert(out.end(), font.begin(), font.end());
    out.push_back(byteOf(info.layout.lineGap));
    out.push_back(byteOf(info.layout.top));
    out.push_back(byteOf(info.layout.bottom));
    out.push_back(byteOf(info.layout.side));
    return out;
}

std::optional<ColumnInfo> readColumnInfo(std::span<const uint8_t> bytes)
{
    using namespace columninfo_layout;
    // The least possible value is 4 + 65 = 69 bytes, one without columns. This also covers the
    // style read below.
    if (bytes.size() < StyleSize + TailSize)
        return std::nullopt;
    ColumnInfo info;
    info.style = getLe(bytes, 0, 4) & 0xFE;
    std::size_t at = StyleSize;
    for (;;) {
        if (at >= bytes.size())
            return std::nullopt;
        if (bytes[at] == 0) {
            ++at;
            break;
        }
        const auto nul =
            std::find(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end(), uint8_t(0));
        if (nul == bytes.end())
            return std::nullopt;
        const auto nameEnd = static_cast<std::size_t>(nul - bytes.begin());
        // nul was found inside the bytes, so the subtraction cannot wrap. The ten bytes it
        // guarantees are those from p to p + 9 read below.
        if (bytes.size() - nameEnd - 1 < RecordFixedSize)
            return std::nullopt;
        ColumnInfoRecord c;
        c.name = platform::cp932ToUtf8(
            std::string_view(reinterpret_cast<const char *>(bytes.data()) + at, nameEnd - at));
        std::size_t p = nameEnd + 1;
        if (bytes[p] != 0)
            return std::nullopt;
        c.width = bytes[p + 1];
        c.precision = bytes[p + 2];
        c.realForm = bytes[p + 3];
        c.flags = getLe(bytes, p + 4, 4);
        c.pixelWidth = static_cast<uint16_t>(getLe(bytes, p + 8, 2));
        // Unknown flag bits reject the value, while unknown style bits above are merely masked
        // off.
        if (c.realForm > 2 || (c.flags & ~0x1Cu))
            return std::nullopt;
        info.columns.push_back(std::move(c));
        at = p + RecordFixedSize;
    }
    // Exactly the font and layout must remain, which catches both a cut value and trailing bytes
    // and makes the fixed offsets below valid.
    if (bytes.size() - at != 60 + 4)
        return std::nullopt;
    if (!LogFont::fromBytes(bytes.subspan(at, 60), info.printFont))
        return std::nullopt;
    at += 60;
    info.layout.lineGap = bytes[at];
    info.layout.top = bytes[at + 1];
    info.layout.bottom = bytes[at + 2];
    info.layout.side = bytes[at + 3];
    if (info.layout.top > 100 || info.layout.bottom > 100 || info.layout.side > 100 ||
        info.layout.lineGap > 100)
        return std::nullopt;
    return info;
}

} // namespace kx
