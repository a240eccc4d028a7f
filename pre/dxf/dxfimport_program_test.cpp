// The dxfimport program as scripts run it: its one line of counts, its exit status (0 imported,
// 1 nothing to import, 2 refused) and an OUTPUT written only when it says 0.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "library/errors/file_reason.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "pre/dxf/testing/dxf_drawings.h"

namespace kx::pre::dxf {
namespace {

using kx::testing_support::operator<<;
using kx::testing_support::TempDir;

using dxf::testing::drawing;

std::string slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ProgramRun
{
    int status = -1;
    std::string out;
    std::string err;
};

ProgramRun dxfimport(const TempDir &dir, const std::string &args)
{
    const std::string out = dir.file("stdout.txt"), err = dir.file("stderr.txt");
    const int raw = std::system(
        (std::string(KX_BIN_DIR "/dxfimport ") + args + " > " + out + " 2> " + err).c_str());
    ProgramRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

struct ProgramCase
{
    const char *name;
    std::string options;
    const char *file;
    int status;
    const char *out; // standard output; for a failure a part of standard error
};

class DxfImportProgram : public ::testing::TestWithParam<ProgramCase>
{
};

TEST_P(DxfImportProgram, ExitStatusOutputAndFile)
{
    const ProgramCase &c = GetParam();
    TempDir dir;
    const std::string output = dir.file("out.pmxl");
    const ProgramRun r = dxfimport(dir, c.options + " " + drawing(c.file) + " " + output);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 0) {
        EXPECT_EQ(r.out, c.out);
        model::ModelData s;
        const model::file::OpenResult opened = model::file::openModelFile(s, output);
        ASSERT_TRUE(opened.ok) << opened.message;
        EXPECT_GT(s.keyPointCount, 0);
    } else {
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.out), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(output));
    }
}

const ProgramCase kProgramCases[] = {
    {"AllLayers", "", "lines_r12", 0, "key points 4, segments 2, arcs 0, circles 0\n"},
    {"ByteOrderMarkFirst", "", "lines_bom_r12", 0, "key points 4, segments 2, arcs 0, circles 0\n"},
    {"ArcsAndCircles", "--layers all", "arcs_r2000", 0,
     "key points 14, segments 0, arcs 3, circles 2\n"},
    {"NamedLayers", "--layers Soil,wall", "layers_r2000", 0,
     "key points 6, segments 3, arcs 0, circles 0\n"},
    {"NoLayers", "--layers none", "lines_r12", 1, "読み込める図形がありません"},
    {"LayerWithoutEntities", "--layers Sheet", "layers_r12", 1, "読み込める図形がありません"},
    {"HostileFile", "", "self_insert", 2, "自分自身を挿入"},
    {"BinaryFile", "", "binary", 2, "バイナリ形式"},
    {"BeyondCapacity", "", "points_1401", 2, "容量を超える"},
    {"ZeroScale", "--dxf-scale 0", "lines_r12", 2, "--dxf-scale"},
    {"ScaleWithLetters", "--cad-scale 2x", "lines_r12", 2, "--cad-scale"},
    {"ReferenceWithoutY", "--ref 5", "lines_r12", 2, "--ref"},
    {"UnknownOption", "--layer A", "lines_r12", 2, "unknown option"},
    {"MissingFile", "", "no_such_drawing", 2, "開けません"},
};
INSTANTIATE_TEST_SUITE_P(Runs, DxfImportProgram, ::testing::ValuesIn(kProgramCases),
                         kx::testing_support::CaseName{});

TEST(DxfImportProgramFile, ScalesAndReferencePointReachTheSavedModel)
{
    TempDir dir;
    const std::string output = dir.file("out.pmxl");
    const ProgramRun r = dxfimport(dir, "--dxf-scale 4 --cad-scale 1 --ref 5,0 " +
                                            drawing("lines_r2000") + " " + output);
    ASSERT_EQ(r.status, 0) << r.err;
    model::ModelData s;
    const model::file::OpenResult opened = model::file::openModelFile(s, output);
    ASSERT_TRUE(opened.ok);
    ASSERT_EQ(s.keyPointCount, 4);
    EXPECT_EQ(s.KeyPointTable[1].point(), (model::FPoint{7.5f, 0.0f}));
    EXPECT_EQ(s.KeyPointTable[3].point(), (model::FPoint{5.75f, 0.75f}));
    // Opened, the new model shows the drawing as a usual window fits it.
    EXPECT_EQ(opened.view, model::file::windowlessView(s));
}

