#pragma once
// The stored font record: 60 bytes in the ANSI layout of the platform the settings come from
// (five signed 32-bit fields, eight bytes, a 32-byte face name in CP932 with its NUL).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kx {

namespace logfont_layout {
constexpr std::size_t Height = 0;
constexpr std::size_t Width = 4;
constexpr std::size_t Escapement = 8;
constexpr std::size_t Orientation = 12;
constexpr std::size_t Weight = 16;
constexpr std::size_t Italic = 20;
constexpr std::size_t Underline = 21;
constexpr std::size_t StrikeOut = 22;
constexpr std::size_t CharSet = 23;
constexpr std::size_t OutPrecision = 24;
constexpr std::size_t ClipPrecision = 25;
constexpr std::size_t Quality = 26;
constexpr std::size_t PitchAndFamily = 27;
constexpr std::size_t FaceName = 28;
constexpr std::size_t FaceNameSize = 32;
constexpr std::size_t Size = 60;
} // namespace logfont_layout

struct LogFont
{
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    std::array<char, logfont_layout::FaceNameSize> faceName{}; // CP932 bytes, NUL-terminated

    // The face name as UTF-8 (up to the first NUL; a record without NUL ends at 32 bytes).
    std::string faceNameUtf8() const;
    // Sets the face name from UTF-8; cut at a character boundary to fit 31 bytes.
    void setFaceNameUtf8(std::string_view name);

    std::array<uint8_t, logfont_layout::Size> toBytes() const;
    // False when the span is not exactly 60 bytes.
    static bool fromBytes(std::span<const uint8_t> bytes, LogFont &out);

    bool operator==(const LogFont &) const = default;
};

} // namespace kx
