// Which file a name reaches, as the system resolves it: the file a replace renames over against
// the file an open reads (a tool refuses an output that is its input, by any name), and a path's
// folders read through their links with its last name kept (".." after a folder link climbs from
// where the link leads, not by the letters).
#include "platform/files/atomic_replace.h"

#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kx::platform {
namespace {

namespace fs = std::filesystem;
using kx::testing_support::operator<<;
using kx::testing_support::TempDir;
using kx::testing_support::writeBytes;

// real/m and real/sub; lnk -> real/sub, so "lnk/../m" is real/m while its letters say m, another
// file; real/hard is a second name of real/m, real/link a link to it and real/chain a link to
// that link; nowhere is a folder link to a folder that is not there.
struct Layout
{
    TempDir dir;
    const fs::path root = fs::canonical(dir.path());

    Layout()
    {
        fs::create_directories(root / "real" / "sub");
        writeBytes(file("real/m"), "model");
        writeBytes(file("m"), "another file");
        fs::create_directory_symlink("real/sub", root / "lnk");
        fs::create_hard_link(root / "real" / "m", root / "real" / "hard");
        fs::create_symlink("m", root / "real" / "link");
        fs::create_symlink("link", root / "real" / "chain");
        fs::create_directory_symlink("real/none", root / "nowhere");
    }
    std::string file(const std::string &name) const { return (root / name).string(); }
};

struct WriteCase
{
    const char *name;
    const char *output;
    const char *input;
    bool followLinks;
    bool writesOver;
};

const WriteCase kWrites[] = {
    {"SameName", "real/m", "real/m", true, true},
    {"AnotherFile", "m", "real/m", true, false},
    {"SecondNameOfTheFile", "real/hard", "real/m", true, true},
    {"LinkToTheInputFollowed", "real/link", "real/m", true, true},
    {"ChainOfLinksFollowed", "real/chain", "real/m", true, true},
    {"DotDotAfterAFolderLink", "lnk/../m", "real/m", true, true},
    {"DotDotNotReadByLetters", "lnk/../m", "m", true, false},
    {"InputReadThroughALink", "real/m", "real/link", true, true},
    // A write that replaces the name itself replaces a link there, not the file it names.
    {"LinkReplacedItself", "real/link", "real/m", false, false},
    {"SecondNameReplacedItself", "real/hard", "real/m", false, true},
    {"NameOfTheInputLinkReplacedItself", "real/m", "real/chain", false, true},
    {"NothingThereYet", "real/new", "real/m", true, false},
    {"NoInput", "real/m", "real/none", true, false},
};

class ReplaceWritesOver : public ::testing::TestWithParam<WriteCase>
{
};

TEST_P(ReplaceWritesOver, ComparesTheFileReplacedWithTheFileRead)
{
    const WriteCase &c = GetParam();
    const Layout at;
    ReplaceOptions options;
    options.followLinks = c.followLinks;
    EXPECT_EQ(replaceWritesOver(at.file(c.output), at.file(c.input), options), c.writesOver);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReplaceWritesOver, ::testing::ValuesIn(kWrites),
                         kx::testing_support::CaseName{});

struct FolderCase
{
    const char *name;
    const char *path;
    const char *reached; // under the layout's root
};

const FolderCase kFolders[] = {
    {"DotDotAfterAFolderLink", "lnk/../m", "real/m"},
    {"FolderLinkFollowed", "lnk/x.pmxl", "real/sub/x.pmxl"},
    {"LastNameKeptThoughALink", "real/link", "real/link"},
    {"PlainDotDot", "real/sub/../m", "real/m"},
    // The system's open fails there: no file beside is taken for it by the letters.
    {"MissingFolderNotFolded", "none/../m", "none/../m"},
    {"FolderLinkLeadingNowhereNotFolded", "nowhere/../m", "nowhere/../m"},
    {"MissingFolderBelowALink", "lnk/none/../x.pmxl", "real/sub/none/../x.pmxl"},
};

class RealFolderPath : public ::testing::TestWithParam<FolderCase>
{
};

TEST_P(RealFolderPath, ReadsTheFoldersAsTheSystemDoes)
{
    const Layout at;
    EXPECT_EQ(realFolderPath(at.file(GetParam().path)), at.file(GetParam().reached));
}

INSTANTIATE_TEST_SUITE_P(Cases, RealFolderPath, ::testing::ValuesIn(kFolders),
                         kx::testing_support::CaseName{});

TEST(RealFolderPathRelative, IsReadFromTheCurrentFolder)
{
    const Layout at;
    kx::testing_support::CurrentFolderScope here(at.root);
    EXPECT_EQ(realFolderPath("lnk/../m"), at.file("real/m"));
    EXPECT_EQ(realFolderPath("m"), at.file("m"));
}

} // namespace
} // namespace kx::platform
