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
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNameTextTest,
    ::testing::Values(
        NameCase{"Utf8", "/data/ダム/堤体.pmxl", "/data/ダム/堤体.pmxl"},
        // "ダム" and "堤体" as an older Japanese system wrote them.
        NameCase{"ShiftJisFolderAndName", "/data/\x83\x5f\x83\x80/\x92\xe7\x91\xcc.pmxl",
                 "/data/ダム/堤体.pmxl"},
        NameCase{"ShiftJisNameInUtf8Folder", "/data/ダム/\x92\xe7\x91\xcc.pmxl",
                 "/data/ダム/堤体.pmxl"},
        NameCase{"Latin1", "/data/caf\xe9/m\xfc.pmxl", "/data/caf\\xE9/m\\xFC.pmxl"},
        NameCase{"LoneBytes", std::string("/x/\xff\xfe\x80.pmxl"), "/x/\\xFF\\xFE\\x80.pmxl"},
        NameCase{"Empty", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace kx::platform
