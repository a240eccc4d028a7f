// Every command-line tool as a person types at it: --help and -h give the usage on standard
// output and status 0, an argument that starts with "-" and is none of the tool's options is
// refused with the usage on standard error and status 2, and nothing is written in either case;
// a path that starts with "-" is written only after "--". An empty argument, a value that is no
// number of its range and an output that is the tool's own input (by any name) are refused with
// the reason and status 2, nothing written.

#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using kx::testing_support::operator<<;
using kx::testing_support::folderListing;
using kx::testing_support::readBytes;
using kx::testing_support::TempDir;
using kx::testing_support::writeBytes;

namespace fs = std::filesystem;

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

// What a folder holds: each name with its bytes, or the target of a link.
std::map<std::string, std::string> folderState(const fs::path &dir)
{
    std::map<std::string, std::string> state;
    for (const auto &e : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(e.path(), dir).string();
        if (e.is_symlink())
            state[name] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_regular_file())
            state[name] = readBytes(e.path().string());
        else
            state[name] = "folder";
    }
    return state;
}

// A drawing of one line, as the smallest file dxfimport imports.
constexpr const char *kLineDxf = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n11\n"
                                 "10.0\n21\n0.0\n0\nENDSEC\n0\nEOF\n";

// The files the tools are given: the two-step example model m.pmxl, a second name of it
// (hard.pmxl), a link to it (link.pmxl), a link to that (chain.pmxl), a folder link lnk to sub
// (so "lnk/../m.pmxl" is m.pmxl), a drawing s.dxf with a link to it, and the folder out/.
class ToolFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const TempDir examples;
        ASSERT_EQ(runTool("make_examples", "ex", examples, capture).status, 0);
        fs::copy_file(examples.path() / "ex" / "excavation.pmxl", work.path() / "m.pmxl");
        fs::create_hard_link(work.path() / "m.pmxl", work.path() / "hard.pmxl");
        fs::create_symlink("m.pmxl", work.path() / "link.pmxl");
        fs::create_symlink("link.pmxl", work.path() / "chain.pmxl");
        fs::create_directories(work.path() / "sub");
        fs::create_directory_symlink("sub", work.path() / "lnk");
        writeBytes(work.file("s.dxf"), kLineDxf);
        fs::create_symlink("s.dxf", work.path() / "s-link.dxf");
        fs::create_directories(work.path() / "out");
    }
    // Runs `args` in the folder and checks that it was refused with `said` and nothing changed.
    void expectRefused(const std::string &tool, const std::string &args, const std::string &said)
    {
        const auto before = folderState(work.path());
        const ToolRun r = runTool(tool, args, work, capture);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
        EXPECT_EQ(folderState(work.path()), before);
    }
    TempDir work, capture;
};

struct Refusal
{
    const char *name;
    const char *tool;
    const char *args;
    const char *said; // a part of standard error
};

class RefusedArguments : public ToolFiles, public ::testing::WithParamInterface<Refusal>
{
};

TEST_P(RefusedArguments, SaysWhyAndWritesNothing)
{
    expectRefused(GetParam().tool, GetParam().args, GetParam().said);
}

const Refusal kArguments[] = {
    {"StepLetters", "meshexport", "m.pmxl out/e.txt --step abc", "--step must be"},
    {"StepEmpty", "meshexport", "m.pmxl out/e.txt --step ''", "--step needs a value"},
    {"StepZero", "meshexport", "m.pmxl out/e.txt --step 0", "--step must be"},
    {"StepBeyondTheModel", "meshexport", "m.pmxl out/e.txt --step 3", "the model has 2 steps"},
    {"StepBeyondInt", "meshexport", "m.pmxl out/e.txt --step 4294967298", "--step must be"},
    {"FormExponent", "meshexport", "m.pmxl out/e.txt --form 1e3", "--form must be"},
    {"FormOutOfRange", "meshexport", "m.pmxl out/e.txt --form 4", "--form must be"},
    {"PerLineLetters", "meshexport", "m.pmxl out/e.txt --per-line 1,2,x,4,5", "usage:"},
    {"EmptyOutput", "meshexport", "m.pmxl ''", "an empty argument"},
    {"IntoEmpty", "dxfimport", "--into '' s.dxf out/m.pmxl", "--into needs a value"},
    {"LayersEmpty", "dxfimport", "--layers '' s.dxf out/m.pmxl", "--layers needs a value"},
    {"EmptyFolder", "make_examples", "''", "an empty argument"},
    {"EmptyModel", "excavation_geometry", "''", "an empty argument"},
    {"EmptyMeshFile", "rstdump", "m.pmxl ''", "an empty argument"},
    {"StepWrappingToOne", "postdump", "m.pmxl 4294967297", "the step must be"},
    {"EmptySize", "kxshell-thumb", "-s '' m.pmxl out/t.png", "-s needs a value"},
};

