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
        NameCase{"ShiftJisThenBackslash", "/x/\x83\x5f\\", "/x/\\x83_\\\\"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kx::platform
