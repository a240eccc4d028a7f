#pragma once
// The picture a thumbnailer hands to the file manager: an icon decoded from PNG, scaled to fit
// the size asked for (aspect kept) and encoded as PNG again.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kx::shell {

// The largest side written: the largest thumbnail size file managers ask for.
inline constexpr int kLargestThumbnail = 1024;

// 8-bit RGBA, rows top down, not premultiplied.
struct RgbaImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width * height * 4

    const std::uint8_t *at(int x, int y) const
    {
        return &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    }
};

struct Size
{
    int width = 0;
    int height = 0;
    friend bool operator==(const Size &, const Size &) = default;
};

// The SIZE argument of "-s SIZE": a whole decimal number of at least 1, nothing else; larger
// than kLargestThumbnail gives kLargestThumbnail (a thumbnail may be smaller than asked).
std::optional<int> parseThumbnailSize(std::string_view text);

// The size of a width x height picture scaled so that its longer side is `size`, the other side
// in proportion (at least 1).
Size fitInto(int width, int height, int size);

// Each pixel of the result is the average of the part of the source it covers, weighted by
// alpha, so transparent pixels lend no colour to their neighbours. Works both ways: enlarged,
// the pixels become blocks with blended edges.
RgbaImage scaleImage(const RgbaImage &source, Size to);

std::optional<RgbaImage> decodePng(const std::uint8_t *data, std::size_t size);
std::optional<std::vector<std::uint8_t>> encodePng(const RgbaImage &image);

// The PNG `png` as a thumbnail that fits `size`: the same bytes when it fits exactly already,
// else the scaled picture; empty when the bytes are no PNG.
std::optional<std::vector<std::uint8_t>> thumbnailPng(const std::uint8_t *png, std::size_t bytes,
                                                      int size);

} // namespace kx::shell