INSTANTIATE_TEST_SUITE_P(Tools, RefusedArguments, ::testing::ValuesIn(kArguments),
                         kx::testing_support::CaseName{});

// The refusal says the table's words with the output, and the English account naming the input
// on the next line, as the tools' other refusals carry the readers' account.
struct SameFile
{
    const char *name;
    const char *tool;
    const char *args;
    const char *output;
    const char *input; // as the account names it: "model file m.pmxl"
};

class OutputIsTheInput : public ToolFiles, public ::testing::WithParamInterface<SameFile>
{
};

TEST_P(OutputIsTheInput, IsRefusedInTheTablesWordsAndTheInputKept)
{
    const SameFile &c = GetParam();
    expectRefused(c.tool, c.args,
                  std::string(c.tool) +
                      ": 出力先は読み込むファイルそのもの (同じファイルの別の名前かリンク) です。"
                      "何も書き込みません。\n対象: " +
                      c.output + "\nthe output is the " + c.input + " itself\n");
}

const SameFile kSameFile[] = {
    {"ExportOverTheModel", "meshexport", "m.pmxl m.pmxl", "m.pmxl", "model file m.pmxl"},
    {"ExportOverASecondName", "meshexport", "m.pmxl hard.pmxl", "hard.pmxl", "model file m.pmxl"},
    {"ExportThroughALink", "meshexport", "m.pmxl chain.pmxl", "chain.pmxl", "model file m.pmxl"},
    {"ExportOverDotDotAfterALink", "meshexport", "m.pmxl lnk/../m.pmxl", "lnk/../m.pmxl",
     "model file m.pmxl"},
    {"ExportOverTheModelReadByALink", "meshexport", "link.pmxl m.pmxl", "m.pmxl",
     "model file link.pmxl"},
    {"ThumbnailOverTheModel", "kxshell-thumb", "m.pmxl m.pmxl", "m.pmxl", "model file m.pmxl"},
    {"ThumbnailOverASecondName", "kxshell-thumb", "-s 32 m.pmxl hard.pmxl", "hard.pmxl",
     "model file m.pmxl"},
    {"ThumbnailOverTheModelReadByALink", "kxshell-thumb", "chain.pmxl m.pmxl", "m.pmxl",
     "model file chain.pmxl"},
    {"ImportOverTheDrawing", "dxfimport", "s.dxf s.dxf", "s.dxf", "drawing s.dxf"},
    {"ImportThroughALinkToTheDrawing", "dxfimport", "s.dxf s-link.dxf", "s-link.dxf",
     "drawing s.dxf"},
    {"ImportIntoAModelOverTheDrawing", "dxfimport", "--into m.pmxl s.dxf s.dxf", "s.dxf",
     "drawing s.dxf"},
};

INSTANTIATE_TEST_SUITE_P(Tools, OutputIsTheInput, ::testing::ValuesIn(kSameFile),
                         kx::testing_support::CaseName{});

// "meshexport m.pmxl /dev/stdout | cat": the pipe behind the descriptor is no file to replace,
// and the refusal says so, not that a folder named by the link's text "pipe:[N]" is missing.
TEST_F(ToolFiles, AnOutputThatIsAPipeIsNoFileToReplace)
{
    const std::string err = capture.file("stderr"), status = capture.file("status");
    const std::string line = "cd '" + work.path().string() +
                             "' && { " KX_BIN_DIR "/meshexport m.pmxl /dev/stdout 2>'" + err +
                             "'; echo $? >'" + status + "'; } | cat >/dev/null";
    ASSERT_EQ(std::system(line.c_str()), 0);
    EXPECT_EQ(readBytes(status), "1\n");
    EXPECT_NE(readBytes(err).find("同じ名前で、ファイルではないもの (名前付きパイプやデバイス) "
                                  "があります。"),
              std::string::npos)
        << readBytes(err);
    EXPECT_EQ(readBytes(err).find("フォルダがありません"), std::string::npos) << readBytes(err);
}

// What names the input only on the way stays allowed: a model saved in place after an import
// into it, and a thumbnail at a link to the model, which replaces the link and leaves the model.
TEST_F(ToolFiles, ModelSavedInPlaceAndLinkReplacedStayAllowed)
{
    const std::string model = readBytes(work.file("m.pmxl"));
    const ToolRun thumb = runTool("kxshell-thumb", "m.pmxl link.pmxl", work, capture);
    EXPECT_EQ(thumb.status, 0) << thumb.err;
    EXPECT_FALSE(fs::is_symlink(work.path() / "link.pmxl"));
    EXPECT_EQ(readBytes(work.file("m.pmxl")), model);

    const ToolRun import = runTool("dxfimport", "--into m.pmxl s.dxf m.pmxl", work, capture);
    EXPECT_EQ(import.status, 0) << import.err;
    EXPECT_NE(readBytes(work.file("m.pmxl")), model);
}

} // namespace
