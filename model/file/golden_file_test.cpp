// Written elements equal the hand-worked bytes, read back equal and are listed by outside readers.

#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/file/testing/model_file_testing.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include "platform/testing/outside_tools.h"

#include <array>
#include <cstdio>
#include <memory>

namespace kx::model::file {
namespace {
using kx::testing_support::operator<<;
using namespace testing;

struct GoldenCase
{
    const char *name; // the fixture file
    bool withMesh;
};

class GoldenFile : public ::testing::TestWithParam<GoldenCase>
{
};

// Compares in both directions: the first loop finds missing or differing elements, the second
// finds extra ones that the fixture does not hold.
TEST_P(GoldenFile, EveryElementMatchesTheHandWorkedBytes)
{
    TempDir dir;
    model::ModelData st;
    buildSquareModel(st, GetParam().withMesh);
    const std::string path = dir.file("square.pmxl");
    writeOrFail(st, path, true);
    const auto expected = readFixture(GetParam().name);
    const auto written = readAllElements(path);
    for (const auto &[name, bytes] : expected) {
        auto it = written.find(name);
        // Must be an ASSERT, because the next line dereferences the iterator.
        ASSERT_NE(it, written.end()) << name << " not written";
        EXPECT_EQ(firstDifference(bytes, it->second), "") << name;
    }
    for (const auto &[name, bytes] : written) {
        // Names ending in a slash are exempt and need no fixture entry.
        if (name.back() != '/') {
            EXPECT_TRUE(expected.count(name)) << name << " written but not expected";
        }
    }
}

TEST_P(GoldenFile, ReadBackGivesTheSameModelAndTheSameBytes)
{
    TempDir dir;
    model::ModelData st;
    buildSquareModel(st, GetParam().withMesh);
    const std::string first = dir.file("first.pmxl");
    writeOrFail(st, first, true);

    model::ModelData back;
    OpenResult r = openModelFile(back, first);
    ASSERT_TRUE(r.ok) << r.message;
    expectSameModel(st, back);
    EXPECT_EQ(r.view, exampleView());
    EXPECT_EQ(back.Doc.hasFile, 1);
    EXPECT_EQ(back.Doc.modified, 0);

    // buildSquareModel() left this flag at 1 for the first write, so the second write starts from
    // the same state.
    back.Doc.modified = 1;
    const std::string second = dir.file("second.pmxl");
    writeOrFail(back, second, true);
    const auto a = readAllElements(first), b = readAllElements(second);
    // Equal counts, together with every name of the first file being found in the second, mean
    // that both hold the same set of names.
    ASSERT_EQ(a.size(), b.size());
    for (const auto &[name, bytes] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        EXPECT_EQ(firstDifference(bytes, b.at(name)), "") << name;
    }
}

// Collects the command's standard output until its end. Lines longer than the buffer arrive in
// pieces and are joined again; a failed popen gives an empty string, and the unique_ptr closes the
// pipe on return.
std::string run(const std::string &command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE *)> p(popen(command.c_str(), "r"), pclose);
    if (!p)
        return out;
    std::array<char, 512> buf;
    while (fgets(buf.data(), int(buf.size()), p.get()))
        out += buf.data();
    return out;
}

TEST_P(GoldenFile, IndependentReadersListEveryElementWithItsSize)
{
    TempDir dir;
    model::ModelData st;
    buildSquareModel(st, GetParam().withMesh);
    const std::string path = dir.file("square.pmxl");
    writeOrFail(st, path, true);
    const auto expected = readFixture(GetParam().name);

    // Prints one line per stream: its path joined with slashes, its size and its content in hex.
    // Standard error is merged in so that the check below can see Python's "No module named"
    // message.
    const std::string py =
        run("/usr/bin/python3 -c \"import olefile,sys\n"
            "o=olefile.OleFileIO(sys.argv[1])\n"
            "for e in o.listdir(streams=True,storages=False):\n"
            "  n='/'.join(e); print(n, o.get_size(n), o.openstream(n).read().hex())\" " +
            path + " 2>&1");
    const std::string gsf = run("gsf list " + path + " 2>&1");
    KX_REQUIRE_OUTSIDE_TOOL(py.find("No module named") == std::string::npos && !gsf.empty(),
                            "olefile or gsf");
    for (const auto &[name, bytes] : expected) {
        std::string hex;
        for (auto c : bytes) {
            // Two hex digits and the NUL. The zero padding and lower case match Python's hex():
            // byte 10 becomes "0a".
            char h[3];
            std::snprintf(h, sizeof h, "%02x", c);
            hex += h;
        }
        // The closing newline ties the match to the end of the line, so a stream with further
        // bytes after the expected ones is not accepted.
        EXPECT_NE(py.find(name + " " + std::to_string(bytes.size()) + " " + hex + "\n"),
                  std::string::npos)
            << "olefile: " << name << "\n"
            << py;
        EXPECT_NE(gsf.find(std::to_string(bytes.size()) + " " + name + "\n"), std::string::npos)
            << "gsf: " << name << "\n"
            << gsf;
    }
}

// Each fixture is paired with the withMesh value its bytes were worked out for; swapping them
// would make the comparisons fail.
INSTANTIATE_TEST_SUITE_P(Square, GoldenFile,
                         ::testing::Values(GoldenCase{"square_nomesh.fixture", false},
                                           GoldenCase{"square_mesh.fixture", true}),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::model::file
