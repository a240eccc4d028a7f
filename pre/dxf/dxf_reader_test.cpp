// The reader on short texts that no writer would make: line ends, spaces, long lines, damage.
// Whole drawings written by an independent writer are in dxf_drawings_test.cpp.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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
// Must stay below kLineGroups: both are built at start-up, in the order in which they are defined
// here.
const std::string kLine = dxf(kLineGroups);

TEST(DxfReader, ReadsALineWithEitherLineEndAndPaddedCodes)
{
    // All three texts hold the same drawing. With "\r\n" the carriage return must not stay on the
    // value, or the layer would be "A\r" and the comparison below would fail. The third text
    // right-aligns its codes in three columns.
    for (const std::string &text :
         {kLine, dxf(kLineGroups, "\r\n"),
          std::string("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nA\n 10\n1.5\n 20\n2\n"
                      " 11\n3\n 21\n4\n  0\nENDSEC\n  0\nEOF\n")}) {
        const ReadResult r = readDxf(text);
        ASSERT_TRUE(r.ok) << r.message;
        ASSERT_EQ(r.document.entities.size(), 1u);
        const Entity &e = r.document.entities[0];
        EXPECT_EQ(e.layer, "A");
        // Exact comparison is sound here because 1.5 and 4 have exact binary forms; a coordinate
        // such as 0.1 would depend on how the parser rounds.
        EXPECT_EQ(e.x, 1.5);
        EXPECT_EQ(e.y2, 4.0);
        EXPECT_EQ(r.document.layers, std::vector<std::string>{"A"});
    }
}

TEST(DxfReader, SkipsAByteOrderMarkBeforeTheFirstGroup)
{
    // A hex escape takes in every hex digit that follows it in the same literal. Here the text is
    // joined on at run time; the literal further down is split before its "2" for this reason.
    const ReadResult r = readDxf("\xEF\xBB\xBF" + kLine);
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.document.entities.size(), 1u);
    EXPECT_EQ(r.document.entities[0].x, 1.5);
    // Only before the first group: further on it is damage as before.
    EXPECT_FALSE(readDxf("0\nSECTION\n\xEF\xBB\xBF"
                         "2\nENTITIES\n")
                     .ok);
}

TEST(DxfReader, ALongValueDoesNotShiftTheFollowingGroups)
{
    // The 5000 zeros are longer than kMaxLineBytes (4096). A reader that stopped at the limit
    // would take the remaining 904 for the next code line and pair everything after it wrongly.
    // The group's value is not used, so its length alone must not refuse the drawing, while the
    // layer name of 300 bytes must be kept whole.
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
    // "Wall" and "WALL" in the table and "wall" on a point share one key, and the first spelling
    // is the one listed. "Soil" is listed although no entity lies on it. "Extra" comes from an
    // entity alone, so it follows the table's names.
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
    // A std::string, since several texts contain zero bytes, at which a plain C string would end.
    std::string text;
    const char *message; // a part of the message
};

class DxfReaderDamage : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(DxfReaderDamage, IsRefusedWithAMessage)
{
    const std::string &text = GetParam().text;
    const ReadResult r = readDxf(text);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find(GetParam().message), std::string::npos) << r.message;
    // The same words when the text comes a byte at a time (a pipe, a slow share).
    std::size_t at = 0;
    // Hands out one byte per call whatever room is offered, then 0 for the end. A short count is
    // therefore not the end of the drawing; only 0 is.
    const ReadResult trickled = readDxf([&](char *buffer, std::size_t) -> std::size_t {
        if (at == text.size())
            return 0;
        buffer[0] = text[at++];
        return 1;
    });
    // Equal messages show that encoding detection does not depend on how many bytes the first call
    // brings. The UTF-32 little-endian mark FF FE 00 00, for example, begins with the whole UTF-16
    // mark FF FE, so a verdict after two bytes would name the wrong encoding.
    EXPECT_EQ(trickled.message, r.message);
}

