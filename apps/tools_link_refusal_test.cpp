// Every tool that writes a model or an export through links refuses a name it cannot follow as
// the system would: a link loop (or a longer chain than the system follows) and another user's
// link in a shared folder are told by that reason alone, with no other failure before or after
// it, and no link and no file they lead to is changed.

#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using kx::testing_support::operator<<;
using kx::testing_support::folderListing;
using kx::testing_support::readBytes;
using kx::testing_support::TempDir;
using kx::testing_support::writeBytes;
namespace fs = std::filesystem;

constexpr const char *kLoopReason = "シンボリックリンクが循環しているか、多すぎます。";
constexpr const char *kOthersLinkReason =
    "同じ名前で他のユーザーのファイルかリンクがあり、それには書き込みません。";
// What the refusals said before: a read failure, a permission, the step left unwritten.
constexpr const char *kWrongReasons[] = {
    "読み込みエラー",
    "権限がありません",
    "許可がない",
    "アクセスが拒否されました",
    "ステップ 2 は書き込めません",
};

constexpr const char *kDrawing = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n11\n"
                                 "10.0\n21\n0.0\n0\nENDSEC\n0\nEOF\n";

// `prefix` runs the tool under another command (as another user).
int runTool(const TempDir &work, const std::string &command, std::string &err,
            const std::string &prefix = {})
{
    const std::string errFile = (work.path() / "stderr").string();
    const std::string line = "cd '" + work.path().string() + "' && " + prefix + KX_BIN_DIR "/" +
                             command + " >/dev/null 2>'" + errFile + "' </dev/null";
    const int raw = std::system(line.c_str());
    err = readBytes(errFile);
    fs::remove(errFile);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

struct Writer
{
    const char *name;
    const char *command; // OUT: the name written
    const char *out;     // where OUT lies, below the work folder
};

const Writer kWriters[] = {
    {"meshexport", "meshexport model.pmxl OUT", "out.txt"},
    {"dxfimport", "dxfimport drawing.dxf OUT", "out.pmxl"},
    {"dxfimportInto", "dxfimport --into model.pmxl drawing.dxf OUT", "out.pmxl"},
    {"excavation_geometry", "excavation_geometry OUT", "out.pmxl"},
    // The folder is given; the refused name is the last model it writes.
    {"make_examples", "make_examples d1", "excavation.pmxl"},
};

enum class Trap { Loop, OthersLink };

struct LinkCase
{
    Writer writer;
    Trap trap;
};

std::ostream &operator<<(std::ostream &o, const LinkCase &c)
{
    return o << c.writer.name << (c.trap == Trap::Loop ? "ThroughALoop" : "ThroughOthersLink");
}

class ToolThroughLink : public ::testing::TestWithParam<LinkCase>
{
};

TEST_P(ToolThroughLink, RefusesWithTheOneReasonAndChangesNothing)
{
    const LinkCase &c = GetParam();
    constexpr uid_t other = 60111;
    if (c.trap == Trap::OthersLink && ::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a link to another user";
    TempDir work;
    std::string err;
    ASSERT_EQ(runTool(work, "make_examples examples", err), 0) << err;
    fs::copy_file(work.path() / "examples" / "excavation.pmxl", work.path() / "model.pmxl");
    writeBytes((work.path() / "drawing.dxf").string(), kDrawing);
    writeBytes((work.path() / "victim.pmxl").string(), "victim");
    for (const char *d : {"d1", "d2", "d3"})
        fs::create_directory(work.path() / d);
    const fs::path name = work.path() / "d1" / c.writer.out;
    if (c.trap == Trap::Loop) {
        // d1/OUT → d2/b → d3/c → d1/OUT
        fs::create_symlink("../d2/b", name);
        fs::create_symlink("../d3/c", work.path() / "d2" / "b");
        fs::create_symlink(std::string("../d1/") + c.writer.out, work.path() / "d3" / "c");
    } else {
        ASSERT_EQ(::chmod((work.path() / "d1").c_str(), 01777), 0);
        fs::create_symlink(work.path() / "victim.pmxl", name);
        ASSERT_EQ(::lchown(name.c_str(), other, other), 0);
    }
    const auto before = folderListing(work.path() / "d1");

    std::string command = c.writer.command;
    if (const std::size_t at = command.find("OUT"); at != std::string::npos)
        command.replace(at, 3, std::string("d1/") + c.writer.out);
    EXPECT_NE(runTool(work, command, err), 0);

    EXPECT_NE(err.find(c.trap == Trap::Loop ? kLoopReason : kOthersLinkReason), std::string::npos)
        << err;
    for (const char *wrong : kWrongReasons) {
        EXPECT_EQ(err.find(wrong), std::string::npos) << wrong << " in\n" << err;
    }
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(name)));
    EXPECT_EQ(readBytes((work.path() / "victim.pmxl").string()), "victim");
    if (c.trap == Trap::Loop) {
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(work.path() / "d2" / "b")));
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(work.path() / "d3" / "c")));
        EXPECT_EQ(folderListing(work.path() / "d2").size(), 1u);
        EXPECT_EQ(folderListing(work.path() / "d3").size(), 1u);
    }
    // make_examples writes its other models beside the refused one; nothing else is left.
    auto after = folderListing(work.path() / "d1");
    std::erase_if(after, [](const std::string &n) { return n.starts_with("square"); });
    EXPECT_EQ(after, before);
}

