/*
 * Packs a font into the fixed-size record byte by byte and unpacks it again, independent of the
 * machine's byte order. Encoding writes height, weight, italic and face and leaves the other bytes
 * zero; decoding reads the same offsets and limits the numbers it finds.
 */
#include "pre/mesh/number_font.h"

#include <algorithm>
#include <cstring>

namespace kx::mesh {

namespace {

constexpr std::size_t kWeight = 16;
constexpr std::size_t kItalic = 20;
constexpr std::size_t kFace = 28;
constexpr std::size_t kFaceBytes = 32;

void put32(uint8_t *at, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(u >> (8 * i));
}

int32_t get32(const uint8_t *at)
{
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= uint32_t(at[i]) << (8 * i);
    return static_cast<int32_t>(u);
}

} // namespace

std::array<uint8_t, kNumberFontRecord> encodeNumberFont(const NumberFont &font)
{
    std::array<uint8_t, kNumberFontRecord> r{};
    put32(r.data(), font.height);
    put32(r.data() + kWeight, font.weight);
    r[kItalic] = font.italic ? 1 : 0;
    // One byte is kept for the terminator, which the zero-filled record supplies: a face of 40
    // characters is cut to 31.
    const std::size_t n = std::min(font.face.size(), kFaceBytes - 1);
    std::memcpy(r.data() + kFace, font.face.data(), n);
    return r;
}

NumberFont decodeNumberFont(std::span<const uint8_t> record)
{
    NumberFont f;
    if (record.size() != kNumberFontRecord)
        return f;
    const int32_t height = get32(record.data());
    if (height == 0)
        return f;
    // A record's height is clamped to what a number on a mesh can sensibly take.
    f.height = std::clamp(height < 0 ? -height : height, 4, 200);
    f.weight = std::clamp(get32(record.data() + kWeight), 0, 1000);
    f.italic = record[kItalic] != 0;
    const auto *face = reinterpret_cast<const char *>(record.data() + kFace);
    // Without a zero byte the length stops at the field's end, giving 32 characters.
    f.face.assign(face, strnlen(face, kFaceBytes));
    return f;
}

} // namespace kx::mesh
