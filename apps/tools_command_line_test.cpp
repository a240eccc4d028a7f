// Every command-line tool as a person types at it: --help and -h give the usage on standard
// output and status 0, an argument that starts with "-" and is none of the tool's options is
// refused with the usage on standard error and status 2, and nothing is written in either case;
// a path that starts with "-" is written only after "--".

#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kx::testing_support::operator<<;
using kx::testing_support::folderListing;
using kx::testing_support::readBytes;
using kx::testing_support::TempDir;

struct ToolRun
{
    int status = -1;
    std::string out;
    std::string err;
};

// `tool` with `args` (shell words) run in the folder `work`; its output kept in `capture`.
ToolRun runTool(const std::string &tool, const std::string &args, const TempDir &work,
                const TempDir &capture)
{
    const std::string out = capture.file("stdout"), err = capture.file("stderr");
    const std::string command = "cd '" + work.path().string() + "' && " KX_BIN_DIR "/" + tool +
                                " " + args + " >'" + out + "' 2>'" + err + "' </dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readBytes(out), readBytes(err)};
}

struct Tool
{
    const char *name;
    // The tool's operands with the path it would write (or read, for the tools that only read)
    // replaced by WRITTEN.
    const char *operands;
};

const Tool kTools[] = {
    {"make_examples", "WRITTEN"},
    {"excavation_geometry", "WRITTEN"},
    {"pmxldump", "WRITTEN"},
    {"postdump", "WRITTEN 1"},
    {"rstdump", "--full WRITTEN"},
    {"kxstg", "ls WRITTEN"},
    {"meshexport", "model.pmxl WRITTEN --form 2"},
    {"dxfimport", "--layers all drawing.dxf WRITTEN"},
    {"kxshell-thumb", "-s 64 model.pmxl WRITTEN"},
};

class ToolCommandLine : public ::testing::TestWithParam<Tool>
{
protected:
    std::string operandsWith(const std::string &path) const
    {
        std::string s = GetParam().operands;
        return s.replace(s.find("WRITTEN"), 7, path);
    }
    TempDir work, capture;
};

TEST_P(ToolCommandLine, HelpGivesTheUsageOnStandardOutput)
{
    for (const std::string &asked :
         std::vector<std::string>{"--help", "-h", operandsWith("x") + " --help"}) {
        const ToolRun r = runTool(GetParam().name, asked, work, capture);
        EXPECT_EQ(r.status, 0) << asked;
        EXPECT_EQ(r.out.rfind(std::string("usage: ") + GetParam().name + " ", 0), 0u)
            << asked << ": " << r.out;
        EXPECT_EQ(r.err, "") << asked;
        EXPECT_TRUE(folderListing(work.path()).empty()) << asked;
    }
}

TEST_P(ToolCommandLine, UnknownOptionIsRefusedAndNothingWritten)
{
    for (const std::string path : {"-written", "--written", "-"}) {
        const ToolRun r = runTool(GetParam().name, operandsWith(path), work, capture);
        EXPECT_EQ(r.status, 2) << path;
        EXPECT_EQ(r.out, "") << path;
        EXPECT_NE(r.err.find("unknown option " + path), std::string::npos) << path << ": " << r.err;
        EXPECT_NE(r.err.find(std::string("usage: ") + GetParam().name + " "), std::string::npos)
            << path << ": " << r.err;
        EXPECT_TRUE(folderListing(work.path()).empty()) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolCommandLine, ::testing::ValuesIn(kTools),
                         kx::testing_support::CaseName{});

// The writing tools take a path that starts with "-" after "--".
TEST(ToolCommandLineEnd, PathAfterDoubleDashIsWritten)
{
    TempDir work, capture;
    EXPECT_EQ(runTool("make_examples", "-- -examples", work, capture).status, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(work.path() / "-examples" / "excavation.pmxl"));
    EXPECT_EQ(runTool("excavation_geometry", "-- -ground.pmxl", work, capture).status, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(work.path() / "-ground.pmxl"));
}

} // namespace