std::vector<LinkCase> allCases()
{
    std::vector<LinkCase> cases;
    for (const Writer &w : kWriters)
        for (Trap t : {Trap::Loop, Trap::OthersLink})
            cases.push_back({w, t});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Writers, ToolThroughLink, ::testing::ValuesIn(allCases()),
                         kx::testing_support::CaseName{});

// Run as a user who is not root (root may replace any name): another user's file or link at the
// name in a shared folder refuses the rename, and the refusal says so, whichever tool wrote.
struct HeldName
{
    const char *name;
    const char *command; // OUT: the name written
    bool link;           // their link to the victim's file, else their own file
    mode_t mode;         // of their file
};

const HeldName kHeldNames[] = {
    {"ThumbnailerAtTheirLink", "kxshell-thumb model.pmxl OUT", true, 0},
    {"DxfimportAtTheirFileWritableByAll", "dxfimport drawing.dxf OUT", false, 0666},
    {"MeshexportAtTheirReadOnlyFile", "meshexport model.pmxl OUT", false, 0644},
};

class ToolAtAnotherUsersName : public ::testing::TestWithParam<HeldName>
{
};

TEST_P(ToolAtAnotherUsersName, SaysAnotherUserHoldsTheName)
{
    const HeldName &c = GetParam();
    constexpr uid_t other = 60111;
    constexpr uid_t writer = 60112;
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can act as two other users";
    TempDir work;
    ASSERT_EQ(::chmod(work.path().c_str(), 0777), 0);
    std::string err;
    ASSERT_EQ(runTool(work, "make_examples examples", err), 0) << err;
    fs::copy_file(work.path() / "examples" / "excavation.pmxl", work.path() / "model.pmxl");
    writeBytes((work.path() / "drawing.dxf").string(), kDrawing);
    writeBytes((work.path() / "victim.pmxl").string(), "victim");
    for (const char *f : {"model.pmxl", "drawing.dxf", "victim.pmxl"})
        ASSERT_EQ(::chown((work.path() / f).c_str(), writer, writer), 0);
    const fs::path shared = work.path() / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path name = shared / "out";
    if (c.link) {
        fs::create_symlink(work.path() / "victim.pmxl", name);
        ASSERT_EQ(::lchown(name.c_str(), other, other), 0);
    } else {
        writeBytes(name.string(), "theirs");
        ASSERT_EQ(::chown(name.c_str(), other, other), 0);
        ASSERT_EQ(::chmod(name.c_str(), c.mode), 0);
    }

    std::string command = c.command;
    command.replace(command.find("OUT"), 3, "shared/out");
    const std::string asWriter = "setpriv --reuid=" + std::to_string(writer) +
                                 " --regid=" + std::to_string(writer) + " --clear-groups -- ";
    EXPECT_NE(runTool(work, command, err, asWriter), 0);

    EXPECT_NE(err.find(kOthersLinkReason), std::string::npos) << err;
    for (const char *wrong : kWrongReasons) {
        EXPECT_EQ(err.find(wrong), std::string::npos) << wrong << " in\n" << err;
    }
    EXPECT_EQ(readBytes((work.path() / "victim.pmxl").string()), "victim");
    if (!c.link) {
        EXPECT_EQ(readBytes(name.string()), "theirs");
    }
    EXPECT_EQ(folderListing(shared).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Writers, ToolAtAnotherUsersName, ::testing::ValuesIn(kHeldNames),
                         kx::testing_support::CaseName{});

// make_examples' folder is the last name the user gave: another user's link there to the user's
// own folder is refused as an output name's link is, naming that link, and a folder that cannot
// be made stops the tool with its one reason; no model is written or changed.
enum class AtTheFolder { OthersLinkToMyFolder, OthersFolder, FileAtTheName, FileOnTheWay };

struct FolderCase
{
    const char *name;
    AtTheFolder at;
    const char *operand;
    const char *reason;
};

class FolderOperand : public ::testing::TestWithParam<FolderCase>
{
};

TEST_P(FolderOperand, IsRefusedOnceNamingItAndNoModelChanges)
{
    const FolderCase &c = GetParam();
    if (c.at != AtTheFolder::FileAtTheName && c.at != AtTheFolder::FileOnTheWay && ::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can act as another user";
    TempDir work;
    std::string err;
    ASSERT_EQ(runTool(work, "make_examples mine", err), 0) << err;
    writeBytes((work.path() / "notes").string(), "notes");
    fs::create_directory(work.path() / "shared");
    ASSERT_EQ(::chmod((work.path() / "shared").c_str(), 01777), 0);
    if (c.at == AtTheFolder::OthersLinkToMyFolder) {
        const fs::path link = work.path() / "shared" / "examples";
        fs::create_directory_symlink(work.path() / "mine", link);
        ASSERT_EQ(::lchown(link.c_str(), 60114, 60114), 0);
    }
    // A folder of another user's that everyone may write, which that user may swap for a link
    // to the first user's folder while the models are written: the first user is 60115.
    std::string asFirstUser;
    if (c.at == AtTheFolder::OthersFolder) {
        const fs::path theirs = work.path() / "shared" / "examples";
        fs::create_directory(theirs);
        ASSERT_EQ(::chown(theirs.c_str(), 60114, 60114), 0);
        ASSERT_EQ(::chmod(theirs.c_str(), 0777), 0);
        ASSERT_EQ(::chmod(work.path().c_str(), 0777), 0);
        asFirstUser = "setpriv --reuid=60115 --regid=60115 --clear-groups -- ";
    }
    const auto models = folderListing(work.path() / "mine");
    // A model written again has the same bytes: its inode or change time tells the write.
    std::vector<std::string> bytes;
    std::vector<struct stat> looks;
    for (const std::string &m : models) {
        bytes.push_back(readBytes((work.path() / "mine" / m).string()));
        struct stat st
        {
        };
        ASSERT_EQ(::stat((work.path() / "mine" / m).c_str(), &st), 0);
        looks.push_back(st);
    }
    const auto top = folderListing(work.path());

    EXPECT_EQ(runTool(work, std::string("make_examples ") + c.operand, err, asFirstUser), 1);

    const std::string said = std::string(c.reason) + "\n対象: " + c.operand;
    EXPECT_NE(err.find(said), std::string::npos) << err;
    EXPECT_EQ(err.find(c.reason), err.rfind(c.reason)) << "said once:\n" << err;
    for (const char *wrong : kWrongReasons) {
        EXPECT_EQ(err.find(wrong), std::string::npos) << wrong << " in\n" << err;
    }
    EXPECT_EQ(folderListing(work.path() / "mine"), models);
    for (std::size_t i = 0; i < models.size(); ++i) {
        EXPECT_EQ(readBytes((work.path() / "mine" / models[i]).string()), bytes[i]) << models[i];
        struct stat st
        {
        };
        EXPECT_EQ(::stat((work.path() / "mine" / models[i]).c_str(), &st), 0);
        EXPECT_EQ(st.st_ino, looks[i].st_ino) << models[i] << " was replaced";
        EXPECT_TRUE(st.st_ctim.tv_sec == looks[i].st_ctim.tv_sec &&
                    st.st_ctim.tv_nsec == looks[i].st_ctim.tv_nsec)
            << models[i] << " was written";
    }
    EXPECT_EQ(readBytes((work.path() / "notes").string()), "notes");
    EXPECT_EQ(folderListing(work.path()), top);
    if (c.at == AtTheFolder::OthersFolder) {
        EXPECT_EQ(folderListing(work.path() / "shared" / "examples").size(), 0u);
    }
}

const FolderCase kFolders[] = {
    {"OthersLinkToMyFolder", AtTheFolder::OthersLinkToMyFolder, "shared/examples",
     kOthersLinkReason},
    // A closing slash or "." makes the system follow the same link.
    {"OthersLinkWithClosingSlashes", AtTheFolder::OthersLinkToMyFolder, "shared/examples//",
     kOthersLinkReason},
    {"OthersLinkWithClosingDot", AtTheFolder::OthersLinkToMyFolder, "shared/examples/./",
     kOthersLinkReason},
    {"OthersFolder", AtTheFolder::OthersFolder, "shared/examples", kOthersLinkReason},
    {"FileAtTheName", AtTheFolder::FileAtTheName, "notes", "同じ名前のファイルが既に存在します。"},
    {"FileOnTheWay", AtTheFolder::FileOnTheWay, "notes/examples",
     "パスの途中にフォルダではなくファイルがあります。"},
};

INSTANTIATE_TEST_SUITE_P(MakeExamples, FolderOperand, ::testing::ValuesIn(kFolders),
                         kx::testing_support::CaseName{});

} // namespace
