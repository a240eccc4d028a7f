// Loading a model: the refusals of the loading table with their messages, counts beyond the
// tables refused before anything is read into them, one model loading alike from text, binary
// and compound files and from 40- and 44-byte result records, and a model solved by the solver
// loading with the values the result file holds.

#include "post/core/result_loader.h"

#include "library/errors/file_reason.h"
#include "library/host/scripted_host.h"
#include "library/resources/library_string_ids.h"
#include "library/settings/ini_backend.h"
#include "library/strings/library_strings.h"
#include "model/file/example_models.h"
#include "model/file/storage_access.h"
#include "model/resources/model_string_ids.h"
#include "platform/compound_file/compound_file.h"
#include "post/core/derived_values.h"
#include "post/core/member_results.h"
#include "post/core/testing/post_fixtures.h"
#include "solver/testing/temp_dir.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include "post/resources/post_string_ids.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include <filesystem>
#include <sys/stat.h>

namespace kx::post {
namespace {

using kx::Bytes;
using namespace post::testing;

// Stores the low byte first, as the loader's little-endian readers expect: 4001 (0x0FA1) becomes
// A1 0F, and -1 becomes FF FF. The buffer must already reach to `at + 1`, since nothing here grows
// it.
void putI16(Bytes &b, std::size_t at, int v)
{
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}
// The 32-bit form of putI16, with the same rule that the buffer must already hold the bytes
// written.
void putI32(Bytes &b, std::size_t at, std::int32_t v)
{
    // The shift is done on the unsigned value so that negative numbers give their two's complement
    // bytes: -1 is written as four FF bytes.
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(std::uint32_t(v) >> (8 * i));
}
// Copies the bit pattern instead of converting the number, so infinities and NaN reach the file
// unchanged. Several refusal cases below depend on that.
void putF32(Bytes &b, std::size_t at, float f)
{
    std::int32_t v;
    std::memcpy(&v, &f, 4);
    putI32(b, at, v);
}
// Reads in the byte order of the host, which matches putI32 on a little-endian machine. The cases
// use it to follow record numbers stored in the file instead of fixing the positions of blocks.
std::int32_t getI32(const Bytes &b, std::size_t at)
{
    std::int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// A solved square model with a 2 x 2 mesh, written once per record length and copied per test.
class SolvedModel
{
public:
    // The file is shared by the tests of one process, so a test that damages or restamps it must
    // first copy its bytes to a folder of its own. The static folder lives as long as the process
    // and keeps the returned paths valid.
    static const std::string &path(int rstVersion, int writeVersion = 7)
    {
        static std::map<std::pair<int, int>, std::string> made;
        static solver::testing::TempDir dir;
        // Indexing inserts an empty string for a new pair of versions, so empty means not built
        // yet. References into a std::map stay valid when other entries are added, which makes it
        // sound to hold `p` and to return it.
        auto &p = made[{rstVersion, writeVersion}];
        if (p.empty()) {
            model::ModelData store;
            model::file::buildSquareModel(store, true, 1.0, true);
            p = dir.folder() + "square_" + std::to_string(rstVersion) + "_" +
                std::to_string(writeVersion) + ".pmxl";
            // The path is already cached at this point, so a failed solve is reported once here
            // and not repeated by later callers. EXPECT is used because ASSERT cannot leave a
            // function that returns a value.
            const std::string why = writeAndSolve(store, p, rstVersion, writeVersion);
            EXPECT_EQ(why, "");
        }
        return p;
    }
};

// Keeps the host beside the model so that a test can look at the boxes shown after the load has
// returned.
struct Loaded
{
    ScriptedHost host;
    PostModel model;
    LoadOutcome outcome;
};

// Loads with a scripted host that has an answer ready for one box. The host is installed during
// this function alone; a test that goes on to call changeResultMode must open a HostScope of its
// own.
std::unique_ptr<Loaded> load(const std::string &path)
{
    auto l = std::make_unique<Loaded>();
    l->host.boxAnswers = {id::Ok};
    HostScope scope(l->host);
    l->outcome = LoadResultFile(l->model, path);
    return l;
}

TEST(LoadResultFile, SolvedModelLoadsStepOneInStressMode)
{
    const auto l = load(SolvedModel::path(0));
    ASSERT_TRUE(l->outcome.loaded) << (l->host.shown.empty() ? "" : l->host.shown[0].text);
    const PostModel &m = l->model;
    EXPECT_TRUE(l->host.shown.empty());
    EXPECT_EQ(m.kind, FileKind::Compound);
    EXPECT_EQ(m.shownStep, 1);
    EXPECT_EQ(m.mode, ResultMode::Stress);
    EXPECT_EQ(m.recordLength, 40);
    EXPECT_EQ(m.continuumCount, 4);
    // Four eight-node quadrilaterals in a 2 x 2 mesh share 9 corner nodes and 12 mid-side nodes,
    // which makes 21. The 16 state words below come to four for each of the 4 elements.
    EXPECT_EQ(m.nodeCount, 21);
    EXPECT_EQ(int(m.stateWords.size()), 16);
    EXPECT_GT(m.largestDisplacement, 0.0f);
    EXPECT_GT(m.largestPrincipal, 0.0f);
    EXPECT_EQ(m.keyPoints.size(), 4u);
    EXPECT_EQ(m.regions.size(), 1u);
    // Slot 8 of a Gauss record must be the equivalent value of the components in slots 2 to 5.
    // Recomputing it here catches a record whose columns were taken in a different order.
    for (const Record &g : m.gauss)
        EXPECT_FLOAT_EQ(float(g[8]),
                        EquivalentValue(float(g[2]), float(g[3]), float(g[4]), float(g[5])));
    // The square has its own 2 x 2 mesh: the element table and coordinates are the mesh's.
    for (const Element &e : m.elements) {
        EXPECT_EQ(e.type, Quad8);
        for (std::int16_t n : e.nodes)
            EXPECT_TRUE(n >= 1 && n <= m.nodeCount);
    }
}

// The same square is solved twice, once for each record length. The results are compared exactly,
// not within a tolerance, because the length may change where a value lies but not the value.
TEST(LoadResultFile, FortyFourByteRecordsLoadTheSameResults)
{
    const auto a = load(SolvedModel::path(0));
    const auto b = load(SolvedModel::path(1));
    ASSERT_TRUE(a->outcome.loaded);
    ASSERT_TRUE(b->outcome.loaded);
    EXPECT_EQ(a->model.recordLength, 40);
    EXPECT_EQ(b->model.recordLength, 44);
    EXPECT_EQ(a->model.disp, b->model.disp);
    EXPECT_EQ(a->model.gauss, b->model.gauss);
    EXPECT_EQ(a->model.stateWords, b->model.stateWords);
    EXPECT_EQ(a->model.nodes, b->model.nodes);
}

TEST(LoadResultFile, RecordLengthFollowsOnlyTheValueOne)
{
    // "RSTFileVersion" 2 is not 44-byte records: a 40-byte file stamped 2 still loads as 40.
    solver::testing::TempDir dir;
    const std::string path = dir.folder() + "two.pmxl";
    writeBytes(path, fileBytes(SolvedModel::path(0)));
    // The two bytes are the little-endian number 2. A test for "not zero" instead of "equal to
    // one" would take 44-byte strides through this file, and the load would fail.
    replaceStream(path, "RSTFileVersion", {2, 0});
    const auto l = load(path);
    ASSERT_TRUE(l->outcome.loaded);
    EXPECT_EQ(l->model.recordLength, 40);
}

// The pre-processor's ini override of the version read is no statement about the file: the
// result windows read the layout the file names, else a version-7 file would be read as 4.
TEST(LoadResultFile, TakesTheFormatVersionTheFileNamesDespiteThePreProcessorsOverride)
{
    const std::string path = SolvedModel::path(0);
    // Loaded before the ini scope opens, so this is the reading without the override, against
    // which the second load is compared.
    const auto plain = load(path);
    MemoryIni ini;
    IniBackendScope scope(ini);
    ASSERT_TRUE(ini.writeString(VorizuIni, "PreProcessor", "ForcedReadVer", "4"));
    const auto l = load(path);
    ASSERT_TRUE(l->outcome.loaded) << (l->host.shown.empty() ? "" : l->host.shown[0].text);
    // The override asks for 4 while the file names 7. The segment fields are compared as well,
    // because the right number alone would not show that the lines were also read by the matching
    // layout.
    EXPECT_EQ(l->model.formatVersion, 7);
    ASSERT_EQ(l->model.segments.size(), plain->model.segments.size());
    for (std::size_t s = 0; s < l->model.segments.size(); ++s) {
        EXPECT_EQ(l->model.segments[s].loadKind, plain->model.segments[s].loadKind);
        EXPECT_EQ(l->model.segments[s].endKeyPoint, plain->model.segments[s].endKeyPoint);
    }
}

// A compound file is a model file whatever format version it names: one below the first
// compound version is read as a model file, never looked for as a plain data set beside it.
struct CompoundVersionCase
{
    // The name labels the case in the test output; the version becomes the low byte of the stamp
    // written into the copy.
    const char *name;
    std::uint8_t version;
};

class CompoundVersion : public ::testing::TestWithParam<CompoundVersionCase>
{
};

// The contents stay in the version-7 layout and just the stamp changes, so the load may succeed or
// be refused as damaged. Either is accepted; what must not happen is OpenFailed, which a search
// for plain data set files would end in.
TEST_P(CompoundVersion, IsReadAsAModelFile)
{
    solver::testing::TempDir dir;
    const std::string path = dir.folder() + "old.pmxl";
    writeBytes(path, fileBytes(SolvedModel::path(0)));
    replaceStream(path, "FileVersion", {GetParam().version, 0});
    EXPECT_EQ(DetectResultFileType(path), FileKind::Compound);
    const auto l = load(path);
    // Holds after a refusal too, because loadCompound sets the kind before it reads any stream.
    EXPECT_EQ(l->model.kind, FileKind::Compound);
    // After a successful load the optional is empty, and an empty optional compares as unequal to
    // any id, so the line serves both outcomes.
    EXPECT_NE(l->outcome.messageId, poststr::OpenFailed) << "not refused as a plain data set";
    if (l->outcome.loaded) {
        EXPECT_EQ(l->model.formatVersion, GetParam().version);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CompoundVersion,
                         ::testing::Values(CompoundVersionCase{"Zero", 0},
                                           CompoundVersionCase{"One", 1},
                                           CompoundVersionCase{"Three", 3},
                                           CompoundVersionCase{"Four", 4}),
                         kx::testing_support::CaseName{});

// The loading table: each damaged or unsuitable file is refused with its message.
struct RefusalCase
{
    // `damage` receives the path of a private copy of a sound model and edits it in place.
    // `message` is the one refusal that this edit must lead to.
    const char *name;
    std::function<void(const std::string &path)> damage;
    poststr::Id message;
};

class LoadingTable : public ::testing::TestWithParam<RefusalCase>
{
};

// Each case starts from a file that loads, so the refusal can be put down to its one edit. The
// test checks the returned outcome, the flag in the model, and that a single box was shown with
// the text, caption and icon belonging to the message.
TEST_P(LoadingTable, RefusesWithItsMessage)
{
    solver::testing::TempDir dir;
    const std::string path = dir.folder() + "model.pmxl";
    writeBytes(path, fileBytes(SolvedModel::path(0)));
    GetParam().damage(path);
    const auto l = load(path);
    EXPECT_FALSE(l->outcome.loaded);
    EXPECT_FALSE(l->model.loaded);
    EXPECT_EQ(l->outcome.messageId, GetParam().message);
    // ASSERT, not EXPECT: the lines below index the first box and must not run when none was
    // shown. A count of two would mean that one refusal was told twice.
    ASSERT_EQ(l->host.shown.size(), 1u);
    EXPECT_EQ(l->host.shown[0].text, messageText(GetParam().message));
    EXPECT_EQ(l->host.shown[0].caption, "Plumera Fenlo PostProcessor");
    // The mask leaves the icon bits alone. NewerVersion is the one message shown with the hand;
    // the others have no icon, so 0 is expected for them.
    EXPECT_EQ(l->host.shown[0].style & mb::IconMask,
              GetParam().message == poststr::NewerVersion ? mb::IconHand : 0u);
}

// Reads the stream, lets `f` edit the bytes and writes the whole stream back. Since `f` gets the
// vector itself it may also shorten it, as the truncation cases do.
void patchStream(const std::string &path, const char *name, const std::function<void(Bytes &)> &f)
{
    Bytes b = streamOf(path, name);
    f(b);
    replaceStream(path, name, b);
}

// Byte offsets: mesh record r word w at 40 r + 4 w; the solver input header is 20 i16 at 0.
using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Cases, LoadingTable,
                         ::
                             testing::Values(RefusalCase{"SavedAfterTheAnalysis",
                                                         [](const std::string &p) {
                                                             // The loader compares the first four bytes of this
                                                             // stream with the analysed signature. A mismatch is
                                                             // enough for NotAnalysed, although the mesh and the
                                                             // results in the file are still whole.
                                                             replaceStream(p, "CSelFileDlg.Header",
                                                                           {'P', 'K', 'T', '4', 0});
                                                         },
                                                         poststr::NotAnalysed},
                                             RefusalCase{"ShortHeader",
                                                         [](const std::string &p) {
                                                             // Two bytes, fewer than the four compared. The
                                                             // loader's buffer keeps zeros in the remaining
                                                             // places, so the comparison fails cleanly and the
                                                             // answer is the same as for another signature.
                                                             replaceStream(p, "CSelFileDlg.Header",
                                                                           {'T', 'K'});
                                                         },
                                                         poststr::NotAnalysed},
                                             RefusalCase{"StepOneNotAnalysed",
                                                         [](const std::string &p) {
                                                             patchStream(p, "Quiva.MSH",
                                                                         [](Bytes &b) {
                                                                             // Word 4 of mesh record 1, at byte 56. With it at
                                                                             // zero the count of analysed steps comes to 0 while
                                                                             // the header still claims an analysis, and
                                                                             // checkAnalysed turns that contradiction into
                                                                             // damage. PlainSetWithoutAnalysedStepIsNotAnalysed
                                                                             // makes the same edit in a plain set, which has no
                                                                             // such header, and gets the milder message.
                                                                             putI32(b, 40 + 16, 0);
                                                                         });
                                                         },
                                                         poststr::DamagedModel},
                                             RefusalCase{"NoSteps",
                                                         [](const std::string &p) {
                                                             // Word 0 of record 0 is the step count.
                                                             // checkAnalysed treats a count below 1 in an
                                                             // analysed compound file as damage before it looks
                                                             // at the steps themselves.
                                                             patchStream(
                                                                 p, "Quiva.MSH",
                                                                 [](Bytes &b) { putI32(b, 0, 0); });
                                                         },
                                                         poststr::DamagedModel},
                                             RefusalCase{
                                                 "NewerFormatVersion",
                                                 [](const std::string &p) {
                                                     // One above the version 7 that the fixture is
                                                     // written in. The mesh is still counted as analysed,
                                                     // so the load passes checkAnalysed and reaches the
                                                     // version test.
                                                     replaceStream(p, "FileVersion", {8, 0});
                                                 },
                                                 poststr::NewerVersion},
                                             RefusalCase{"ElementsBeyondTheTable",
                                                         [](const std::string &p) {
                                                             patchStream(p, "Quiva.DAT",
                                                                         [](Bytes &b) {
                                                                             // Word 1 of the solver input header, the element
                                                                             // count. It must be refused before it is used to
                                                                             // size or index a table; nothing else in the file is
                                                                             // changed to match it.
                                                                             putI16(b, 2, 4001);
                                                                         });
                                                         },
                                                         poststr::DamagedModel},
                                             RefusalCase{"NodesBeyondTheTable",
                                                         [](const std::string &p) {
                                                             patchStream(p, "Quiva.DAT",
                                                                         [](Bytes &b) {
                                                                             // Word 2, the node count. The value still fits a
                                                                             // signed 16-bit number, so it arrives as 12001 and
                                                                             // not as a negative number, and it is the upper
                                                                             // bound that must stop it.
                                                                             putI16(b, 4, 12001);
                                                                         });
                                                         },
                                                         poststr::DamagedModel},
                                             RefusalCase{"NegativeMaterialCount",
                                                         [](const std::string &p) {
                                                             patchStream(p, "Quiva.DAT",
                                                                         [](Bytes &b) {
                                                                             // Word 4, the material count. An upper bound alone
                                                                             // would let -1 through, so this case needs the lower
                                                                             // bound to be tested as well.
                                                                             putI16(b, 8, -1);
                                                                         });
                                                         },
                                                         poststr::DamagedModel},
                                             RefusalCase{"StepBeyondTheSolverInput",
                                                         [](const std::string &p) {
                                                             patchStream(
                                                                 p, "Quiva.MSH", [](Bytes &b) {
                                                                     // Word 0 of mesh record 21 is a float that says
                                                                     // where the step starts in the solver input. 1e9 is
                                                                     // a finite, whole number, so what must catch it is a
                                                                     // comparison with the length of the data.
                                                                     putF32(b, 21 * 40, 1e9f);
                                                                 });
                                                         },
                                                         poststr::DamagedModel},
                                             RefusalCase{"TruncatedSolverInput",
                                                         [](const std::string &p) {
                                                             patchStream(p, "Quiva.DAT",
                                                                         [](Bytes &b) {
                                                                             // The header at the front stays intact and its
                                                                             // counts look right. The refusal has to come from
                                                                             // running out of bytes partway through the tables.
                                                                             b.resize(b.size() / 2);
                                                                         });
                                                         },
                                                         poststr::DamagedModel},
                                             RefusalCase{
                                                 "DisplacementNotANumber",
                                                 [](const std::string &p) {
                                                     patchStream(p, "Quiva.RST", [](Bytes &b) {
                                                         // Word 3 of result record 1 holds the number of the
                                                         // first displacement record, so that record starts
                                                         // at 40 times the number: 50 would give byte 2000.
                                                         // The extra 4 bytes select the second value in it.
                                                         const std::int32_t first =
                                                             getI32(b, 40 + 12);
                                                         putF32(b, std::size_t(first) * 40 + 4,
                                                                -std::numeric_limits<
                                                                    float>::infinity());
                                                     });
                                                 },
                                                 poststr::DamagedResults},
                                             RefusalCase{
                                                 "PositiveInfinityToo",
                                                 [](const std::string &p) {
                                                     patchStream(p, "Quiva.RST", [](Bytes &b) {
                                                         // The counterpart of the case above, with the
                                                         // opposite sign and the first value of the block.
                                                         // Together they show that the check depends neither
                                                         // on the sign nor on the position.
                                                         const std::int32_t first =
                                                             getI32(b, 40 + 12);
                                                         putF32(b, std::size_t(first) * 40,
                                                                std::numeric_limits<
                                                                    float>::infinity());
                                                     });
                                                 },
                                                 poststr::DamagedResults},
                                             RefusalCase{"TruncatedResults",
                                                         [](const std::string &p) {
                                                             patchStream(p, "Quiva.RST",
                                                                         [](Bytes &b) {
                                                                             // Leaves 45 records of 40 bytes, 1800 bytes in all.
                                                                             // The record numbers in record 1 are unchanged and
                                                                             // now point past the end, so they have to be
                                                                             // compared with the size before they are followed.
                                                                             b.resize(45 * 40);
                                                                         });
                                                         },
                                                         poststr::DamagedResults},
                                             // A 40-byte file read as 44-byte records (a wrong
                                             // "RSTFileVersion").
                                             RefusalCase{
                                                 "RecordLengthOfAnotherLayout",
                                                 [](const std::string &p) {
                                                     // The stamp makes the loader take 44 bytes for each
                                                     // record while the data keeps 40. The error grows
                                                     // with the record number: record 10 would be sought
                                                     // at byte 440 instead of 400, so the block positions
                                                     // no longer agree with the contents.
                                                     replaceStream(p, "RSTFileVersion", {1, 0});
                                                 },
                                                 poststr::DamagedResults},
                                             RefusalCase{
                                                 "StressBlockEndDisagrees",
                                                 [](const std::string &p) {
                                                     patchStream(p, "Quiva.RST", [](Bytes &b) {
                                                         // The end of the stress block is moved back by one
                                                         // record. The value still lies inside the file, so
                                                         // it has to be refused for disagreeing with the
                                                         // number of records the model calls for, not for
                                                         // being out of range.
                                                         putI32(b, 40 + 12, getI32(b, 40 + 12) - 1);
                                                     });
                                                 },
                                                 poststr::DamagedResults},
                                             RefusalCase{"DisplacementBlockEndDisagrees",
                                                         [](const std::string &p) {
                                                             patchStream(
                                                                 p, "Quiva.RST", [](Bytes &b) {
                                                                     // The same kind of disagreement one word further on,
                                                                     // this time one record too many, so that a check for
                                                                     // blocks that are too short would not be enough.
                                                                     putI32(b, 40 + 16,
                                                                            getI32(b, 40 + 16) + 1);
                                                                 });
                                                         },
                                                         poststr::DamagedResults},
                                             RefusalCase{"StepBaseNotTheFirstBlock",
                                                         [](const std::string &p) {
                                                             patchStream(p, "Quiva.RST",
                                                                         [](Bytes &b) {
                                                                             // Word 0 of record 1 is where the step's first block
                                                                             // starts. Setting it to 41 leaves a number that is
                                                                             // plausible and inside the file, but not the start
                                                                             // that the layout gives.
                                                                             putI32(b, 40, 41);
                                                                         });
                                                         },
                                                         poststr::DamagedResults},
                                             RefusalCase{"StrainBlockBeyondTheEnd",
                                                         [](const std::string &p) {
                                                             patchStream(
                                                                 p, "Quiva.RST", [](Bytes &b) {
                                                                     // Word 4 of record 1 is the number of the record at
                                                                     // which the strain block starts. If it were 70, the
                                                                     // stream would be cut to 71 records, or 2840 bytes,
                                                                     // leaving one strain record. The load is refused
                                                                     // although it opens in stress mode, because both
                                                                     // parts are read and checked at once.
                                                                     b.resize(std::size_t(getI32(
                                                                                  b, 40 + 16)) *
                                                                                  40 +
                                                                              40);
                                                                 });
                                                         },
                                                         poststr::DamagedResults},
                                             RefusalCase{"ElementNodeBeyondTheNodes",
                                                         [](const std::string &p) {
                                                             patchStream(
                                                                 p, "Quiva.MSH", [](Bytes &b) {
                                                                     // Word 0 of mesh record 1 is the number of the first
                                                                     // element row. Node numbers are 16-bit slots from
                                                                     // the start of the row, so byte 4 is the third slot.
                                                                     // 9999 would fit a large model, but this one has 21
                                                                     // nodes.
                                                                     putI16(b,
                                                                            std::size_t(
                                                                                getI32(b, 40)) *
                                                                                    40 +
                                                                                4,
                                                                            9999);
                                                                 });
                                                         },
                                                         poststr::DamagedModel},
                                             RefusalCase{"ElementNodeNegative",
                                                         [](const std::string &p) {
                                                             patchStream(
                                                                 p, "Quiva.MSH", [](Bytes &b) {
                                                                     // Byte 6 is the fourth node slot of the first row. A
                                                                     // negative node is not wrong everywhere: a pinned
                                                                     // beam carries -1 in its third slot and loads, as
                                                                     // BeamsPinnedAtTheirEndsLoad shows. The check
                                                                     // therefore has to look at the kind of element and
                                                                     // the slot.
                                                                     putI16(b,
                                                                            std::size_t(
                                                                                getI32(b, 40)) *
                                                                                    40 +
                                                                                6,
                                                                            -3);
                                                                 });
                                                         },
                                                         poststr::DamagedModel},
                                             RefusalCase{"ElementTypeUnknown",
                                                         [](const std::string &p) {
                                                             patchStream(
                                                                 p, "Quiva.MSH", [](Bytes &b) {
                                                                     // Byte 18 of an element row is its type, which
                                                                     // BeamsPinnedAtTheirEndsLoad relies on too, where a
                                                                     // beam is 6. The value 7 belongs to no element type,
                                                                     // and it must be refused before the type is used to
                                                                     // choose a shape.
                                                                     putI16(b,
                                                                            std::size_t(
                                                                                getI32(b, 40)) *
                                                                                    40 +
                                                                                18,
                                                                            7);
                                                                 });
                                                         },
                                                         poststr::DamagedModel},
                                             // Another type written over a row: its Gauss points
                                             // would be weighed as the wrong shape.
                                             RefusalCase{
                                                 "QuadrilateralTypedAsInfiniteElement",
                                                 [](const std::string &p) {
                                                     // Unlike the 7 above, 3 is a type that exists, so
                                                     // testing the range of the number cannot catch it.
                                                     // The rest of the row still describes a
                                                     // quadrilateral, and the type has to be checked
                                                     // against that.
                                                     patchStream(p, "Quiva.MSH", [](Bytes &b) {
                                                         putI16(b,
                                                                std::size_t(getI32(b, 40)) * 40 +
                                                                    18,
                                                                3);
                                                     });
                                                 },
                                                 poststr::DamagedModel},
                                             RefusalCase{
                                                 "QuadrilateralTypedAsTriangle",
                                                 [](const std::string &p) {
                                                     // The same contradiction with type 2. A triangle has
                                                     // fewer nodes than the row has filled, so here too
                                                     // the row itself disproves its type.
                                                     patchStream(p, "Quiva.MSH", [](Bytes &b) {
                                                         putI16(b,
                                                                std::size_t(getI32(b, 40)) * 40 +
                                                                    18,
                                                                2);
                                                     });
                                                 },
                                                 poststr::DamagedModel},
                                             RefusalCase{
                                                 "NodeCoordinateNotANumber",
                                                 [](const std::string &p) {
                                                     patchStream(p, "Quiva.MSH", [](Bytes &b) {
                                                         // Word 1 of mesh record 1, at byte 44, is the number
                                                         // of the first coordinate record. Byte 4 of that
                                                         // record is its second float. NaN compares false
                                                         // with everything, so a bound test written as
                                                         // "refuse if larger" would let it pass.
                                                         putF32(b,
                                                                std::size_t(getI32(b, 44)) * 40 + 4,
                                                                std::numeric_limits<
                                                                    float>::quiet_NaN());
                                                     });
                                                 },
                                                 poststr::DamagedModel},
                                             RefusalCase{
                                                 "NodeCoordinateInfinite",
                                                 [](const std::string &p) {
                                                     patchStream(p, "Quiva.MSH", [](Bytes &b) {
                                                         // The first float of the coordinates, which ends up
                                                         // in x[0]. A test of the upper bound alone would
                                                         // miss the negative infinity.
                                                         putF32(b, std::size_t(getI32(b, 44)) * 40,
                                                                -std::numeric_limits<
                                                                    float>::infinity());
                                                     });
                                                 },
                                                 poststr::DamagedModel},
                                             // Damage that reads as numbers but contradicts the
                                             // file's own data.
                                             RefusalCase{"EveryNodeAtZero",
                                                         [](const std::string &p) {
                                                             patchStream(
                                                                 p, "Quiva.MSH", [](Bytes &b) {
                                                                     // Clears two floats for each of the 21 nodes, 42
                                                                     // floats or 168 bytes, which run on across the
                                                                     // record borders without a gap. Every number is
                                                                     // finite and in range, but the elements have no area
                                                                     // left, so the damage shows in the geometry and not
                                                                     // in any single value.
                                                                     for (std::size_t k = 0;
                                                                          k < 2 * 21; ++k)
                                                                         putF32(b,
                                                                                std::size_t(
                                                                                    getI32(b, 44)) *
                                                                                        40 +
                                                                                    4 * k,
                                                                                0.0f);
                                                                 });
                                                         },
                                                         poststr::DamagedModel},
                                             RefusalCase{
                                                 "NodeCoordinateAtTheFloatLimit",
                                                 [](const std::string &p) {
                                                     patchStream(p, "Quiva.MSH", [](Bytes &b) {
                                                         // 3e38 is finite and just below the largest float,
                                                         // about 3.4e38, so a test for infinity or NaN
                                                         // accepts it. Squaring it or adding it to its like
                                                         // would overflow, which is why a tighter bound is
                                                         // needed.
                                                         putF32(b,
                                                                std::size_t(getI32(b, 44)) * 40 + 4,
                                                                3e38f);
                                                     });
                                                 },
                                                 poststr::DamagedModel},
                                             RefusalCase{
                                                 "DisplacementAtTheFloatLimit",
                                                 [](const std::string &p) {
                                                     patchStream(p, "Quiva.RST", [](Bytes &b) {
                                                         // The displacement counterpart of the case above, in
                                                         // the third float of the block and with a negative
                                                         // sign, so the bound must apply to the magnitude.
                                                         putF32(b,
                                                                std::size_t(getI32(b, 40 + 12)) *
                                                                        40 +
                                                                    8,
                                                                -3e38f);
                                                     });
                                                 },
                                                 poststr::DamagedResults},
                                             RefusalCase{"DisplacementNaN",
                                                         [](const std::string &p) {
                                                             patchStream(
                                                                 p, "Quiva.RST", [](Bytes &b) {
                                                                     // The fourth float of the displacement block. With
                                                                     // the infinity cases above, the first, second and
                                                                     // fourth values have each been damaged, so a check
                                                                     // that stops at the first node's values is not
                                                                     // enough.
                                                                     putF32(
                                                                         b,
                                                                         std::size_t(
                                                                             getI32(b, 40 + 12)) *
                                                                                 40 +
                                                                             12,
                                                                         std::numeric_limits<
                                                                             float>::quiet_NaN());
                                                                 });
                                                         },
                                                         poststr::DamagedResults},
                                             RefusalCase{"AnalysisTypeOutsideItsSet",
                                                         [](const std::string &p) {
                                                             // Word 0 of the solver input header is the analysis
                                                             // type. 4 lies just outside the accepted set, and
                                                             // the next case tries 0 below it.
                                                             patchStream(
                                                                 p, "Quiva.DAT",
                                                                 [](Bytes &b) { putI16(b, 0, 4); });
                                                         },
                                                         poststr::DamagedModel},
                                             RefusalCase{"AnalysisTypeZero",
                                                         [](const std::string &p) {
                                                             // Zero is what an unwritten field would hold, so it
                                                             // must be refused as firmly as a number that is too
                                                             // large.
                                                             patchStream(
                                                                 p, "Quiva.DAT",
                                                                 [](Bytes &b) { putI16(b, 0, 0); });
                                                         },
                                                         poststr::DamagedModel},
                                             RefusalCase{"CriterionOutsideItsSet",
                                                         [](const std::string &p) {
                                                             patchStream(p, "Quiva.DAT",
                                                                         [](Bytes &b) {
                                                                             // Word 9 of the header, the criterion. It may be of
                                                                             // either sign, so this case tries a positive value
                                                                             // outside the set and the next one a negative value.
                                                                             putI16(b, 18, 5);
                                                                         });
                                                         },
                                                         poststr::DamagedModel},
                                             RefusalCase{"ElasticCriterionOutsideItsSet",
                                                         [](const std::string &p) {
                                                             patchStream(p, "Quiva.DAT",
                                                                         [](Bytes &b) {
                                                                             putI16(b, 18, -5);
                                                                         });
                                                         },
                                                         poststr::DamagedModel},
                                             RefusalCase{"ModulusOptionOutsideItsSet",
                                                         [](const std::string &p) {
                                                             patchStream(p, "Quiva.DAT",
                                                                         [](Bytes &b) {
                                                                             // Word 8 of the header, the modulus option, which
                                                                             // sits directly before the criterion and has its own
                                                                             // set of accepted values.
                                                                             putI16(b, 16, 4);
                                                                         });
                                                         },
                                                         poststr::DamagedModel},
                                             RefusalCase{"NotACompoundFileAtAll",
                                                         [](const std::string &p) {
                                                             // Overwrites the whole file with nine bytes, far
                                                             // fewer than the 512-byte header a compound file
                                                             // starts with. The expected text is the bare open
                                                             // message: the file can be read, so there is no
                                                             // reason from the system to tell.
                                                             writeBytes(p, {0xD0, 0xCF, 0x11, 0xE0,
                                                                            0xA1, 0xB1, 0x1A, 0xE1,
                                                                            0});
                                                         },
                                                         poststr::OpenFailed}),
                         kx::testing_support::CaseName{});

// The bounds leave room: a node far out and a large displacement, both well inside any model
// the store can hold and any analysis can give, still load.
TEST(LoadResultFile, FarNodesAndLargeDisplacementsWithinTheBoundsLoad)
{
    solver::testing::TempDir dir;
    const std::string path = dir.folder() + "far.pmxl";
    writeBytes(path, fileBytes(SolvedModel::path(0)));
    // The first coordinate becomes 1e17 and the first displacement 1e29. Both are far below the
    // 3e38 that the table refuses, which fixes the room that a tighter bound has to leave.
    patchStream(path, "Quiva.MSH",
                [](Bytes &b) { putF32(b, std::size_t(getI32(b, 44)) * 40, 1e17f); });
    patchStream(path, "Quiva.RST",
                [](Bytes &b) { putF32(b, std::size_t(getI32(b, 40 + 12)) * 40, 1e29f); });
    const auto l = load(path);
    ASSERT_TRUE(l->outcome.loaded) << (l->host.shown.empty() ? "" : l->host.shown[0].text);
    // Compared exactly, to show that a large value is kept as stored and is neither clamped nor
    // rounded on the way in.
    EXPECT_EQ(l->model.x[0], 1e17f);
    EXPECT_EQ(l->model.disp[0], 1e29f);
}

// Every analysed file the system itself makes loads, each step in both modes: the bundled
// examples and the models the acceptance scripts analyse, solved as the driver solves them.
TEST(LoadResultFile, ExamplesAndAcceptanceModelsLoadEveryStep)
{
    solver::testing::TempDir dir;
    const std::string bin = KX_BIN_DIR, d = dir.folder();
    // The examples are made by the built program, not taken from stored files, so the test follows
    // what the system writes at present. Without them there is nothing to load, hence the ASSERT.
    ASSERT_EQ(std::system((bin + "/make_examples '" + d + "' > /dev/null").c_str()), 0);
    std::vector<std::string> models = {d + "square_mesh.pmxl", d + "excavation.pmxl"};
    // The acceptance fixtures exist in builds with windows only.
    for (const char *fixture : {"beam_model", "contact_model", "band_model"}) {
        // A build without these programs still tests the two bundled examples. A fixture that
        // exists but fails to run is an error, not a reason to skip it.
        if (!std::filesystem::exists(bin + "/" + fixture))
            continue;
        const std::string path = d + fixture + ".pmxl";
        ASSERT_EQ(std::system((bin + "/" + fixture + " '" + path + "'").c_str()), 0) << fixture;
        models.push_back(path);
    }
    for (const std::string &path : models) {
        ASSERT_EQ(solveModelFile(path, 1), "") << path;
        // This first load checks the file on step 1 and supplies the number of analysed steps that
        // the loop below runs through.
        const auto first = load(path);
        ASSERT_TRUE(first->outcome.loaded)
            << path << ": " << (first->host.shown.empty() ? "" : first->host.shown[0].text);
        for (int step = 1; step <= first->model.analysedSteps; ++step) {
            // A new host and a new model for each step, so that a box or a value left by one step
            // cannot hide a failure in the next. The host has no answer scripted, as no box is
            // expected.
            ScriptedHost host;
            HostScope scope(host);
            PostModel m;
            ASSERT_TRUE(LoadResultFile(m, path, LoadOptions{step}).loaded)
                << path << " step " << step;
            // Switching rereads the step just loaded, so the strain block of every step is covered
            // and not that of step 1 alone.
            ASSERT_TRUE(changeResultMode(m, ResultMode::Strain)) << path << " step " << step;
            EXPECT_TRUE(host.shown.empty()) << path;
        }
    }
}

// A beam whose end is pinned carries the writer's mark in its third slot: a sound model, loaded.
TEST(LoadResultFile, BeamsPinnedAtTheirEndsLoad)
{
    solver::testing::TempDir dir;
    model::ModelData store;
    model::file::buildSquareWithMembers(store);
    int pinned = 0;
    for (int s = 0; s < store.segmentCount; ++s) {
        model::segment &g = store.SegmentTable[s];
        if ((g.flags & model::segflag::Beam) == 0)
            continue;
        // The pin is marked on the segment and on its start key point. Key points are numbered
        // from 1 in the segment and from 0 in the table, hence the subtraction.
        g.flags |= model::segflag::Pin;
        store.KeyPointTable[g.startKeyPoint - 1].flags |= model::kpflag::Pin;
        ++pinned;
    }
    // Guards the test against a fixture without beams, in which case the loop would mark nothing
    // and the rest would prove nothing.
    ASSERT_GT(pinned, 0);
    const std::string path = dir.folder() + "pinned.pmxl";
    ASSERT_EQ(writeAndSolve(store, path, 1), "");
    // The mark is in the file: a beam row (type 6) whose third slot is -1.
    const Bytes msh = streamOf(path, "Quiva.MSH");
    // Joins two bytes, low byte first, and narrows to 16 bits so that FF FF becomes -1 and not
    // 65535. Without the cast the comparison with the mark would never be true.
    const auto i16 = [&](std::size_t at) { return std::int16_t(msh[at] | (msh[at + 1] << 8)); };
    bool marked = false;
    // Words 0 and 1 of mesh record 1 bound the element rows: the first is the first row, the
    // second the first coordinate record, which is already past the last row.
    for (std::int32_t r = getI32(msh, 40); r < getI32(msh, 44); ++r)
        marked =
            marked || (i16(std::size_t(r) * 40 + 18) == Beam && i16(std::size_t(r) * 40 + 4) == -1);
    ASSERT_TRUE(marked);
    const auto l = load(path);
    ASSERT_TRUE(l->outcome.loaded) << (l->host.shown.empty() ? "" : l->host.shown[0].text);
    int marks = 0;
    for (const Element &e : l->model.elements)
        if (e.type == Beam) {
            // The mark must not come through as a node number, since code that indexes the nodes
            // by this slot would reach outside the table. A value of 0 is allowed.
            EXPECT_GE(e.nodes[2], 0);
            ++marks;
        }
    EXPECT_GT(marks, 0);
}

// The three files of a plain data set taken from a solved model file.
struct PlainSet
{
    // The mesh and result files are not listed, because the loader finds them beside this one by
    // their extensions.
    std::string dat;
};

// Takes the three streams out of a compound file and writes them as separate files sharing one
// base name. In text form the solver input and one word of the mesh differ; the results are the
// same bytes in both forms.
PlainSet writePlainSet(const std::string &model, const std::string &base, bool text)
{
    Bytes dat = streamOf(model, "Quiva.DAT"), msh = streamOf(model, "Quiva.MSH");
    if (text) {
        // The numbers the reader takes, written as a text data set after its "PKT3" line.
        std::vector<SourceValue> trace;
        PostModel m;
        ScriptedHost h;
        HostScope scope(h);
        // This load is run for its trace: it records the numbers in the order in which the reader
        // takes them, which is the order a text file must list them in. The numbers are not
        // checked here, so a bad trace would show up when the text form is loaded.
        loadPlainBytes(m, FileKind::PlainBinary, dat, msh, streamOf(model, "Quiva.RST"), true,
                       LoadOptions{1, &trace});
        std::string t = "PKT3\n";
        int column = 0;
        for (const SourceValue &v : trace) {
            char buf[40];
            // Whole numbers are printed without a fraction. Reals get ten significant digits, one
            // more than a float needs to come back as the same bits, so the text form can be
            // compared exactly with the others.
            if (v.real)
                std::snprintf(buf, sizeof buf, "%.9e", v.value);
            else
                std::snprintf(buf, sizeof buf, "%d", int(v.value));
            t += buf;
            // Ends a line after each eighth number: the counter is raised first, so numbers 8, 16
            // and so on are followed by a line break and the others by a blank.
            t += ++column % 8 == 0 ? "\n" : " ";
        }
        t += "\n";
        dat.assign(t.begin(), t.end());
        // The word that StepBeyondTheSolverInput damages. In the text form the step starts at
        // offset 5, after the four characters of the signature and the line break; the offset for
        // the binary form would point into the middle of the numbers.
        putF32(msh, 21 * 40, 5.0f); // the step starts after the first line
    }
    writeBytes(base + ".DAT", dat);
    writeBytes(base + ".MSH", msh);
    writeBytes(base + ".RST", streamOf(model, "Quiva.RST"));
    return {base + ".DAT"};
}

TEST(LoadResultFile, TextBinaryAndCompoundFormsLoadAlike)
{
    // Plain data sets carry the oldest layout: the model is written in format version 4.
    const std::string model = SolvedModel::path(0, 4);
    solver::testing::TempDir dir;
    // The compound form is the reference against which the two plain forms are compared. All three
    // come from one solved file, so any difference arises in the reading.
    const auto compound = load(model);
    const auto binary = load(writePlainSet(model, dir.folder() + "bin", false).dat);
    const auto text = load(writePlainSet(model, dir.folder() + "txt", true).dat);
    ASSERT_TRUE(compound->outcome.loaded);
    ASSERT_TRUE(binary->outcome.loaded);
    ASSERT_TRUE(text->outcome.loaded) << (text->host.shown.empty() ? "" : text->host.shown[0].text);
    EXPECT_EQ(binary->model.kind, FileKind::PlainBinary);
    EXPECT_EQ(text->model.kind, FileKind::PlainText);
    // The comparisons are exact throughout. They cover what is read (counts, coordinates,
    // displacements, Gauss points) and also what is computed from it (node values and ranges), so
    // a small error in reading would show twice.
    for (const PostModel *p : {&binary->model, &text->model}) {
        const PostModel &a = compound->model, &b = *p;
        EXPECT_EQ(a.nodeCount, b.nodeCount);
        EXPECT_EQ(a.elementCount, b.elementCount);
        EXPECT_EQ(a.continuumCount, b.continuumCount);
        EXPECT_EQ(a.materialCount, b.materialCount);
        EXPECT_EQ(a.analysisType, b.analysisType);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.disp, b.disp);
        EXPECT_EQ(a.gauss, b.gauss);
        EXPECT_EQ(a.nodes, b.nodes);
        EXPECT_EQ(a.range.max, b.range.max);
        EXPECT_EQ(a.range.min, b.range.min);
        EXPECT_EQ(a.stateWords, b.stateWords);
        // Sizes are asserted before the loops, as the loops index both models by the size of the
        // first.
        ASSERT_EQ(a.elements.size(), b.elements.size());
        for (std::size_t e = 0; e < a.elements.size(); ++e) {
            EXPECT_EQ(a.elements[e].nodes, b.elements[e].nodes);
            EXPECT_EQ(a.elements[e].type, b.elements[e].type);
            EXPECT_EQ(a.elements[e].material, b.elements[e].material);
        }
        ASSERT_EQ(a.keyPoints.size(), b.keyPoints.size());
        for (std::size_t k = 0; k < a.keyPoints.size(); ++k) {
            EXPECT_EQ(a.keyPoints[k].x, b.keyPoints[k].x);
            EXPECT_EQ(a.keyPoints[k].restraint, b.keyPoints[k].restraint);
        }
        ASSERT_EQ(a.segments.size(), b.segments.size());
        for (std::size_t s = 0; s < a.segments.size(); ++s) {
            EXPECT_EQ(a.segments[s].useCount, b.segments[s].useCount);
            EXPECT_EQ(a.segments[s].startKeyPoint, b.segments[s].startKeyPoint);
            EXPECT_EQ(a.segments[s].divisions, b.segments[s].divisions);
        }
        ASSERT_EQ(a.regions.size(), b.regions.size());
        EXPECT_EQ(a.regions[0].loops, b.regions[0].loops);
        EXPECT_EQ(a.regions[0].firstElement, b.regions[0].firstElement);
        EXPECT_EQ(a.pointRestraints.size(), b.pointRestraints.size());
    }
    // A format-4 segment line carries a segment load in its restraint code (-1 linear, -2
    // distributed); the compound reader derives the load kind from it.
    int derived = 0;
    for (const Segment &g : compound->model.segments) {
        // A restraint of -2 must give load kind 2 and one of -1 kind 1, while zero and the
        // positive codes are real restraints and give 0.
        EXPECT_EQ(g.loadKind, g.restraint < 0 ? -g.restraint : 0) << g.restraint;
        derived += g.restraint < 0;
    }
    // Exactly one segment of the square carries such a load. Without this line the loop would also
    // pass on a model in which no segment has a negative code.
    EXPECT_EQ(derived, 1);
    // The loads of a compound file come from the step's load extract; the plain forms agree.
    const Bytes extract = [&] {
        std::shared_ptr<Storage> root;
        EXPECT_EQ(StgOpenStorage(model, STGM_READ | STGM_SHARE_EXCLUSIVE, root), S_OK);
        auto step = model::file::openStorage(*root, "Step_1", "");
        return *model::file::readStream(*step, "Load.EXT", "");
    }();
    // The extract begins with two little-endian 16-bit counts, point loads and then segment loads:
    // the bytes 3, 0, 1, 0 would mean three and one. The shift binds more tightly than the bitwise
    // or, so no brackets are needed.
    EXPECT_EQ(int(compound->model.pointLoads.size()), extract[0] | extract[1] << 8);
    EXPECT_EQ(int(compound->model.segmentLoads.size()), extract[2] | extract[3] << 8);
    // The plain forms are compared with each other by number of loads. They have no load extract,
    // so their loads come from the solver input.
    EXPECT_EQ(binary->model.pointLoads.size(), text->model.pointLoads.size());
    EXPECT_EQ(binary->model.distributedLoads.size(), text->model.distributedLoads.size());
    EXPECT_EQ(binary->model.segmentLoads.size(), text->model.segmentLoads.size());
}

// Without its mesh data a set whose first line is a signature names the mesh file it misses; a
// plain file with neither (a binary set's data alone, a text file, an empty file) is no model, and
// the box names the file chosen.
TEST(LoadResultFile, APlainFileWithoutMeshDataIsNoModelUnlessItsSignatureSaysSo)
{
    solver::testing::TempDir dir;
    const std::string d = dir.folder();
    writePlainSet(SolvedModel::path(0, 4), d + "text", true);
    writePlainSet(SolvedModel::path(0, 4), d + "binary", false);
    // Removing the mesh files leaves two data files that differ in one respect: the text one
    // starts with a signature line and the binary one does not. That decides which of the two
    // messages is shown.
    std::remove((d + "text.MSH").c_str());
    std::remove((d + "binary.MSH").c_str());
    writeBytes(d + "notes.pmxl", {'n', 'o', 't', 'e', 's', '\n'});
    writeBytes(d + "empty.pmxl", {});
    const std::string notAModel = kx::text(modelstr::NotAModelFile);
    // Each path with the full text of its box. The first names the missing mesh file, not the file
    // chosen, because the signature shows that a set was meant; the other three name the file
    // chosen.
    const std::pair<std::string, std::string> cases[] = {
        {d + "text.DAT", kx::text(libstr::CannotOpenFile) + "\n" +
                             kx::text(libstr::ReasonFileMissing) + "\n対象: " + d + "text.MSH"},
        {d + "binary.DAT", notAModel + d + "binary.DAT"},
        {d + "notes.pmxl", notAModel + d + "notes.pmxl"},
        {d + "empty.pmxl", notAModel + d + "empty.pmxl"},
    };
    for (const auto &[path, said] : cases) {
        const auto l = load(path);
        EXPECT_FALSE(l->outcome.loaded) << path;
        // The id is the same in all four cases although the texts differ, so a caller that needs
        // the exact cause has to look at the text.
        EXPECT_EQ(l->outcome.messageId, poststr::OpenFailed) << path;
        ASSERT_EQ(l->host.shown.size(), 1u) << path;
        EXPECT_EQ(l->host.shown[0].text, said);
        EXPECT_EQ(l->host.shown[0].style, mb::Ok);
    }
}

// A path paired with the message that gives its reason, shared by the tests of the loader and of
// postdump.
struct UnreadablePath
{
    std::string path;
    libstr::Id reason;
};

// Paths in the folder `d` that cannot be read, each with the reason it cannot: a dangling link, a
// link loop, a file used as a folder, a name too long, nothing there.
std::vector<UnreadablePath> plantUnreadablePaths(const std::string &d)
{
    // An ordinary file, used further down as if it were a folder.
    writeBytes(d + "file", {'x'});
    std::filesystem::create_symlink(d + "gone.pmxl", d + "dangling.pmxl");
    // The link names itself as its target, so following it never arrives at a file and the system
    // gives up with an error.
    std::filesystem::create_symlink(d + "loop.pmxl", d + "loop.pmxl");
    // 300 characters exceed the 255 that common file systems allow in one name. The dangling link
    // and the missing file are kept apart because the first does exist as a link, and its reason
    // speaks of the target.
    return {
        {d + "dangling.pmxl", libstr::ReasonLinkTargetMissing},
        {d + "loop.pmxl", libstr::ReasonLinkLoop},
        {d + "file/m.pmxl", libstr::ReasonNotAFolder},
        {d + std::string(300, 'm') + ".pmxl", libstr::ReasonNameTooLong},
        {d + "none.pmxl", libstr::ReasonFileMissing},
    };
}

// A file Post cannot read is refused with the reason the open fails and the path, in the words
// of every program, not with a bare open failure.
TEST(LoadResultFile, AFileThatCannotBeReadIsToldByItsReasonAndPath)
{
    solver::testing::TempDir dir;
    const std::vector<UnreadablePath> cases = plantUnreadablePaths(dir.folder());
    for (const auto &c : cases) {
        const auto l = load(c.path);
        EXPECT_FALSE(l->outcome.loaded) << c.path;
        EXPECT_EQ(l->outcome.messageId, poststr::OpenFailed) << c.path;
        ASSERT_EQ(l->host.shown.size(), 1u) << c.path;
        // The box has three lines: that the file cannot be opened, why, and the path. The path is
        // the one the caller gave, so for a link it is the link that is named and not its target.
        EXPECT_EQ(l->host.shown[0].text, kx::text(libstr::CannotOpenFile) + "\n" +
                                             kx::text(c.reason) + "\n対象: " + c.path);
    }
}

TEST(LoadResultFile, PlainSetWithoutAnalysedStepIsNotAnalysed)
{
    solver::testing::TempDir dir;
    const PlainSet set = writePlainSet(SolvedModel::path(0, 4), dir.folder() + "set", false);
    Bytes msh = fileBytes(dir.folder() + "set.MSH");
    // The edit that StepOneNotAnalysed makes in a compound file. A plain set has no header that
    // claims an analysis, so there is no contradiction, and a count of zero just means that the
    // set has not been solved.
    putI32(msh, 40 + 16, 0);
    writeBytes(dir.folder() + "set.MSH", msh);
    EXPECT_EQ(load(set.dat)->outcome.messageId, poststr::NotAnalysed);
}

// `head` is the whole content of the file, not just its first line.
struct KindCase
{
    const char *name;
    const char *head;
    FileKind kind;
};

class DetectKind : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(DetectKind, ByTheFirstLine)
{
    solver::testing::TempDir dir;
    // Building the string from a C string stops at the first zero byte, so the Binary case writes
    // three bytes and not four. The kind is told from the start of the file alone; no mesh or
    // result files are needed.
    const std::string h = GetParam().head, path = dir.folder() + "f.DAT";
    writeBytes(path, Bytes(h.begin(), h.end()));
    EXPECT_EQ(DetectResultFileType(path), GetParam().kind);
}

// A carriage return before the line break is accepted, as files from other systems have it, but a
// trailing blank is not. A near miss such as PKT2 is not an error here; it falls through to
// binary.
INSTANTIATE_TEST_SUITE_P(
    Cases, DetectKind,
    ::testing::Values(KindCase{"Pkt3", "PKT3\n1 2", FileKind::PlainText},
                      KindCase{"Tkp3WithCarriageReturn", "TKP3\r\n1", FileKind::PlainText},
                      KindCase{"TrailingBlank", "PKT3 \n1", FileKind::PlainBinary},
                      KindCase{"Binary", "\x01\x02\x05\x00", FileKind::PlainBinary},
                      KindCase{"Pkt2", "PKT2\n1", FileKind::PlainBinary}),
    kx::testing_support::CaseName{});

TEST(ChangeResultMode, StrainModeReadsTheStrainBlockAndBack)
{
    auto l = load(SolvedModel::path(0));
    ASSERT_TRUE(l->outcome.loaded);
    HostScope scope(l->host);
    // A copy, because the switch below overwrites the Gauss records in the model.
    const auto stress = l->model.gauss;
    ASSERT_TRUE(changeResultMode(l->model, ResultMode::Strain));
    // State words belong to the stress block, so strain mode must leave none behind from the load
    // before.
    EXPECT_TRUE(l->model.stateWords.empty());
    for (std::size_t g = 0; g < l->model.gauss.size(); ++g) {
        // Coordinates of the point are the same in both blocks; the values are not.
        EXPECT_FLOAT_EQ(float(l->model.gauss[g][0]), float(stress[g][0]));
        // Slot 3 holds a small strain now. A value of 1 or more would mean that stresses were
        // still there or that the wrong block was read.
        EXPECT_LT(std::fabs(l->model.gauss[g][3]), 1.0);
    }
    // The way back must give the same bits as the first load. It works from the result bytes kept
    // in the model, so repeated switching cannot let rounding build up.
    ASSERT_TRUE(changeResultMode(l->model, ResultMode::Stress));
    EXPECT_EQ(l->model.gauss, stress);
}

// postdump's displacements against the result file as rstdump decodes it.
std::string run(const std::string &cmd)
{
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    // fread returns 0 at the end of the output, which ends the loop. A shorter last block is
    // appended by its actual length.
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    pclose(p);
    return out;
}

// Maps node numbers to their two displacements. A line lacking any of the three labels is skipped,
// so headings and other tables do no harm. "node 3 ux 0.5 uy -1" gives entry 3 with 0.5 and -1;
// the numbers added to the positions are the lengths of the labels.
std::map<int, std::pair<double, double>> displacements(const std::string &text)
{
    std::map<int, std::pair<double, double>> d;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.find("node ");
        const auto ux = line.find("ux ");
        const auto uy = line.find("uy ");
        if (at == std::string::npos || ux == std::string::npos || uy == std::string::npos)
            continue;
        d[std::stoi(line.substr(at + 5))] = {std::stod(line.substr(ux + 3)),
                                             std::stod(line.substr(uy + 3))};
    }
    return d;
}

TEST(Postdump, AgreesWithTheResultFileAsRstdumpDecodesIt)
{
    // Runs for both record lengths, since the two programs must agree on where the records lie in
    // either layout.
    for (int version : {0, 1}) {
        const std::string model = SolvedModel::path(version);
        solver::testing::TempDir dir;
        // rstdump takes the result and mesh data as separate files, so the two streams are first
        // taken out of the compound file.
        writeBytes(dir.folder() + "w.RST", streamOf(model, "Quiva.RST"));
        writeBytes(dir.folder() + "w.MSH", streamOf(model, "Quiva.MSH"));
        const std::string bin = KX_BIN_DIR;
        const std::string post = run(bin + "/postdump '" + model + "'");
        const std::string rst =
            run(bin + "/rstdump --full '" + dir.folder() + "w.RST' '" + dir.folder() + "w.MSH'");
        const auto a = displacements(post), b = displacements(rst);
        // Checked first, and with the output as its message: two empty maps would be equal, and
        // the comparison below would then pass on output that could not be parsed.
        ASSERT_EQ(a.size(), 21u) << post;
        ASSERT_EQ(b.size(), a.size()) << rst;
        // Exact comparison of the parsed numbers, which holds as long as both programs print a
        // displacement with the same digits.
        EXPECT_EQ(a, b);
        EXPECT_NE(post.find("steps analysed: 1\n"), std::string::npos);
        EXPECT_NE(post.find(version ? "44-byte" : "40-byte"), std::string::npos);
    }
}

TEST(Postdump, RefusedFileGivesTheMessageAndStatusOne)
{
    solver::testing::TempDir dir;
    const std::string path = dir.folder() + "m.pmxl";
    writeBytes(path, fileBytes(SolvedModel::path(0)));
    replaceStream(path, "CSelFileDlg.Header", {'P', 'K', 'T', '4', 0});
    // Error output is merged into the captured text, and the shell adds the exit status as a last
    // line, because run itself does not return it.
    const std::string out =
        run(std::string(KX_BIN_DIR "/postdump '") + path + "' 2>&1; echo status $?");
    EXPECT_NE(out.find("未解析データです"), std::string::npos) << out;
    EXPECT_NE(out.find("status 1"), std::string::npos) << out;
}

// A path that cannot be read is refused with its real reason and the path, in the words every
// program uses (not the bare open failure).
TEST(Postdump, NamesTheReasonAPathCannotBeRead)
{
    solver::testing::TempDir dir;
    const std::vector<UnreadablePath> cases = plantUnreadablePaths(dir.folder());
    for (const auto &c : cases) {
        const std::string out =
            run(std::string("timeout 20 " KX_BIN_DIR "/postdump '") + c.path + "' 2>&1; echo $?");
        // The whole output is compared, so nothing else may be printed besides the message and the
        // status. The time limit passes the program's own status through when it ends in time.
        EXPECT_EQ(out, "postdump: " + cannotReadMessage(c.path) + "\n1\n");
        // Looks for the planted reason by itself. The line above takes its expected text from the
        // same function that the program may use, so it could not show that the reason is the
        // right one.
        EXPECT_NE(out.find(kx::text(c.reason)), std::string::npos) << out;
    }
}

// The stored member records of the step, as Post keeps them, in full: one line each, by kind and
// segment in the order read.
TEST(Postdump, ListsTheStoredMemberRecordsAsPostKeepsThem)
{
    solver::testing::TempDir dir;
    model::ModelData st;
    model::file::buildSquareWithMembers(st);
    const std::string path = dir.folder() + "members.pmxl";
    ASSERT_EQ(testing::writeAndSolve(st, path, 1), "");
    const auto l = load(path);
    ASSERT_TRUE(l->outcome.loaded);
    std::string expected = "members:\n";
    const struct
    {
        int kind;
        const char *line;
        int values;
    } kinds[] = {
        {kMemberWire, "  wire segment %d  x %.9g  y %.9g  n %.9g\n", 1},
        {kMemberContact, "  contact segment %d  x %.9g  y %.9g  shear %.9g  normal %.9g\n", 2},
        {kMemberBeam, "  beam segment %d  x %.9g  y %.9g  n %.9g  m %.9g  s %.9g\n", 3}};
    int records = 0;
    for (const auto &k : kinds) {
        // A kind of which the step has no records is skipped and adds no line, as the expected
        // text lists records and not kinds.
        const auto &members = memberResults(l->model, k.kind);
        if (!members)
            continue;
        for (const SegmentMembers &sm : *members)
            for (const MemberValue &v : sm.values) {
                ++records;
                char line[200];
                // All three values are passed whatever the kind: printf ignores arguments beyond
                // those its format uses, so a wire line takes the first and leaves the others.
                // Segments are counted from 0 in the model and printed from 1.
                std::snprintf(line, sizeof line, k.line, sm.segment + 1, double(v.x), double(v.y),
                              double(v.v[0]), double(v.v[1]), double(v.v[2]));
                expected += line;
            }
    }
    // Four wire records and eight beam records.
    EXPECT_EQ(records, 12);
    const std::string out = run(std::string(KX_BIN_DIR "/postdump '") + path + "'");
    const auto at = out.find("members:\n");
    ASSERT_NE(at, std::string::npos) << out;
    // Compares from the heading to the end of the output, so the member list must be complete, in
    // order and the last thing printed.
    EXPECT_EQ(out.substr(at), expected);
}

// Names that lead to no file of a model are refused with the open message: no abort on a folder,
// no endless read of a device, no wait on a FIFO (status 1, not the 124 of the time limit).
TEST(Postdump, RefusesFoldersDevicesAndFifos)
{
    solver::testing::TempDir dir;
    const std::string d = dir.folder();
    std::filesystem::create_directory(d + "folder.pmxl");
    std::filesystem::create_symlink("/dev/zero", d + "zero.pmxl");
    // Opening a FIFO for reading normally waits until someone opens it for writing, and here
    // nobody does. A loader that simply opened the path would hang until the time limit.
    ASSERT_EQ(::mkfifo((d + "fifo.pmxl").c_str(), 0644), 0);
    // A plain set whose mesh and results are folders, and one whose results lead to /dev/zero.
    writeBytes(d + "set.DAT", {'P', 'K', 'T', '3', '\n'});
    std::filesystem::create_directory(d + "set.MSH");
    std::filesystem::create_directory(d + "set.RST");
    const PlainSet endless = writePlainSet(SolvedModel::path(0), d + "endless", false);
    // The results give way to a link to a device that never ends, while the solver input and the
    // mesh stay as written. This carries the load past the first two files, to the third.
    std::filesystem::remove(d + "endless.RST");
    std::filesystem::create_symlink("/dev/zero", d + "endless.RST");
    for (const char *name : {"folder.pmxl", "zero.pmxl", "fifo.pmxl", "set.DAT", "endless.DAT"}) {
        const std::string out = run(std::string("timeout 20 " KX_BIN_DIR "/postdump '") + d + name +
                                    "' 2>&1; echo status $?");
        // The line break is part of the text searched for: "status 124", which the time limit
        // would give, also begins with "status 1" and must not pass.
        EXPECT_NE(out.find("status 1\n"), std::string::npos) << name << ": " << out;
    }
}

} // namespace
} // namespace kx::post
