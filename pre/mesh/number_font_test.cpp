// The mesh view's number font record: what is stored comes back, and a damaged or foreign record
// gives a usable font.
#include "pre/mesh/number_font.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx::mesh {
namespace {

using kx::testing_support::operator<<;

TEST(NumberFont, StoredFontComesBack)
{
    const NumberFont font{18, 700, true, "DejaVu Sans"};
    const auto record = encodeNumberFont(font);
    EXPECT_EQ(decodeNumberFont(record), font);
    // Height first, the face at byte 28, little-endian.
    EXPECT_EQ(record[0], 18);
    // 700 is 2 * 256 + 188, so byte 16 holds 188 and byte 17 holds 2.
    EXPECT_EQ(record[16], 700 & 0xFF);
    EXPECT_EQ(record[17], 700 >> 8);
    EXPECT_EQ(record[20], 1);
    EXPECT_EQ(record[28], 'D');
}

struct RecordCase
{
    const char *name;
    std::vector<uint8_t> record;
    NumberFont expected;
};

// Goes through the encoder, which writes the height unchecked, so that values outside the
// decoder's range reach it unchanged.
std::vector<uint8_t> withHeight(int32_t h, const char *face = "")
{
    NumberFont f;
    f.height = h;
    f.face = face;
    const auto r = encodeNumberFont(f);
    return {r.begin(), r.end()};
}

class NumberFontRecords : public ::testing::TestWithParam<RecordCase>
{
};

TEST_P(NumberFontRecords, GiveAUsableFont)
{
    EXPECT_EQ(decodeNumberFont(GetParam().record), GetParam().expected);
}

// Sizes 0 and 59 fail the size check and height 0 returns early, so the first three rows expect
// the default font. In the next two, -14 loses its sign and 100000 is held at the upper limit of
// 200.
const RecordCase kRecords[] = {
    {"none", {}, NumberFont{}},
    {"too_short", std::vector<uint8_t>(59, 1), NumberFont{}},
    {"height_0_is_the_default", withHeight(0), NumberFont{}},
    {"character_height_negative", withHeight(-14), NumberFont{14, 0, false, ""}},
    {"height_far_too_large", withHeight(100000), NumberFont{200, 0, false, ""}},
    {"face_without_end_byte",
     [] {
         auto r = withHeight(12);
         // Bytes 28 to 59 are the whole face field; overwriting them leaves no terminator, and the
         // decoder has to stop by length.
         for (std::size_t i = 28; i < 60; ++i)
             r[i] = 'A';
         return r;
     }(),
     NumberFont{12, 0, false, std::string(32, 'A')}},
};

INSTANTIATE_TEST_SUITE_P(Records, NumberFontRecords, ::testing::ValuesIn(kRecords),
                         kx::testing_support::CaseName{});

TEST(NumberFont, LongFaceIsCutToFitItsEndByte)
{
    // The encoder leaves the record's last byte zero, hence 31 characters here against 32 in the
    // hand-filled record above.
    const NumberFont font{12, 0, false, std::string(40, 'x')};
    EXPECT_EQ(decodeNumberFont(encodeNumberFont(font)).face, std::string(31, 'x'));
}

} // namespace
} // namespace kx::mesh
