// Every layout a model file has had is told apart by its own marks (the "FileVersion" stream,
// the plain set's exact first line), the ini override wins without opening the file, and a
// save of a changed model marks it as not analysed.

#include "model/file/model_version.h"

#include "library/settings/ini_backend.h"
#include "model/file/model_file.h"
#include "model/file/model_file_layout.h"
#include "model/file/storage_access.h"
#include "model/file/testing/model_file_testing.h"
#include "model/file/testing/old_file_fixtures.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <filesystem>
#include <fstream>
#include <functional>

namespace kx::model::file {
namespace {

using testing::TempDir;

// One layout a model file can have: make writes such a file at the path it is given, and version
// is what detection must then answer.
struct DetectCase
{
    const char *name;
    std::function<void(const std::string &)> make;
    std::uint32_t version;
};

// Gives a maker for a plain set whose first line is the signature. Only the pointer is captured,
// so the text must outlive the test case; the string literals below do.
std::function<void(const std::string &)> plain(const char *signature)
{
    return [signature](const std::string &p) { testing::writePlainSetFixture(p, signature); };
}

std::function<void(const std::string &)> compound(int version)
{
    return [version](const std::string &p) { testing::writeCompoundFixture(p, version); };
}

class DetectVersion : public ::testing::TestWithParam<DetectCase>
{
    // Declared before the scope that refers to it, so it is built first and destroyed last.
    MemoryIni m_ini; // no override, whatever the machine's ini file says
    IniBackendScope m_scope{m_ini};
};

TEST_P(DetectVersion, FromTheFileItself)
{
    TempDir dir;
    const std::string path = dir.file("model.dat");
    GetParam().make(path);
    EXPECT_EQ(DetectModelFileVersion(path), GetParam().version);
}

using kx::testing_support::operator<<;
// Plain signatures must match the whole first line, case included. "PKT2 model" is cut to the nine
// characters "PKT2 mode", which equals no known signature and so falls back to 1; "PKT4" falls
// back too, because it marks compound files only. The analysed forms carry bit 16 above the
// version: "TKP2" gives 0x10000 | 2 = 0x10002.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DetectVersion,
    ::testing::Values(
        DetectCase{"PlainPKT", plain("PKT"), 1}, DetectCase{"PlainPKT2", plain("PKT2"), 2},
        DetectCase{"PlainTKP2", plain("TKP2"), 0x10002}, DetectCase{"PlainPKT3", plain("PKT3"), 3},
        DetectCase{"PlainTKP3", plain("TKP3"), 0x10003},
        DetectCase{"PlainCompoundSignature", plain("PKT4"), 1},
        DetectCase{"PlainLowerCase", plain("pkt2"), 1},
        DetectCase{"PlainLongerFirstLine", plain("PKT2 model"), 1},
        DetectCase{"PlainEmpty", plain(""), 1},
        DetectCase{"CompoundWithoutVersion", compound(4), 4},
        DetectCase{"CompoundVersion5", compound(5), 5},
        DetectCase{"CompoundVersion6", compound(6), 6},
        DetectCase{"CompoundVersion7", compound(7), 7},
        DetectCase{"CompoundVersion8", compound(8), 8},
        DetectCase{"VersionElementIsStorage",
                   [](const std::string &p) { testing::writeVersionStorageFixture(p); }, 4}),
    kx::testing_support::CaseName{});

TEST(DetectVersionOverride, IniValueWinsWithoutOpeningTheFile)
{
    MemoryIni ini;
    IniBackendScope scope(ini);
    ASSERT_TRUE(ini.writeString(VorizuIni, "PreProcessor", "ForcedReadVer", "5"));
    // The path does not exist, so an answer of 5 can come only from the ini value.
    EXPECT_EQ(DetectModelFileVersion("/nonexistent/model.pmxl"), 5u);
    // -1 stands for no override. Detection then has to look at the file, and the missing path must
    // throw instead of passing for a plain set of version 1.
    ASSERT_TRUE(ini.writeString(VorizuIni, "PreProcessor", "ForcedReadVer", "-1"));
    EXPECT_THROW(DetectModelFileVersion("/nonexistent/model.pmxl"), StorageFailure);
}

// A plain file is read as an earlier version's set, so it is no model only when nothing marks it
// as one: no signature and no mesh file beside it.
struct KindCase
{
    // noModel is the answer expected from isNoModelFile once make has run.
    const char *name;
    std::function<void(const std::string &)> make;
    bool noModel;
};

class ModelKind : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(ModelKind, IsNoModelOnlyWithoutAnyMark)
{
    TempDir dir;
    const std::string path = dir.file("text.pmxl");
    GetParam().make(path);
    EXPECT_EQ(isNoModelFile(path), GetParam().noModel);
}

// Binary mode keeps the line end a bare LF on each system. The stream is a temporary, so the file
// is closed and complete when the statement ends.
void writeText(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

void removeMesh(const std::string &path)
{
    std::filesystem::remove(std::filesystem::path(path).replace_extension(".MSH"));
}

// The answer is true only for a readable plain file with neither mark. "PKT4" as text is no old
// set's signature, so it counts as a mere first line. One mark is enough for false: the mesh file
// beside "some notes", or the signature "TKP2" without its mesh. A missing file also gives false,
// since the open has to report it.
INSTANTIATE_TEST_SUITE_P(
    Files, ModelKind,
    ::testing::Values(
        KindCase{"TextFile", [](const std::string &p) { writeText(p, "some notes\n"); }, true},
        KindCase{"EmptyFile", [](const std::string &p) { writeText(p, ""); }, true},
        KindCase{"CompoundSignatureAsText", [](const std::string &p) { writeText(p, "PKT4\n"); },
                 true},
        KindCase{"TextWithMeshBeside",
                 [](const std::string &p) {
                     writeText(p, "some notes\n");
                     writeText(std::filesystem::path(p).replace_extension(".MSH").string(), "");
                 },
                 false},
        KindCase{"TextWithLowerCaseMeshBeside",
                 [](const std::string &p) {
                     writeText(p, "some notes\n");
                     writeText(std::filesystem::path(p).replace_extension(".msh").string(), "");
                 },
                 false},
        KindCase{"TextWithFolderForMesh",
                 [](const std::string &p) {
                     writeText(p, "some notes\n");
                     // A folder with the mesh file's name is no mesh file: only a regular file
                     // counts as a mark.
                     std::filesystem::create_directory(
                         std::filesystem::path(p).replace_extension(".MSH"));
                 },
                 true},
        KindCase{"OldSet", plain("PKT3"), false},
        KindCase{"SignatureWithoutMesh",
                 [](const std::string &p) {
                     testing::writePlainSetFixture(p, "TKP2");
                     // The signature is tested before the mesh is looked for, so a set that has
                     // lost its mesh stays an old set.
                     removeMesh(p);
                 },
                 false},
        KindCase{"UnknownFirstLineWithMesh", plain("PKT2 model"), false},
        KindCase{"CompoundFile", compound(7), false},
        KindCase{"Missing", [](const std::string &) {}, false}),
    kx::testing_support::CaseName{});

// Marks a file as analysed, then writes the header of a changed model over it, reading the file
// back after each commit.
TEST(HeaderSignature, ChangedSaveReplacesAnalysedMark)
{
    TempDir dir;
    const std::string path = dir.file("m.pmxl");
    testing::writeCompoundFixture(path, 7);
    {
        auto root = loadForUpdate(path, false);
        writeAnalysedHeaderSignature(*root);
        commitToFile(*root, path);
    }
    // The stream holds exactly five bytes, four letters and a zero. The comparison covers the
    // length too, so leftovers of an earlier header would fail it.
    EXPECT_EQ(testing::readAllElements(path).at(layout::kHeaderSignature),
              Bytes({'T', 'K', 'P', '4', 0}));
    auto root = loadForUpdate(path, false);
    WriteHeaderSignature(*root);
    commitToFile(*root, path);
    EXPECT_EQ(testing::readAllElements(path).at(layout::kHeaderSignature),
              Bytes({'P', 'K', 'T', '4', 0}));
}

} // namespace
} // namespace kx::model::file