// Texts with zero bytes pass their length explicitly, so a changed literal needs a new count: FF
// FE, then "0" and a line feed with a zero byte each, make 6. Literals are split where a digit
// follows an escape, because "\0" directly before "0" would read as one octal escape. "nan" and
// "-inf" are spellings that common number parsers accept, and 1e400 lies beyond the largest
// double, about 1.8e308.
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
    // UTF-16 text has a zero byte in every ASCII character: it is text, not a binary drawing.
    {"Utf16LittleEndianWithMark",
     std::string("\xFF\xFE"
                 "0\0\n\0",
                 6),
     "UTF-16"},
    {"Utf16BigEndianWithMark",
     std::string("\xFE\xFF\0"
                 "0\0\n",
                 6),
     "UTF-16"},
    {"Utf16LittleEndian",
     std::string(" \0 \0"
                 "0\0\r\0\n\0",
                 10),
     "UTF-16"},
    {"Utf16BigEndian",
     std::string("\0 \0 \0"
                 "0\0\r\0\n",
                 10),
     "UTF-16"},
    // Other encodings are named as such, never as UTF-16 or a binary drawing.
    {"Utf32LittleEndianWithMark",
     std::string("\xFF\xFE\0\0"
                 "0\0\0\0\n\0\0\0",
                 12),
     "UTF-32 形式"},
    {"Utf32BigEndianWithMark",
     std::string("\0\0\xFE\xFF\0\0\0"
                 "0\0\0\0\n",
                 12),
     "UTF-32 形式"},
    {"Utf32LittleEndian", std::string("0\0\0\0\n\0\0\0", 8), "UTF-32 形式"},
    {"Utf32BigEndian",
     std::string("\0\0\0"
                 "0\0\0\0\n",
                 8),
     "UTF-32 形式"},
    {"Utf7WithMark", "+/v8-0\nSECTION\n", "UTF-7 形式"},
    {"Utf1WithMark",
     "\xF7\x64\x4C"
     "0\nSECTION\n",
     "UTF-1 形式"},
    {"UtfEbcdicWithMark", "\xDD\x73\x66\x73\xF0\x15", "UTF-EBCDIC 形式"},
    {"ScsuWithMark",
     "\x0E\xFE\xFF"
     "0\nSECTION\n",
     "SCSU 形式"},
    {"Bocu1WithMark",
     "\xFB\xEE\x28"
     "0\nSECTION\n",
     "BOCU-1 形式"},
    {"Gb18030WithMark",
     "\x84\x31\x95\x33"
     "0\nSECTION\n",
     "GB18030 形式"},
    {"Ebcdic", "\x40\x40\xF0\x25\xE2\xC5\xC3\xE3\xC9\xD6\xD5\x25", "EBCDIC 形式"},
};
// The last argument turns each case into its test's name; GoogleTest needs these names to be
// unique within the suite.
INSTANTIATE_TEST_SUITE_P(Texts, DxfReaderDamage, ::testing::ValuesIn(kDamage),
                         kx::testing_support::CaseName{});

// A drawing made as it streams: a head, a unit repeated, a tail; the bytes handed out counted.
struct Repeated
{
    std::string head;
    std::string unit;
    // The stream is the head, this many units, then the tail. A million layer entries of 25 bytes
    // make 25 MB, yet only one unit is held at a time.
    long long times = 0;
    std::string tail;
};

struct LimitCase
{
    const char *name;
    Repeated drawing;
    const char *message;     // a part of the message
    // Compared with the bytes handed out, so whatever the reader has buffered ahead counts too.
    // Points of 22 bytes pass the limit of 20000 figures after about 440 KB, well inside the 2 MiB
    // allowed.
    long long mostBytesRead; // the reader stops this early, whatever follows
};
class DxfReaderLimits : public ::testing::TestWithParam<LimitCase>
{
};

TEST_P(DxfReaderLimits, AreRefusedWhileStreamingWithoutReadingOn)
{
    const Repeated &d = GetParam().drawing;
    long long served = 0;
    long long unitsLeft = d.times;
    std::string pending = d.head;
    bool tailGiven = false;
    // Fills the whole buffer, across as many pieces as it takes, and returns less only when the
    // drawing runs out. The next call then returns 0, which ends the stream.
    const DxfSource source = [&](char *buffer, std::size_t size) -> std::size_t {
        std::size_t n = 0;
        while (n < size) {
            // The next piece is fetched only when the last one is used up: units first, then the
            // tail once, then the end. Without tailGiven the tail would be handed out for ever.
            if (pending.empty()) {
                if (unitsLeft > 0) {
                    --unitsLeft;
                    pending = d.unit;
                } else if (!tailGiven) {
                    tailGiven = true;
                    pending = d.tail;
                } else {
                    break;
                }
            }
            // Copies what fits and keeps the rest of the piece for the next call. With a buffer of
            // 10 bytes, a unit of 22 goes out as 10, 10 and 2, and the third call adds 8 bytes of
            // the following unit.
            const std::size_t k = std::min(size - n, pending.size());
            std::memcpy(buffer + n, pending.data(), k);
            pending.erase(0, k);
            n += k;
        }
        served += static_cast<long long>(n);
        return n;
    };
    const ReadResult r = readDxf(source);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find(GetParam().message), std::string::npos) << r.message;
    EXPECT_LE(served, GetParam().mostBytesRead);
}

const std::string kEntities = "0\nSECTION\n2\nENTITIES\n";
const std::string kEnd = "0\nENDSEC\n0\nEOF\n";
const std::string kLayerTable = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n";
const std::string kLayerTableEnd = "0\nENDTAB\n0\nENDSEC\n";
const std::string kBlocks = "0\nSECTION\n2\nBLOCKS\n";
// Exactly kMaxLineBytes, the longest name still kept. Used as a layer name it reaches the 8 MiB of
// kMaxNameBytes after 2048 points, about 8.4 MB of text and far fewer than 20000 figures; the same
// name counts again on each point. Repeated without line ends it makes the single name of 200 MB.
const std::string k4096(4096, 'N');

