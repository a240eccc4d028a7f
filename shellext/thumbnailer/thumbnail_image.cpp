/*
 * Turns PNG bytes into a PNG that fits a given side length, and reads that length from text.
 * thumbnailPng runs the whole path: decodePng to RGBA pixels, fitInto for the target size,
 * scaleImage for the new pixels, encodePng for the result. Scaling works by area in both
 * directions, one axis at a time through coverage. A failed decode or encode comes back as an
 * empty optional, and no state is kept between calls.
 */
#include "shellext/thumbnailer/thumbnail_image.h"

#include <png.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kx::shell {
namespace {

// The source pixels one result pixel covers along an axis, each with the share of the result
// pixel it fills (the shares add up to 1).
struct Tap
{
    int index;
    double share;
};

// Result pixel d spans source positions d * step to (d + 1) * step. From 3 to 2 the step is 1.5:
// pixel 0 takes source 0 with share 2/3 and source 1 with 1/3, pixel 1 takes source 1 with 1/3 and
// source 2 with 2/3.
std::vector<std::vector<Tap>> coverage(int from, int to)
{
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(to));
    const double step = double(from) / to;
    for (int d = 0; d < to; ++d) {
        const double a = d * step, b = (d + 1) * step;
        // Rounding can put b a hair above `from`, and its ceiling would then name a pixel past the
        // edge, so the index is capped.
        const int last = std::min(from - 1, int(std::ceil(b)) - 1);
        for (int s = int(std::floor(a)); s <= last; ++s) {
            const double part = std::min(b, s + 1.0) - std::max(a, double(s));
            if (part > 0)
                taps[std::size_t(d)].push_back({s, part / step});
        }
    }
    return taps;
}

std::uint8_t toByte(double v)
{
    return std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

} // namespace

std::optional<int> parseThumbnailSize(std::string_view text)
{
    long value = 0;
    const char *end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    // On overflow from_chars still moves p past all the digits, so the check against end refuses
    // "99999999999999999999px" too.
    if (text.empty() || p != end || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return std::nullopt;
    if (ec == std::errc::result_out_of_range)
        return text.front() == '-' ? std::nullopt : std::optional<int>(kLargestThumbnail);
    if (value < 1)
        return std::nullopt;
    return int(std::min<long>(value, kLargestThumbnail));
}

// Both sides must be above zero, as the longer one is the divisor. 100 x 1 at 16 gives 0.16, which
// rounds to 0 and is raised to 1.
Size fitInto(int width, int height, int size)
{
    if (width >= height)
        return {size, std::max(1, int(std::lround(double(height) * size / width)))};
    return {std::max(1, int(std::lround(double(width) * size / height))), size};
}

RgbaImage scaleImage(const RgbaImage &source, Size to)
{
    RgbaImage out{to.width, to.height,
                  std::vector<std::uint8_t>(std::size_t(to.width) * std::size_t(to.height) * 4)};
    const auto columns = coverage(source.width, to.width);
    const auto rows = coverage(source.height, to.height);
    for (int y = 0; y < to.height; ++y)
        for (int x = 0; x < to.width; ++x) {
            // Sums of alpha and of colour times alpha.
            double sum[4] = {0, 0, 0, 0};
            for (const Tap &r : rows[std::size_t(y)])
                for (const Tap &c : columns[std::size_t(x)]) {
                    const std::uint8_t *px = source.at(c.index, r.index);
                    const double w = r.share * c.share, alpha = w * px[3];
                    for (int k = 0; k < 3; ++k)
                        sum[k] += alpha * px[k];
                    sum[3] += alpha;
                }
            std::uint8_t *px = &out.pixels[(std::size_t(y) * std::size_t(to.width) + x) * 4];
            // Dividing by the summed alpha undoes the weighting; where that sum is 0 there is no
            // colour to recover, and 0 avoids 0 / 0.
            for (int k = 0; k < 3; ++k)
                px[k] = sum[3] > 0 ? toByte(sum[k] / sum[3]) : 0;
            px[3] = toByte(sum[3]);
        }
    return out;
}

std::optional<RgbaImage> decodePng(const std::uint8_t *data, std::size_t size)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size))
        return std::nullopt;
    // Set after the header is read and before PNG_IMAGE_SIZE, which computes the buffer from it:
    // four bytes a pixel, whatever the file stores.
    image.format = PNG_FORMAT_RGBA;
    RgbaImage out{int(image.width), int(image.height),
                  std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> encodePng(const RgbaImage &image)
{
    png_image info{};
    info.version = PNG_IMAGE_VERSION;
    info.width = png_uint_32(image.width);
    info.height = png_uint_32(image.height);
    info.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // This first pass only measures; the second fills the buffer and sets size to the bytes
    // written.
    if (!png_image_write_get_memory_size(info, size, 0, image.pixels.data(), 0, nullptr))
        return std::nullopt;
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&info, out.data(), &size, 0, image.pixels.data(), 0, nullptr))
        return std::nullopt;
    out.resize(size);
    return out;
}

std::optional<std::vector<std::uint8_t>> thumbnailPng(const std::uint8_t *png, std::size_t bytes,
                                                      int size)
{
    const std::optional<RgbaImage> icon = decodePng(png, bytes);
    if (!icon)
        return std::nullopt;
    const Size fit = fitInto(icon->width, icon->height, size);
    // Checked after decoding, so bytes that are no PNG are refused even when no scaling is needed.
    if (fit == Size{icon->width, icon->height})
        return std::vector<std::uint8_t>(png, png + bytes);
    return encodePng(scaleImage(*icon, fit));
}

} // namespace kx::shell