// The two-step excavation example: the import goes into its last step, the first comes along.
TEST(DxfImportProgramFile, IntoAModelKeepsItsStepsAndLeavesItsFileAlone)
{
    TempDir dir;
    ASSERT_EQ(
        std::system((std::string(KX_BIN_DIR "/make_examples ") + dir.file("examples")).c_str()), 0);
    const std::string model = dir.file("examples/excavation.pmxl");
    const std::string before = slurp(model);
    model::ModelData original;
    const model::file::OpenResult originalOpen = model::file::openModelFile(original, model);
    ASSERT_TRUE(originalOpen.ok);
    ASSERT_EQ(original.StepCount, 2);
    const std::string output = dir.file("out.pmxl");
    const ProgramRun r =
        dxfimport(dir, "--ref 100,0 --into " + model + " " + drawing("lines_r12") + " " + output);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(model), before);
    model::ModelData s;
    const model::file::OpenResult opened = model::file::openModelFile(s, output);
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(opened.view, originalOpen.view); // the view the model was saved with
    EXPECT_EQ(s.StepCount, 2);
    ASSERT_EQ(s.keyPointCount, original.keyPointCount + 4);
    ASSERT_EQ(s.segmentCount, original.segmentCount + 2);
    for (int i = 0; i < original.keyPointCount; ++i)
        EXPECT_EQ(s.KeyPointTable[i].point(), original.KeyPointTable[i].point()) << i;
    EXPECT_EQ(s.KeyPointTable[original.keyPointCount].point(), (model::FPoint{100.0f, 0.0f}));
    EXPECT_EQ(s.regionCount, original.regionCount);
    EXPECT_EQ(s.elementCount, original.elementCount);
    model::file::ReadOptions first;
    first.step = 1;
    model::ModelData step1, originalStep1;
    ASSERT_TRUE(model::file::openModelFile(step1, output, first).ok);
    ASSERT_TRUE(model::file::openModelFile(originalStep1, model, first).ok);
    EXPECT_EQ(step1.keyPointCount, originalStep1.keyPointCount);
}

TEST(DxfImportProgramFile, RefusedImportLeavesAnExistingOutputAsItWas)
{
    TempDir dir;
    const std::string output = dir.file("out.pmxl");
    std::ofstream(output, std::ios::binary) << "earlier bytes";
    const ProgramRun r = dxfimport(dir, drawing("huge_minsert") + " " + output);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(slurp(output), "earlier bytes");
}

// An output that is a folder, a FIFO or a device is refused at once with status 2, in the words
// every program uses for it: nothing waits on the FIFO and nothing is written.
TEST(DxfImportProgramFile, AnOutputThatIsNoFileIsRefusedWithWhatItIs)
{
    TempDir dir;
    const std::string folder = dir.file("folder"), fifo = dir.file("pipe.pmxl");
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string &output : {folder, fifo, std::string("/dev/null")}) {
        const ProgramRun r = dxfimport(dir, drawing("lines_r12") + " " + output);
        EXPECT_EQ(r.status, 2) << output;
        EXPECT_EQ(r.err, "dxfimport: " + notAFileMessage(output) + "\n");
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// Exit status of one run of dxfimport whose address space is limited to `bytes` (-1 when it
// ended by a signal, as a failed allocation ends it).
int statusWithin(std::uint64_t bytes, const std::vector<std::string> &args)
{
    std::vector<std::string> all{KX_BIN_DIR "/dxfimport"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        const struct rlimit limit = {bytes, bytes};
        ::setrlimit(RLIMIT_AS, &limit);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int raw = 0;
    if (pid < 0 || ::waitpid(pid, &raw, 0) != pid)
        return -2;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// One polyline of 64 MB in half its size of memory: refused once its vertices pass what a
// drawing may hold, streaming, instead of ending for want of memory while it is read whole.
TEST(DxfImportProgramMemory, AHugeSinglePolylineIsRefusedInHalfItsSizeOfMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
#endif
    TempDir dir;
    const std::string huge = dir.file("polyline.dxf");
    {
        std::ofstream out(huge, std::ios::binary);
        out << "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n8\nA\n66\n1\n";
        const std::string vertex = "0\nVERTEX\n8\nA\n10\n1.25\n20\n2.5\n42\n0.0\n";
        std::string block;
        for (int i = 0; i < 1024; ++i)
            block += vertex;
        for (std::size_t written = 0; written < (64u << 20); written += block.size())
            out << block;
        out << "0\nSEQEND\n0\nENDSEC\n0\nEOF\n";
    }
    constexpr std::uint64_t kLimit = 32u << 20;
    // The limit leaves room for the program itself: a small drawing imports within it.
    ASSERT_EQ(statusWithin(kLimit, {drawing("lines_r12"), dir.file("small.pmxl")}), 0);
    EXPECT_EQ(statusWithin(kLimit, {huge, dir.file("huge.pmxl")}), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("huge.pmxl")));
}

} // namespace
} // namespace kx::pre::dxf