// About 200 MB, or a million entries: each stops within the first megabytes.
const LimitCase kLimits[] = {
    {"MillionLayerTableEntries",
     {kLayerTable, "0\nLAYER\n2\nLayerName\n70\n0\n", 1000000, kLayerTableEnd + kEntities + kEnd},
     "画層とブロックが多すぎます",
     2 << 20},
    {"MillionPointsOnALayerEach",
     {kEntities, "0\nPOINT\n8\nL\n10\n1\n20\n2\n", 1000000, kEnd},
     "図形が多すぎます",
     2 << 20},
    {"PolylineOf200MB",
     {kEntities + "0\nPOLYLINE\n8\nA\n66\n1\n", "0\nVERTEX\n8\nA\n10\n1.25\n20\n2.5\n42\n0.0\n",
      200LL << 20 >> 5, "0\nSEQEND\n" + kEnd},
     "図形が多すぎます",
     2 << 20},
    {"LightPolylineOf200MB",
     {kEntities + "0\nLWPOLYLINE\n8\nA\n", "10\n1.25\n20\n2.5\n", 200LL << 20 >> 4, kEnd},
     "図形が多すぎます",
     2 << 20},
    {"BlockOf200MB",
     {kBlocks + "0\nBLOCK\n2\nB\n", "0\nLINE\n8\n0\n11\n1\n", 200LL << 20 >> 4,
      "0\nENDBLK\n" + kEnd},
     "図形が多すぎます",
     2 << 20},
    {"MillionBlocks",
     {kBlocks, "0\nBLOCK\n2\nB\n0\nENDBLK\n", 1000000, kEnd},
     "画層とブロックが多すぎます",
     2 << 20},
    // Names up to a line each, on fewer entities than the limit: their bytes are counted too.
    {"LongLayerNames",
     {kEntities, "0\nPOINT\n8\n" + k4096 + "\n", 1000000, kEnd},
     "画層名とブロック名が長すぎます",
     16 << 20},
    // A name on one line of 200 MB: read past without being kept, then refused.
    {"LayerNameOf200MB",
     {kEntities + "0\nPOINT\n8\n", k4096, 200 << 20 >> 12, "\n" + kEnd},
     "名前が長すぎます",
     (200 << 20) + 64},
};
INSTANTIATE_TEST_SUITE_P(Streams, DxfReaderLimits, ::testing::ValuesIn(kLimits),
                         kx::testing_support::CaseName{});

// Refusals that name a line or a limit read whole: the number in its place, nothing cut off.
struct WholeMessageCase
{
    const char *name;
    std::string text;
    // The complete message, compared for equality, unlike the part searched for in the cases
    // above.
    std::string message;
};
class DxfReaderMessage : public ::testing::TestWithParam<WholeMessageCase>
{
};

TEST_P(DxfReaderMessage, NamesTheLineOrTheLimit)
{
    const ReadResult r = readDxf(GetParam().text);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, GetParam().message);
}

// Builds the text in memory, which is enough for cases one past a limit: 20001 points of 22 bytes
// are about 440 KB.
std::string repeated(const std::string &unit, long times)
{
    std::string t;
    for (long i = 0; i < times; ++i)
        t += unit;
    return t;
}

const WholeMessageCase kWholeMessages[] = {
    {"CodeIsNoNumber", "0\nSECTION\nx2\nENTITIES\n",
     "DXFファイルの3行目はグループコードではありません。"},
    {"NotANumber", dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {10, "nan"}}),
     "DXFファイルの8行目の数値が読めません。"},
    {"FractionalCount", dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "INSERT"}, {70, "2.5"}}),
     "DXFファイルの8行目の整数が読めません。"},
    {"LayerNameOverALine",
     dxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "POINT"}, {8, std::string(kMaxLineBytes + 1, 'N')}}),
     "DXFファイルの8行目の名前が長すぎます。"},
    {"OneFigureTooMany",
     kEntities + repeated("0\nPOINT\n8\nL\n10\n1\n20\n2\n", kMaxPrimitives + 1) + kEnd,
     "DXFファイルの図形が多すぎます（" + std::to_string(kMaxPrimitives) + "を超えます）。"},
    {"OneBlockTooMany",
     kBlocks + repeated("0\nBLOCK\n2\nB\n0\nENDBLK\n", kMaxTableEntries + 1) + kEnd,
     "DXFファイルの画層とブロックが多すぎます（" + std::to_string(kMaxTableEntries) +
         "を超えます）。"},
};
INSTANTIATE_TEST_SUITE_P(Texts, DxfReaderMessage, ::testing::ValuesIn(kWholeMessages),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre::dxf
