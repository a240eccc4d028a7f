// The thumbnailer's pictures: the size argument as file managers give it, the fit of a picture
// into that size, scaling that keeps colours and transparency apart, and the program writing the
// model's icon at the size asked for, or refusing a size that is none.

#include "shellext/thumbnailer/thumbnail_image.h"

#include "shellext/icon_handler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/testing/case_names.h"
#include <sys/wait.h>

namespace kx::shell {
namespace {

using kx::testing_support::operator<<;
using Bytes = std::vector<std::uint8_t>;
using Pixel = std::array<std::uint8_t, 4>;

// The pixels run row by row from the top, and there must be width * height of them: the count is
// not checked here, while at() and scaleImage rely on it.
RgbaImage imageOf(int width, int height, const std::vector<Pixel> &pixels)
{
    RgbaImage image{width, height, {}};
    for (const Pixel &p : pixels)
        image.pixels.insert(image.pixels.end(), p.begin(), p.end());
    return image;
}

Pixel pixelAt(const RgbaImage &image, int x, int y)
{
    const std::uint8_t *p = image.at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// A copy of the handler's PNG for that icon. The check is an EXPECT because a gtest ASSERT returns
// without a value, which a function with a result cannot do.
Bytes iconBytes(int index)
{
    const unsigned char *data = nullptr;
    std::size_t size = 0;
    EXPECT_TRUE(KxShellIconPng(index, &data, &size));
    return Bytes(data, data + size);
}

// value() throws when the icon does not decode, which fails the calling test instead of handing it
// an empty picture.
RgbaImage icon(int index)
{
    const Bytes png = iconBytes(index);
    return decodePng(png.data(), png.size()).value();
}

struct SizeText
{
    const char *name;
    const char *text;
    std::optional<int> size;
};

// An empty size means the text is refused. The two 20-digit numbers exceed a 64-bit long and so
// reach the overflow branch, where the sign alone decides between the largest size and a refusal.
// "12px" and "64.5" are refused because parsing stops before the end, " 64" because from_chars
// skips no blanks.
const SizeText kSizeTexts[] = {
    {"Normal", "128", 128},
    {"Large", "256", 256},
    {"Odd", "47", 47},
    {"OnePixel", "1", 1},
    {"Largest", "1024", kLargestThumbnail},
    {"AboveTheLargest", "5000", kLargestThumbnail},
    {"BeyondAnyInteger", "99999999999999999999", kLargestThumbnail},
    {"Zero", "0", std::nullopt},
    {"Negative", "-5", std::nullopt},
    {"FarNegative", "-99999999999999999999", std::nullopt},
    {"Word", "big", std::nullopt},
    {"WithUnit", "12px", std::nullopt},
    {"Fraction", "64.5", std::nullopt},
    {"LeadingBlank", " 64", std::nullopt},
    {"Empty", "", std::nullopt},
};

class ThumbnailSize : public ::testing::TestWithParam<SizeText>
{
};

TEST_P(ThumbnailSize, ReadsWholePixelCountsOnly)
{
    EXPECT_EQ(parseThumbnailSize(GetParam().text), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThumbnailSize, ::testing::ValuesIn(kSizeTexts),
                         kx::testing_support::CaseName{});

struct FitCase
{
    const char *name;
    int width, height, size;
    Size fitted;
};

// Wide: 30 * 128 / 60 = 64 for the shorter side. The slivers would round to 0 (1 * 16 / 100 =
// 0.16) and show the lower bound of 1. Squares take the branch for width >= height, and both sides
// come out as the size.
const FitCase kFits[] = {
    {"SquareEnlarged", 48, 48, 128, {128, 128}},
    {"SquareReduced", 48, 48, 32, {32, 32}},
    {"SquareToAnOddSize", 48, 48, 47, {47, 47}},
    {"Wide", 60, 30, 128, {128, 64}},
    {"Tall", 30, 60, 128, {64, 128}},
    {"WideRounded", 50, 30, 25, {25, 15}},
    {"WideSliver", 100, 1, 16, {16, 1}},
    {"TallSliver", 1, 100, 16, {1, 16}},
    {"OnePixel", 48, 48, 1, {1, 1}},
};

class ThumbnailFit : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(ThumbnailFit, LongerSideIsTheSizeAndTheAspectIsKept)
{
    const FitCase &c = GetParam();
    EXPECT_EQ(fitInto(c.width, c.height, c.size), c.fitted);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThumbnailFit, ::testing::ValuesIn(kFits),
                         kx::testing_support::CaseName{});

TEST(ThumbnailScale, EnlargedByAWholeFactorEachPixelBecomesABlock)
{
    // The clear pixel has to be all zeros, since scaleImage writes colour 0 wherever alpha is 0.
    // The one with alpha 128 shows that the weighting is divided out again: its colours must come
    // back unchanged.
    const std::vector<Pixel> colours = {
        {200, 10, 10, 255}, {0, 0, 0, 0}, {10, 200, 30, 128}, {250, 250, 250, 255}};
    const RgbaImage big = scaleImage(imageOf(2, 2, colours), {6, 6});
    ASSERT_EQ(big.pixels.size(), 6u * 6u * 4u);
    // Three result pixels per source pixel on each axis: (4, 1) maps to colours[1 / 3 * 2 + 4 / 3]
    // = colours[1].
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(pixelAt(big, x, y), colours[std::size_t(y / 3 * 2 + x / 3)]) << x << "," << y;
}

// Every 2 x 2 block of the board holds two black and two white pixels, so the mean is 127.5, which
// toByte rounds up to 128.
TEST(ThumbnailScale, ReducedEachPixelIsTheAverageOfItsArea)
{
    std::vector<Pixel> board;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            board.push_back((x + y) % 2 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255});
    const RgbaImage small = scaleImage(imageOf(4, 4, board), {2, 2});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(pixelAt(small, x, y), (Pixel{128, 128, 128, 255}));
}

// An icon's transparent surroundings must not darken or tint its edge.
TEST(ThumbnailScale, TransparentPixelsLendNoColour)
{
    // Each source pixel has share 0.5, so alpha is 0.5 * 255 = 127.5, rounded to 128. Red is
    // weighted by that same alpha and divided by it, which gives 255 again; a plain mean would
    // give half red and half blue.
    const RgbaImage edge = scaleImage(imageOf(2, 1, {{255, 0, 0, 255}, {0, 0, 255, 0}}), {1, 1});
    EXPECT_EQ(pixelAt(edge, 0, 0), (Pixel{255, 0, 0, 128}));
}

// At a size that is no multiple of the source, every source pixel still counts by its area: the
// picture's mean colour stays.
TEST(ThumbnailScale, AnOddFactorKeepsTheMeanColour)
{
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<Pixel> noise;
    // Alpha stays at 255 so that weighting by it changes nothing; with mixed alpha the plain
    // channel means compared below would not have to agree.
    for (int i = 0; i < 7 * 5; ++i)
        noise.push_back(
            {std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random()), 255});
    const RgbaImage source = imageOf(7, 5, noise);
    // One reduction and two enlargements, none with a whole factor on either axis, so that source
    // pixels get split between neighbouring result pixels.
    for (const Size to : {Size{3, 2}, Size{11, 8}, Size{29, 19}}) {
        SCOPED_TRACE(std::to_string(to.width) + "x" + std::to_string(to.height));
        const RgbaImage scaled = scaleImage(source, to);
        for (int k = 0; k < 4; ++k) {
            double before = 0, after = 0;
            // Starting at k and stepping by 4 visits one channel of each pixel.
            for (std::size_t i = std::size_t(k); i < source.pixels.size(); i += 4)
                before += source.pixels[i];
            for (std::size_t i = std::size_t(k); i < scaled.pixels.size(); i += 4)
                after += scaled.pixels[i];
            // Over the whole result each source pixel has the same total weight, so the exact
            // means are equal. Rounding to bytes moves a value by at most 0.5, and the mean by no
            // more than that.
            EXPECT_NEAR(after / (to.width * to.height), before / (7 * 5), 0.5) << "channel " << k;
        }
    }
}

TEST(ThumbnailPng, EncodedPicturesDecodeAlikeAndRubbishIsNoPicture)
{
    // The first pixel has colour with an alpha of only 4, which would be lost if the colours were
    // multiplied by alpha on the way.
    const RgbaImage image = imageOf(3, 2,
                                    {{1, 2, 3, 4},
                                     {250, 0, 0, 255},
                                     {0, 0, 0, 0},
                                     {9, 99, 199, 200},
                                     {255, 255, 255, 255},
                                     {40, 50, 60, 70}});
    const auto png = encodePng(image);
    ASSERT_TRUE(png);
    const auto back = decodePng(png->data(), png->size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 3);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->pixels, image.pixels);
    // Seven bytes, fewer than the eight of a PNG signature, though they begin like one.
    const Bytes rubbish = {0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(decodePng(rubbish.data(), rubbish.size()));
    EXPECT_FALSE(thumbnailPng(rubbish.data(), rubbish.size(), 128));
}

TEST(ThumbnailPng, AnIconAtItsOwnSizeKeepsItsBytesAndAtTwiceIsItsPixelsDoubled)
{
    const Bytes png = iconBytes(3);
    const RgbaImage original = icon(3);
    ASSERT_EQ(original.width, 48);
    // Equality of the bytes, not just of the pixels, shows that the icon was passed through
    // without being encoded again.
    EXPECT_EQ(thumbnailPng(png.data(), png.size(), 48), png);
    const auto doubled = thumbnailPng(png.data(), png.size(), 96);
    ASSERT_TRUE(doubled);
    const RgbaImage big = decodePng(doubled->data(), doubled->size()).value();
    ASSERT_EQ(big.width, 96);
    ASSERT_EQ(big.height, 96);
    // Differences are counted so that a broken scaler gives one failure and not up to 96 * 96 =
    // 9216. Zero also requires that fully transparent pixels of the icon store colour 0, because
    // scaleImage writes them that way.
    int differing = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x)
            differing += pixelAt(big, x, y) != pixelAt(original, x / 2, y / 2);
    EXPECT_EQ(differing, 0);
}

// The program as the file manager runs it ("kxshell-thumb -s %s %i %o") on a model file.

struct ProgramCase
{
    const char *name;
    // Put into the shell command without quotes, so "-s 128" becomes two arguments and an empty
    // text none.
    const char *sizeArgs;
    int status;
    int side; // of the written picture; 0: the icon's own bytes
};

// Sizes above the largest are cut to it and succeed; sizes that are no positive whole number end
// with status 2. In SizeMissing the model's path stands where the size should be. For the refused
// cases side is not read.
const ProgramCase kProgramCases[] = {
    {"Normal", "-s 128", 0, 128},
    {"Large", "-s 256", 0, 256},
    {"Odd", "-s 47", 0, 47},
    {"Tiny", "-s 1", 0, 1},
    {"AboveTheLargest", "-s 100000", 0, kLargestThumbnail},
    {"TheIconsOwnSize", "-s 48", 0, 0},
    {"NoSizeAsked", "", 0, 0},
    {"Zero", "-s 0", 2, 0},
    {"Negative", "-s -3", 2, 0},
    {"Word", "-s big", 2, 0},
    {"SizeMissing", "-s", 2, 0},
};

// Gives each case a folder of its own, with a random number in the name so that cases running at
// the same time do not share an output file. TearDown also runs after a failed ASSERT, so the
// folder goes away then too.
class ThumbnailProgram : public ::testing::TestWithParam<ProgramCase>
{
protected:
    void SetUp() override
    {
        std::random_device rd;
        m_dir = std::filesystem::temp_directory_path() / ("kxshell_thumb_" + std::to_string(rd()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path m_dir;
};

TEST_P(ThumbnailProgram, WritesTheIconAtTheSizeAsked)
{
    const ProgramCase &c = GetParam();
    // A model file not yet analysed: the handler's icon 2.
    const std::string model = KX_SOURCE_DIR "/shellext/testdata/header_pkt4.pmxl";
    const std::string output = (m_dir / "thumb.png").string();
    // The quotes keep a path with blanks as one argument; the paths themselves must hold no single
    // quote. Messages on stderr are dropped, as only the status and the file are checked.
    const std::string command = std::string(KX_BIN_DIR "/kxshell-thumb ") + c.sizeArgs + " '" +
                                model + "' '" + output + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code; WEXITSTATUS means something only if
    // the program ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), c.status);
    if (c.status != 0) {
        // The folder is new, so a file here could only come from this run: a refused size must
        // leave nothing behind.
        EXPECT_FALSE(std::filesystem::exists(output));
        return;
    }
    std::ifstream in(output, std::ios::binary);
    const Bytes written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (c.side == 0) {
        // Without a size, or at the icon's own, the program must write the handler's PNG byte for
        // byte.
        EXPECT_EQ(written, iconBytes(2));
        return;
    }
    const auto picture = decodePng(written.data(), written.size());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, c.side);
    EXPECT_EQ(picture->height, c.side);
    // PNG keeps pixels exactly, so the program's picture can be compared with one scaled here.
    // Passing side for both dimensions relies on the icon being square.
    EXPECT_EQ(picture->pixels, scaleImage(icon(2), {c.side, c.side}).pixels);
}

INSTANTIATE_TEST_SUITE_P(Cases, ThumbnailProgram, ::testing::ValuesIn(kProgramCases),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::shell
