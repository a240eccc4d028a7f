#pragma once
// The mesh view's number font as the settings keep it ("MshOutWndFont"): a 60-byte font record,
// five 32-bit values (height, width, escapement, orientation, weight), eight bytes (italic,
// underline, strike-out, character set, output and clip precision, quality, pitch and family)
// and a face name of 32 bytes ending in a zero byte. Little-endian.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace kx::mesh {

struct NumberFont
{
    int32_t height = 12; // pixels; the record's negative heights are character heights
    int32_t weight = 0;  // 0: the normal weight
    bool italic = false;
    std::string face; // empty: the default face

    bool operator==(const NumberFont &) const = default;
};

inline constexpr std::size_t kNumberFontRecord = 60;

std::array<uint8_t, kNumberFontRecord> encodeNumberFont(const NumberFont &font);
// A record of another size, or one without a height, gives the default font.
NumberFont decodeNumberFont(std::span<const uint8_t> record);

} // namespace kx::mesh
