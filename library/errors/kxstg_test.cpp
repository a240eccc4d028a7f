// kxstg tells why a path cannot be read as every other program does: the kind of thing that is
// there or the reason the open fails, with the path.

#include "library/errors/file_reason.h"

#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace kx {
namespace {
using kx::testing_support::operator<<;

std::string run(const std::string &cmd)
{
    std::string out;
    FILE *p = ::popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    ::pclose(p);
    return out;
}

struct UnreadableCase
{
    const char *name;
    std::string (*make)(const std::string &folder);
};

const UnreadableCase kCases[] = {
    {"Folder",
     [](const std::string &f) {
         std::filesystem::create_directory(f + "/folder.pmxl");
         return f + "/folder.pmxl";
     }},
    {"Fifo",
     [](const std::string &f) {
         ::mkfifo((f + "/fifo.pmxl").c_str(), 0600);
         return f + "/fifo.pmxl";
     }},
    {"LinkToADevice",
     [](const std::string &f) {
         std::filesystem::create_symlink("/dev/zero", f + "/zero.pmxl");
         return f + "/zero.pmxl";
     }},
    {"DanglingLink",
     [](const std::string &f) {
         std::filesystem::create_symlink(f + "/gone.pmxl", f + "/dangling.pmxl");
         return f + "/dangling.pmxl";
     }},
    {"Missing", [](const std::string &f) { return f + "/none.pmxl"; }},
};

class KxstgUnreadable : public ::testing::TestWithParam<UnreadableCase>
{
};

TEST_P(KxstgUnreadable, NamesThePathAndItsReasonForListAndExtract)
{
    testing_support::TempDir dir;
    const std::string path = GetParam().make(dir.path().string());
    const std::string expected = "kxstg: " + cannotReadMessage(path) + "\n1\n";
    for (const std::string &verb : {"ls '" + path + "'", "cat '" + path + "' Quiva.DAT"}) {
        // The limit only keeps a FIFO that is waited on from hanging the test.
        const std::string out =
            run("timeout 20 " KX_BIN_DIR "/kxstg " + verb + " 2>&1 </dev/null; echo $?");
        EXPECT_EQ(out, expected) << verb;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, KxstgUnreadable, ::testing::ValuesIn(kCases),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx
