// Guards: a file name's bytes survive the trip through text whatever they are, and are shown
// as something a person can read.
#include "platform/text/file_name_text.h"

#include <gtest/gtest.h>

#include "platform/text/cp932.h"

namespace kx::platform {
namespace {

struct NameCase
{
    const char *name;
    std::string bytes;
    std::string readable;
};

class FileNameTextTest : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(FileNameTextTest, KeepsTheBytesAndReadsThem)
{
    const std::string &bytes = GetParam().bytes;
    const std::string kept = keepFileNameBytes(bytes);
    EXPECT_TRUE(isValidUtf8(kept));
    EXPECT_EQ(fileNameBytes(kept), bytes);
    EXPECT_EQ(readablePath(bytes), GetParam().readable);
    // The readable form leads back to the bytes: no two names read alike.
    EXPECT_EQ(readablePathBytes(GetParam().readable), bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNameTextTest,
    ::testing::Values(
        NameCase{"Utf8", "/data/ダム/堤体.pmxl", "/data/ダム/堤体.pmxl"},
        // "ダム" and "堤体" as an older Japanese system wrote them.
        NameCase{"ShiftJisFolderAndName", "/data/\x83\x5f\x83\x80/\x92\xe7\x91\xcc.pmxl",
                 "/data/ダム\\(CP932)/堤体.pmxl\\(CP932)"},
        NameCase{"ShiftJisNameInUtf8Folder", "/data/ダム/\x92\xe7\x91\xcc.pmxl",
                 "/data/ダム/堤体.pmxl\\(CP932)"},
        NameCase{"Latin1", "/data/caf\xe9/m\xfc.pmxl", "/data/caf\\xE9/m\\xFC.pmxl"},
        NameCase{"LoneBytes", std::string("/x/\xff\xfe\x80.pmxl"), "/x/\\xFF\\xFE\\x80.pmxl"},
        NameCase{"Empty", "", ""},
        NameCase{"CarriageReturn", "/x/car\rret.pmxl", "/x/car\\x0Dret.pmxl"},
        NameCase{"RightToLeftOverride", "/x/rlo\u202Elmxp.pmxl", "/x/rlo\\xE2\\x80\\xAElmxp.pmxl"},
        NameCase{"ZeroWidthSpace", "/x/a\u200Bb", "/x/a\\xE2\\x80\\x8Bb"},
        NameCase{"Delete", "/x/a\x7F", "/x/a\\x7F"},
        NameCase{"EscapeWrittenOut", "/x/\\xC0\\xFE", "/x/\\\\xC0\\\\xFE"},
        NameCase{"EscapedBytes", "/x/\xC0\xFE", "/x/\\xC0\\xFE"},
        NameCase{"MarkWrittenOut", "/x/ダム\\(CP932)", "/x/ダム\\\\(CP932)"},
        // "ソ": its second byte is a backslash's.
        NameCase{"ShiftJisTrailByte5C", "/x/\x83\x5c", "/x/ソ\\(CP932)"},
        NameCase{"ShiftJisThenBackslash", "/x/\x83\x5f\\", "/x/\\x83_\\\\"},
        // Characters that show nothing of their own: "m.pmxl" and these must not read alike.
        NameCase{"CombiningGraphemeJoiner", "/x/m\u034F.pmxl", "/x/m\\xCD\\x8F.pmxl"},
        NameCase{"HangulFiller", "/x/m\u3164.pmxl", "/x/m\\xE3\\x85\\xA4.pmxl"},
        NameCase{"WordJoinerFamily", "/x/m\u2065.pmxl", "/x/m\\xE2\\x81\\xA5.pmxl"},
        NameCase{"MongolianSelector", "/x/m\u180B", "/x/m\\xE1\\xA0\\x8B"},
        NameCase{"TagSpace", "/x/m\U000E0020", "/x/m\\xF3\\xA0\\x80\\xA0"},
        // A variation selector shows where it chooses a form of the character before it.
        NameCase{"IdeographicSelectorAfterIdeograph", "/x/葛\U000E0100.pmxl",
                 "/x/葛\U000E0100.pmxl"},
        NameCase{"EmojiSelectorAfterEmoji", "/x/\u2764\uFE0F.pmxl", "/x/\u2764\uFE0F.pmxl"},
        NameCase{"EmojiSelectorAfterKeycapDigit", "/x/1\uFE0F", "/x/1\uFE0F"},
        NameCase{"EmojiSelectorAfterLetter", "/x/m\uFE0F.pmxl", "/x/m\\xEF\\xB8\\x8F.pmxl"},
        NameCase{"IdeographicSelectorAfterLetter", "/x/m\U000E0100", "/x/m\\xF3\\xA0\\x84\\x80"},
        NameCase{"TextSelectorAfterEmoji", "/x/\u2764\uFE0E", "/x/\u2764\\xEF\\xB8\\x8E"},
        NameCase{"SelectorAlone", "/x/\uFE0F", "/x/\\xEF\\xB8\\x8F"},
        NameCase{"SelectorAfterSelector", "/x/葛\U000E0100\U000E0100",
                 "/x/葛\U000E0100\\xF3\\xA0\\x84\\x80"},
        NameCase{"SelectorAfterInvalidByte", "/x/\xE9\uFE0F", "/x/\\xE9\\xEF\\xB8\\x8F"},
        // Look-alike letters that are neither: as they are.
        NameCase{"NoBreakSpace", "/x/m\u00A0.pmxl", "/x/m\u00A0.pmxl"},
        NameCase{"CyrillicA", "/x/\u0430.pmxl", "/x/\u0430.pmxl"},
        NameCase{"CombiningAcute", "/x/e\u0301.pmxl", "/x/e\u0301.pmxl"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kx::platform
