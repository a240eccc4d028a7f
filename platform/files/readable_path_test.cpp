// Guards: a path chosen or typed in the form the programs show finds the file whose name is not
// UTF-8, and a path that names something as it stands is never read differently.
#include "platform/files/readable_path.h"

#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"

#include <fstream>

namespace kx::platform {
namespace {

using kx::testing_support::operator<<;

const std::string kDam = "\x83\x5f\x83\x80";       // "ダム" in Shift_JIS
const std::string kBody = "\x92\xe7\x91\xcc.pmxl"; // "堤体.pmxl" in Shift_JIS

struct ReadableCase
{
    const char *name;
    std::string typed;    // below the folder
    std::string proposal; // below the folder; empty for none
    std::string disk;     // below the folder
};

class DiskPathTest : public ::testing::TestWithParam<ReadableCase>
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directory(tmp.path() / kDam);
        touch(kDam + "/" + kBody);
        touch("ダム.txt");
        touch("caf\xe9.pmxl");
        touch("\x87\x90.pmxl"); // a CP932 character in the form read as raw bytes
        touch("\\xC0\\xFE");    // four ASCII characters beside the two bytes they spell
        touch("\xC0\xFE");
    }
    void touch(const std::string &below) { std::ofstream(tmp.path() / below) << "x"; }
    std::string full(const std::string &below) const
    {
        return below.empty() ? std::string() : tmp.path().string() + "/" + below;
    }

    kx::testing_support::TempDir tmp;
};

TEST_P(DiskPathTest, FindsTheBytesOfWhatWasTyped)
{
    const ReadableCase &c = GetParam();
    EXPECT_EQ(diskPathOf(full(c.typed), full(c.proposal)), full(c.disk));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, DiskPathTest,
    ::testing::Values(
        ReadableCase{"Utf8NameAsItStands", "ダム.txt", "", "ダム.txt"},
        ReadableCase{"ShiftJisFolderAndName", "ダム/堤体.pmxl", "", kDam + "/" + kBody},
        ReadableCase{"ShiftJisFolderNewName", "ダム/新.pmxl", "", kDam + "/新.pmxl"},
        ReadableCase{"BytesKeptInTheText",
                     "\xf4\x8f\xbe\x83_\xf4\x8f\xbe\x83\xf4\x8f\xbe\x80/"
                     "堤体.pmxl",
                     "", kDam + "/" + kBody},
        ReadableCase{"EscapedLatin1", "caf\\xE9.pmxl", "", "caf\xe9.pmxl"},
        ReadableCase{"NothingReadsSo", "ダム/無い/堤体.pmxl", "", kDam + "/無い/堤体.pmxl"},
        ReadableCase{"EscapedRawBytes", "\\x87\\x90.pmxl", "", "\x87\x90.pmxl"},
        ReadableCase{"LoneByteKeptInTheText", "\xf4\x8f\xbf\xbf", "", "\xff"},
        ReadableCase{"ShiftJisAsShown", "ダム\\(CP932)/堤体.pmxl\\(CP932)", "", kDam + "/" + kBody},
        ReadableCase{"BackslashesAsShown", "\\\\xC0\\\\xFE", "", "\\xC0\\xFE"},
        ReadableCase{"BytesAsShown", "\\xC0\\xFE", "", "\xC0\xFE"},
        ReadableCase{"ProposalKeepsItsBytes", "ダム\\(CP932)/堤体.pdf\\(CP932)",
                     kDam + "/\x92\xe7\x91\xcc.pdf", kDam + "/\x92\xe7\x91\xcc.pdf"},
        ReadableCase{"ProposalChanged", "ダム/別.pdf", kDam + "/\x92\xe7\x91\xcc.pdf",
                     kDam + "/別.pdf"}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx::platform
