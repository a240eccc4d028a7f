// The solver input leaves the model file byte for byte and its results record by record in the
// layout the run uses; the store-back replaces the results in one commit, labels them with the
// layout the run used and marks the model analysed; the extended model values
// answer 0 when absent.

#include "driver/run/model_transfer.h"

#include "driver/run/testing/run_testing.h"
#include "platform/compound_file/stg_result.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <filesystem>
#include <functional>
#include <regex>

namespace kx::run {
namespace {

using namespace testing;

// Byte b of record i is i * 50 + b + 1, so 44-byte records run 1 to 44, 51 to 94 and 101 to 144.
// No value occurs twice, which exposes a shifted or swapped record, and none is zero, so padding
// can't be mistaken for copied data. That holds only for lengths up to 50 and small counts.
std::string records(int count, int length)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        for (int b = 0; b < length; ++b)
            out.push_back(static_cast<char>(i * 50 + b + 1));
    return out;
}

// One pairing of the model's layout with the run's. fromLength is the record length written into
// the model, toLength the one expected in the work file; both are spelled out instead of being
// computed by resultRecordLength, so the expectation stays independent of it.
struct RelayCase
{
    const char *name;
    std::optional<int16_t> modelLayout; // "RSTFileVersion", nothing when absent
    int16_t runLayout;
    int fromLength, toLength;
};

class RelayTest : public ::testing::TestWithParam<RelayCase>
{
};

TEST_P(RelayTest, ResultRecordsAreReLaidForTheRun)
{
    const RelayCase &c = GetParam();
    TempDir dir;
    auto streams = plainModel();
    streams[layout::kResults] = records(3, c.fromLength);
    // With no value the test adds no label, and the records must then be read as layout 0, that is
    // 40 bytes long.
    if (c.modelLayout)
        streams[layout::kResultVersion] = int16Bytes(*c.modelLayout);
    writeModel(dir.file("m.pmxl"), streams);
    auto work = WorkSet::make(PreWorkNames, dir.path().string());
    ASSERT_TRUE(work);
    const CopyOutInfo info = copyOutSolverInput(dir.file("m.pmxl"), *work, c.runLayout);

    EXPECT_TRUE(info.hadResults);
    const std::string out = testing_support::readBytes(work->resultPath());
    // Must stop the test on a mismatch: the substr calls below throw when the offset lies beyond
    // the end. Three records make 120 bytes at length 40 and 132 at length 44.
    ASSERT_EQ(out.size(), 3u * c.toLength);
    for (int i = 0; i < 3; ++i) {
        const std::string rec = out.substr(i * c.toLength, c.toLength);
        // The shorter length is what survives: 40 bytes when 44 becomes 40 and also when 40
        // becomes 44.
        const int kept = std::min(c.fromLength, c.toLength);
        // Source and target offsets advance by different lengths. From 40 to 44, record 1 is read
        // at 40 in the model's data and expected at 44 in the work file.
        EXPECT_EQ(rec.substr(0, kept), records(3, c.fromLength).substr(i * c.fromLength, kept));
        // Four zero bytes when the record grew; when it shrank or kept its length, both sides are
        // empty strings.
        EXPECT_EQ(rec.substr(kept), std::string(c.toLength - kept, '\0'));
    }
    EXPECT_EQ(testing_support::readBytes(work->dataPath()), "DATA-BYTES");
    EXPECT_EQ(testing_support::readBytes(work->meshPath()), std::string(64, '\x11'));
}

using kx::testing_support::operator<<;
// The last case labels the model 2, which is neither known layout, and expects its records to be
// taken as 40 bytes.
INSTANTIATE_TEST_SUITE_P(Layouts, RelayTest,
                         ::testing::Values(RelayCase{"From44To40", 1, 0, 44, 40},
                                           RelayCase{"From40To44", 0, 1, 40, 44},
                                           RelayCase{"UnlabelledIs40", std::nullopt, 1, 40, 44},
                                           RelayCase{"Kept44", 1, 1, 44, 44},
                                           RelayCase{"OtherLabelIs40", 2, 0, 40, 40}),
                         kx::testing_support::CaseName{});

TEST(CopyOutTest, AModelWithoutResultsGetsNoResultFileAndFileVersionFour)
{
    TempDir dir;
    auto streams = plainModel();
    // Takes the version stream away so that the 4 checked below can only be the default.
    streams.erase(layout::kFileVersion);
    writeModel(dir.file("m.pmxl"), streams);
    auto work = WorkSet::make(PreWorkNames, dir.path().string());
    const CopyOutInfo info = copyOutSolverInput(dir.file("m.pmxl"), *work, 1);
    EXPECT_FALSE(info.hadResults);
    EXPECT_EQ(info.fileVersion, 4);
    EXPECT_FALSE(std::filesystem::exists(work->resultPath()));
}

TEST(CopyOutTest, AMissingInputStreamOrModelIsAnError)
{
    TempDir dir;
    auto streams = plainModel();
    streams.erase(layout::kMesh);
    writeModel(dir.file("m.pmxl"), streams);
    auto work = WorkSet::make(PreWorkNames, dir.path().string());
    EXPECT_THROW(copyOutSolverInput(dir.file("m.pmxl"), *work, 1), TransferError);
    // The work set of the failed copy above is used again; here the model file itself doesn't
    // exist.
    EXPECT_THROW(copyOutSolverInput(dir.file("none.pmxl"), *work, 1), TransferError);
}

// A model the run cannot take is refused in the user's words, with the file: no internal English
// text in the message.
struct RefusalCase
{
    const char *name;
    // Puts the unusable model at `path`, or leaves nothing there, as MissingModel does.
    std::function<void(const std::string &path)> arrange;
};

const RefusalCase kRefusals[] = {
    {"MissingModel", [](const std::string &) {}},
    {"NotAModel", [](const std::string &path) { testing_support::writeBytes(path, "garbage"); }},
    {"NoMesh",
     [](const std::string &path) {
         auto streams = plainModel();
         streams.erase(layout::kMesh);
         writeModel(path, streams);
     }},
    {"NoSolverData",
     [](const std::string &path) {
         auto streams = plainModel();
         streams.erase(layout::kSolverData);
         writeModel(path, streams);
     }},
};

class RefusalTextTest : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(RefusalTextTest, SaysWhyInTheUsersWordsAndNamesTheFile)
{
    TempDir dir;
    const std::string path = dir.file("m.pmxl");
    GetParam().arrange(path);
    auto work = WorkSet::make(PreWorkNames, dir.path().string());
    ASSERT_TRUE(work);
    try {
        (void)copyOutSolverInput(path, *work, 1);
        ADD_FAILURE() << "copied out";
    } catch (const TransferError &e) {
        std::string said = e.what();
        // The path is cut out before the text is searched, since a folder or file name could
        // itself look like English words.
        const std::size_t at = said.find(path);
        ASSERT_NE(at, std::string::npos) << said;
        said.erase(at, path.size());
        // Two lower-case ASCII words with a space between them count as English text; a single
        // word, such as a stream name, passes.
        EXPECT_FALSE(std::regex_search(said, std::regex("[a-z]+ [a-z]+"))) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(Models, RefusalTextTest, ::testing::ValuesIn(kRefusals),
                         kx::testing_support::CaseName{});

// The results could never be stored back: refused before the run, with no work file made. By
// the mode: CI runs as the superuser, whom permissions do not stop.
TEST(CopyOutTest, AReadOnlyModelIsRefusedBeforeTheRun)
{
    TempDir dir;
    writeModel(dir.file("m.pmxl"), plainModel());
    // Replaces the whole mode, so it has to come after the model is written.
    std::filesystem::permissions(dir.file("m.pmxl"), std::filesystem::perms::owner_read);
    auto work = WorkSet::make(PreWorkNames, dir.path().string());
    ASSERT_TRUE(work);
    try {
        (void)copyOutSolverInput(dir.file("m.pmxl"), *work, 1);
        ADD_FAILURE() << "a read-only model was copied out for a run";
    } catch (const TransferError &e) {
        // The refusal carries the storage error code for denied access, which tells it from a
        // model that can't be read.
        EXPECT_EQ(e.code(), STG_E_ACCESSDENIED);
    }
    EXPECT_FALSE(std::filesystem::exists(work->dataPath()));
}

TEST(ResultLayoutTest, OnlyOneMeans44ByteRecords)
{
    EXPECT_EQ(normalResultLayout(1), 1);
    // 44 is a record length, not a layout version, so even that setting gives 0 and with it
    // 40-byte records.
    for (int v : {0, 2, -1, 44})
        EXPECT_EQ(normalResultLayout(v), 0) << v;
}

TEST(StoreBackTest, ReplacesTheResultsAndMarksTheModelAnalysed)
{
    TempDir dir;
    auto streams = plainModel();
    // Ten records of 44 bytes labelled 1, while the run uses layout 0: both the old bytes and the
    // old label have to go.
    streams[layout::kResults] = std::string(440, 'o');
    streams[layout::kResultVersion] = int16Bytes(1);
    writeModel(dir.file("m.pmxl"), streams);
    auto work = WorkSet::make(DriverWorkNames, dir.path().string());
    const CopyOutInfo input = copyOutSolverInput(dir.file("m.pmxl"), *work, 0);
    // Plays the solver's part by overwriting the work files; 80 bytes are two records of the run's
    // 40-byte layout.
    testing_support::writeBytes(work->meshPath(), "new mesh");
    testing_support::writeBytes(work->resultPath(), std::string(80, 'n'));
    StoreResultsBack(input, *work, 0);

    const std::string m = dir.file("m.pmxl");
    EXPECT_EQ(readModelStream(m, layout::kMesh), "new mesh");
    EXPECT_EQ(readModelStream(m, layout::kResults), std::string(80, 'n'));
    EXPECT_EQ(readModelStream(m, layout::kResultVersion), int16Bytes(0));
    // Length 5 takes in the terminating zero, which belongs to the stored signature.
    EXPECT_EQ(readModelStream(m, layout::kHeaderSignature), std::string("TKP4", 5));
    EXPECT_EQ(readModelStream(m, layout::kSolverData), "DATA-BYTES");
}

TEST(StoreBackTest, NoResultFilesMeansNothingIsWritten)
{
    TempDir dir;
    writeModel(dir.file("m.pmxl"), plainModel());
    auto work = WorkSet::make(DriverWorkNames, dir.path().string());
    const CopyOutInfo input = copyOutSolverInput(dir.file("m.pmxl"), *work, 1);
    testing_support::writeBytes(work->meshPath(), "new mesh");
    // The mesh work file is there and differs from the model's, so only the absent result file can
    // stop the store. remove() doesn't fail if the file never existed.
    std::filesystem::remove(work->resultPath());
    EXPECT_THROW(StoreResultsBack(input, *work, 1), TransferError);
    // The old mesh proves that nothing was half stored: the new one must not go in without its
    // results.
    EXPECT_EQ(readModelStream(dir.file("m.pmxl"), layout::kMesh), std::string(64, '\x11'));
}

TEST(ExtendedValueTest, AnswersTheAskedValueOrZero)
{
    TempDir dir;
    auto streams = plainModel();
    // Two 16-bit values back to back, stored for step 2 only.
    streams[layout::physicalModelStream(2)] = int16Bytes(-3) + int16Bytes(9);
    writeModel(dir.file("m.pmxl"), streams);
    const std::string m = dir.file("m.pmxl");
    // The stored 16 bits are sign-extended: -3 has to come back as -3, not as 65533.
    EXPECT_EQ(readExtendedModelValue(m, 2, 1), -3);
    EXPECT_EQ(readExtendedModelValue(m, 2, 0), 9);
    EXPECT_EQ(readExtendedModelValue(m, 2, 2), 0);
    // A step without a stream, and below it a file that doesn't exist, answer 0 instead of
    // throwing, unlike copyOutSolverInput, which throws for a missing model.
    EXPECT_EQ(readExtendedModelValue(m, 1, 1), 0);
    EXPECT_EQ(readExtendedModelValue(dir.file("none"), 2, 1), 0);
}

} // namespace
} // namespace kx::run
