// The reader on short texts that no writer would make: line ends, spaces, long lines, damage.
// Whole drawings written by an independent writer are in dxf_drawings_test.cpp.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/testing/case_names.h"
#include "pre/dxf/dxf_reader.h"

namespace kx::pre::dxf {
namespace {

using kx::testing_support::operator<<;

using Groups = std::vector<std::pair<int, std::string>>;

// Groups as "code value" pairs joined with the given line end.
std::string dxf(const Groups &groups, const std::string &eol = "\n")
{
    std::string t;
    for (const auto &[code, value] : groups)
        t += std::to_string(code) + eol + value + eol;
    return t;
}

// One line on layer A from (1.5, 2) to (3, 4).
const Groups kLineGroups = {{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {8, "A"},
                            {10, "1.5"},    {20, "2"},       {11, "3"},   {21, "4"},
                            {0, "ENDSEC"},  {0, "EOF"}};
const std::string kLine = dxf(kLineGroups);

TEST(DxfReader, ReadsALineWithEitherLineEndAndPaddedCodes)
{
    for (const std::string &text :
         {kLine, dxf(kLineGroups, "\r\n"),
          std::string("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nA\n 10\n1.5\n 20\n2\n"
                      " 11\n3\n 21\n4\n  0\nENDSEC\n  0\nEOF\n")}) {
        const ReadResult r = readDxf(text);
        ASSERT_TRUE(r.ok) << r.message;
        ASSERT_EQ(r.document.entities.size(), 1u);
        const Entity &e = r.document.entities[0];
        EXPECT_EQ(e.layer, "A");
        EXPECT_EQ(e.x, 1.5);
        EXPECT_EQ(e.y2, 4.0);
        EXPECT_EQ(r.document.layers, std::vector<std::string>{"A"});
    }
}

TEST(DxfReader, ALongValueDoesNotShiftTheFollowingGroups)
{
    const std::string text = dxf({{0, "SECTION"},
                                  {2, "ENTITIES"},
                                  {0, "LINE"},
                                  {999, std::string(5000, '0')},
                                  {8, std::string(300, 'L')},
                                  {10, "1"},
                                  {20, "2"},
                                  {11, "3"},
                                  {21, "4"},
                                  {0, "ENDSEC"},
                                  {0, "EOF"}});
    const ReadResult r = readDxf(text);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.document.entities.size(), 1u);
    EXPECT_EQ(r.document.entities[0].layer.size(), 300u);
    EXPECT_EQ(r.document.entities[0].x2, 3.0);
}

TEST(DxfReader, LayerTableNamesComeFirstAndCaseTwinsAreOne)
{
    const std::string text = dxf(
        {{0, "SECTION"}, {2, "TABLES"},  {0, "TABLE"},    {2, "LAYER"}, {0, "LAYER"}, {2, "Wall"},
         {70, "0"},      {0, "LAYER"},   {2, "WALL"},     {0, "LAYER"}, {2, "Soil"},  {0, "ENDTAB"},
         {0, "ENDSEC"},  {0, "SECTION"}, {2, "ENTITIES"}, {0, "POINT"}, {8, "wall"},  {0, "POINT"},
         {8, "Extra"},   {0, "POINT"},   {0, "ENDSEC"},   {0, "EOF"}});
    const ReadResult r = readDxf(text);
    ASSERT_TRUE(r.ok) << r.message;
    // A point without a layer group lies on layer 0.
    EXPECT_EQ(r.document.layers, (std::vector<std::string>{"Wall", "Soil", "Extra", "0"}));
}

struct DamageCase
{
    const char *name;
    std::string text;
    const char *message; // a part of the message
};

class DxfReaderDamage : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(DxfReaderDamage, IsRefusedWithAMessage)
{
    const ReadResult r = readDxf(GetParam().text);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find(GetParam().message), std::string::npos) << r.message;
}

const DamageCase kDamage[] = {
    {"CodeIsNoNumber", "0\nSECTION\nx2\nENTITIES\n", "3行目はグループコードではありません"},
    {"CodeTooLong", "0\nSECTION\n222222222222\nENTITIES\n", "グループコードではありません"},
    {"ValueMissingAtTheEnd", "0\nSECTION\n2\n", "グループの途中"},
    {"SectionNeverEnds", dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}}), "途中で終わって"},
    {"BlockNeverEnds",
     dxf({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "B"}, {0, "LINE"}, {0, "ENDSEC"}}),
     "途中で終わって"},
    {"PolylineNeverEnds",
     dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "POLYLINE"}, {0, "VERTEX"}, {0, "LINE"}}), "SEQEND"},
    {"NotANumber", dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {10, "nan"}}),
     "数値が読めません"},
    {"Infinity", dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {10, "-inf"}}),
     "数値が読めません"},
    {"BeyondDouble", dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {10, "1e400"}}),
     "数値が読めません"},
    {"Garbage", dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {10, "1.2.3"}}),
     "数値が読めません"},
    {"FractionalCount", dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "INSERT"}, {70, "2.5"}}),
     "整数が読めません"},
    {"BinarySentinel", std::string("Binary DXF\r\n\x1a\0", 14) + "rest", "バイナリ形式"},
    {"NulByte", std::string("0\nSECTION\0\n", 11), "バイナリ形式"},
};
INSTANTIATE_TEST_SUITE_P(Texts, DxfReaderDamage, ::testing::ValuesIn(kDamage),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre::dxf
