#pragma once
// The saved column information of an editable grid: copy and print options, per column its
// format and pixel width, the print font and the print layout. Stored as one binary settings
// value, little-endian:
//   u32 style (bits 0x02..0x80 only)
//   per column: name (CP932, the caption or "@" + column index when the caption is empty) and
//     its NUL; u8 0; u8 width; u8 precision; u8 real form; u32 flags (0x4, 0x8, 0x10 only);
//     u16 pixel width
//   u8 0 (an empty name ends the columns)
//   60-byte font record (height in tenths of a point)
//   u8 line gap (points), u8 top, u8 bottom, u8 side margin (millimetres)

#include "library/controls/format_settings.h"
#include "library/settings/log_font.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kx {

namespace columninfo_layout {
constexpr std::size_t StyleSize = 4;
constexpr std::size_t RecordFixedSize = 1 + 1 + 1 + 1 + 4 + 2; // after the name's NUL
constexpr std::size_t TailSize = 1 + 60 + 4;                   // end mark, font, layout
constexpr const char *ValueName = "ColumnInfo";
} // namespace columninfo_layout

struct ColumnInfoRecord
{
    std::string name; // UTF-8
    uint8_t width = 0;
    uint8_t precision = 0;
    uint8_t realForm = 0;
    uint32_t flags = 0;
    uint16_t pixelWidth = 0;
    bool operator==(const ColumnInfoRecord &) const = default;
};

struct ColumnInfo
{
    uint32_t style = 0;
    std::vector<ColumnInfoRecord> columns;
    LogFont printFont;
    PrintLayout layout;
    bool operator==(const ColumnInfo &) const = default;
};

std::vector<uint8_t> writeColumnInfo(const ColumnInfo &info);
// Reads a stored value; none when it is damaged in any way (short, a name without its NUL, a
// non-zero reserved byte, bytes left over), so a damaged value leaves the grid as it is.
std::optional<ColumnInfo> readColumnInfo(std::span<const uint8_t> bytes);

// The name a column is saved under.
std::string columnInfoName(const std::string &caption, int index);

} // namespace kx
