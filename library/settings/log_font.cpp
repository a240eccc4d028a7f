/*
 * Converts the font record between its fields and its 60 stored bytes, and its face name between
 * CP932 and UTF-8. The name stays in CP932 inside the record, so loading and saving copy it
 * unconverted and just the two name methods translate.
 */
#include "library/settings/log_font.h"

#include "platform/formats/little_endian.h"
#include "platform/text/cp932.h"

#include <cstring>

namespace kx {

namespace L = logfont_layout;

std::string LogFont::faceNameUtf8() const
{
    std::size_t n = 0;
    while (n < faceName.size() && faceName[n] != '\0')
        ++n;
    return platform::cp932ToUtf8(std::string_view(faceName.data(), n));
}

void LogFont::setFaceNameUtf8(std::string_view name)
{
    // The limit applies to the CP932 bytes: fifteen two-byte characters take 30 and fit, while a
    // sixteenth would need 32.
    std::string bytes = platform::utf8ToCp932(name);
    std::size_t n = 0;
    // Whole characters only: a lead byte (0x81-0x9F, 0xE0-0xFC) takes its trail byte along.
    for (std::size_t i = 0; i < bytes.size();) {
        auto b = static_cast<unsigned char>(bytes[i]);
        std::size_t len = ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) ? 2 : 1;
        // One byte is kept for the NUL. After 30 single bytes, a two-byte character would reach
        // 32, above 31, and is left out whole. The second test drops a lead byte whose trail byte
        // is missing.
        if (i + len > faceName.size() - 1 || i + len > bytes.size())
            break;
        i += len;
        n = i;
    }
    // Clearing the whole array supplies the NUL and removes remains of a longer name, which would
    // otherwise be saved and compared.
    faceName.fill('\0');
    std::memcpy(faceName.data(), bytes.data(), n);
}

std::array<uint8_t, L::Size> LogFont::toBytes() const
{
    std::array<uint8_t, L::Size> b{};
    writeLe32(b, L::Height, height);
    writeLe32(b, L::Width, width);
    writeLe32(b, L::Escapement, escapement);
    writeLe32(b, L::Orientation, orientation);
    writeLe32(b, L::Weight, weight);
    b[L::Italic] = italic;
    b[L::Underline] = underline;
    b[L::StrikeOut] = strikeOut;
    b[L::CharSet] = charSet;
    b[L::OutPrecision] = outPrecision;
    b[L::ClipPrecision] = clipPrecision;
    b[L::Quality] = quality;
    b[L::PitchAndFamily] = pitchAndFamily;
    // All 32 bytes are copied, even those after the NUL, so a record that was read is written back
    // unchanged.
    std::memcpy(b.data() + L::FaceName, faceName.data(), L::FaceNameSize);
    return b;
}

bool LogFont::fromBytes(std::span<const uint8_t> b, LogFont &out)
{
    if (b.size() != L::Size)
        return false;
    LogFont f;
    f.height = readLe32(b, L::Height);
    f.width = readLe32(b, L::Width);
    f.escapement = readLe32(b, L::Escapement);
    f.orientation = readLe32(b, L::Orientation);
    f.weight = readLe32(b, L::Weight);
    f.italic = b[L::Italic];
    f.underline = b[L::Underline];
    f.strikeOut = b[L::StrikeOut];
    f.charSet = b[L::CharSet];
    f.outPrecision = b[L::OutPrecision];
    f.clipPrecision = b[L::ClipPrecision];
    f.quality = b[L::Quality];
    f.pitchAndFamily = b[L::PitchAndFamily];
    std::memcpy(f.faceName.data(), b.data() + L::FaceName, L::FaceNameSize);
    // Assigned last, so a record of the wrong size leaves the caller's font untouched.
    out = f;
    return true;
}

} // namespace kx
