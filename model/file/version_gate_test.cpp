// The open's version gate decides from the file's version and the three overrides (ini
// ForcedReadVer, registry ForcedReadVer and ForcedConvert) whether a file is read as it stands,
// read-only, converted in place, converted from an old plain set, refused or abandoned; and a
// conversion keeps the original bytes as ".bak", leaves the original intact when interrupted at any
// write, refuses models of more than 20 steps and reads back to the same model as the old layout
// read directly.

#include "model/file/version_gate.h"

#include "library/errors/error.h"
#include "library/host/scripted_host.h"
#include "library/settings/ini_backend.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "model/file/model_file_layout.h"
#include "model/file/model_version.h"
#include "model/file/storage_access.h"
#include "model/file/testing/model_file_testing.h"
#include "model/file/testing/old_file_fixtures.h"
#include "platform/formats/solver_input_layout.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace kx::model::file {
namespace {

using testing::TempDir;

// Reads the whole file unchanged, binary mode keeping line ends as they are. A file that cannot be
// opened gives an empty result instead of an error, so two missing files would compare equal.
Bytes fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Settings, ini file and dialogs of one open, all in memory.
class GateTest : public ::testing::Test
{
protected:
    // Declaration order matters from here on: each scope holds a reference to the object declared
    // just before it, so that object must be constructed first and destroyed last.
    MemoryIni ini;
    IniBackendScope iniScope{ini};
    MemorySettings registry;
    SettingsBackendScope registryScope{registry};
    ScriptedHost dialogs;
    HostScope hostScope{dialogs};
    TempDir dir;
    std::unique_ptr<model::ModelData> store = std::make_unique<model::ModelData>();
};

// What a test sees of the gate from outside. Refused and Abandoned both leave by an exception;
// they differ in whether the program gave up with a warning or the user cancelled a dialog.
enum class Outcome { Read, ReadOnly, Converted, ConvertedSet, Refused, Abandoned };

// The test compares these names instead of the enum values, so a failure prints a readable word.
const char *outcomeName(Outcome o)
{
    switch (o) {
    case Outcome::Read:
        return "Read";
    case Outcome::ReadOnly:
        return "ReadOnly";
    case Outcome::Converted:
        return "Converted";
    case Outcome::ConvertedSet:
        return "ConvertedSet";
    case Outcome::Refused:
        return "Refused";
    case Outcome::Abandoned:
        return "Abandoned";
    }
    // Reached only by a value outside the enumeration. Without a default label the compiler can
    // still warn when a new outcome is not handled above.
    return "?";
}

struct GateCase
{
    const char *name;
    const char *signature; // old plain set with this first line, or nullptr
    // Ignored when a signature is given; those rows pass 0.
    int version;           // compound file of this version
    // For both version texts, nullptr leaves the setting unwritten, so its default applies, which
    // is not the same as writing an empty text.
    const char *iniReadVer;
    const char *registryReadVer;
    bool forcedConvert;
    std::deque<int> boxAnswers;   // conversion dialog, refusal messages
    std::deque<int> errorAnswers; // the too-new announcement
    Outcome outcome;
    // Compared for Read, ReadOnly and ConvertedSet rows; the other outcomes are judged by the
    // files on disk and the dialogs.
    int docVersion; // the document record after the gate
};

// GateTest already derives from the gtest base class, so the parameter comes in through
// WithParamInterface rather than TestWithParam, which would bring in that base a second time.
class GateDecision : public GateTest, public ::testing::WithParamInterface<GateCase>
{
};

// Writes the file a row describes, sets the overrides, runs the gate and works out the outcome
// from the result, the files and the dialogs. The row's expected outcome is not consulted until
// that is done.
TEST_P(GateDecision, DecidesFromVersionAndOverrides)
{
    const GateCase &c = GetParam();
    const std::string path = dir.file(c.signature ? "old.dat" : "model.pmxl");
    if (c.signature)
        testing::writePlainSetFixture(path, c.signature);
    else
        testing::writeCompoundFixture(path, c.version);
    if (c.iniReadVer) {
        ASSERT_TRUE(ini.writeString(VorizuIni, "PreProcessor", "ForcedReadVer", c.iniReadVer));
    }
    // The values go to the in-memory registry of the fixture, where the settings object that the
    // gate creates for itself finds them.
    const PreProcessorSettings settings;
    if (c.registryReadVer)
        settings.ForcedReadVer.setValue(c.registryReadVer);
    settings.ForcedConvert.setValue(c.forcedConvert);
    dialogs.boxAnswers = c.boxAnswers;
    dialogs.errorAnswers = c.errorAnswers;
    // Must be taken before the gate runs, because an in-place conversion rewrites this very path.
    const Bytes before = fileBytes(path);

    Outcome got = Outcome::Read;
    try {
        const VersionGateResult r = CheckModelVersionOnOpen(*store, path);
        // A first guess from the flag, which the file checks below may replace.
        got = r.readOnly ? Outcome::ReadOnly : Outcome::Read;
        // A converted plain set shows itself by a new path beside the old one, and the new file
        // must really be stored in version 7. In every other case the gate has to hand back the
        // path it was given.
        if (r.path == dir.file("old.2DQ") && detectStoredModelFileVersion(r.path) == 7)
            got = Outcome::ConvertedSet;
        else
            EXPECT_EQ(r.path, path);
        // The backup is the evidence of an in-place conversion, so it overrides the guess. A
        // version 8 file with minimum 9 is first announced as too new and then converted, and must
        // count as Converted.
        if (std::filesystem::exists(backupPathOf(path)))
            got = Outcome::Converted;
    } catch (const UserException &) {
        // The last dialog tells the two apart. A message box with the exclamation icon is a
        // refusal, and so is an exception without any dialog; a cancelled conversion question or
        // too-new announcement counts as Abandoned.
        got = dialogs.shown.empty() || (dialogs.shown.back().kind == "box" &&
                                        dialogs.shown.back().style & mb::IconExclamation)
                  ? Outcome::Refused
                  : Outcome::Abandoned;
    } catch (const std::exception &) {
        got = Outcome::Refused; // the in-place conversion cannot open a plain file
    }
    EXPECT_STREQ(outcomeName(got), outcomeName(c.outcome));
    // Answers left in a queue mean the gate asked fewer questions than the row expects, even if
    // the outcome happens to agree.
    EXPECT_TRUE(dialogs.boxAnswers.empty() && dialogs.errorAnswers.empty())
        << "an expected dialog was not shown";
    if (c.outcome == Outcome::Converted) {
        // The backup must hold the original byte for byte, while the file under the original name
        // is now in the current version.
        EXPECT_EQ(fileBytes(backupPathOf(path)), before);
        EXPECT_EQ(detectStoredModelFileVersion(path), 7u);
    } else {
        // Everything but an in-place conversion leaves the source untouched. This includes
        // ConvertedSet, which writes its result to another file.
        EXPECT_EQ(fileBytes(path), before);
        EXPECT_FALSE(std::filesystem::exists(backupPathOf(path)));
        if (c.outcome != Outcome::Refused && c.outcome != Outcome::Abandoned) {
            EXPECT_EQ(store->Doc.fileVersion, c.docVersion);
        }
    }
}

constexpr int Ok = id::Ok;
constexpr int Cancel = id::Cancel;

using kx::testing_support::operator<<;
// With no override the minimum is 7, so versions 4 to 6 convert and 7 is read. Registry "5" reads
// version 5 because 5 < 5 is false, but converts version 4. "abc" has no leading digits and gives
// 0, so even 4 is read. An ini version is expected in place of the file's own: "6" makes a version
// 7 file convert, "7" lets a plain set pass as current, and "5" sends a plain set to the in-place
// conversion, which fails on it.
INSTANTIATE_TEST_SUITE_P(
    Table, GateDecision,
    ::testing::Values(
        GateCase{"CurrentIsRead", nullptr, 7, nullptr, nullptr, false, {}, {}, Outcome::Read, 7},
        GateCase{"Version6IsConverted",
                 nullptr,
                 6,
                 nullptr,
                 nullptr,
                 false,
                 {Ok},
                 {},
                 Outcome::Converted,
                 7},
        GateCase{"Version5IsConverted",
                 nullptr,
                 5,
                 nullptr,
                 nullptr,
                 false,
                 {Ok},
                 {},
                 Outcome::Converted,
                 7},
        GateCase{"WithoutVersionIsConverted",
                 nullptr,
                 4,
                 nullptr,
                 nullptr,
                 false,
                 {Ok},
                 {},
                 Outcome::Converted,
                 7},
        GateCase{"CancelledConversion",
                 nullptr,
                 5,
                 nullptr,
                 nullptr,
                 false,
                 {Cancel},
                 {},
                 Outcome::Abandoned,
                 5},
        GateCase{"TooNewContinued",
                 nullptr,
                 8,
                 nullptr,
                 nullptr,
                 false,
                 {},
                 {errans::Continue},
                 Outcome::ReadOnly,
                 8},
        GateCase{"TooNewCancelled",
                 nullptr,
                 8,
                 nullptr,
                 nullptr,
                 false,
                 {},
                 {errans::Cancel},
                 Outcome::Abandoned,
                 8},
        GateCase{"RegistryMinimum5ReadsVersion5",
                 nullptr,
                 5,
                 nullptr,
                 "5",
                 false,
                 {},
                 {},
                 Outcome::Read,
                 5},
        GateCase{"RegistryMinimum5ConvertsVersion4",
                 nullptr,
                 4,
                 nullptr,
                 "5",
                 false,
                 {Ok},
                 {},
                 Outcome::Converted,
                 7},
        GateCase{"RegistryMinimumNotANumber",
                 nullptr,
                 4,
                 nullptr,
                 "abc",
                 false,
                 {},
                 {},
                 Outcome::Read,
                 4},
        GateCase{"RegistryMinimumAboveTooNew",
                 nullptr,
                 8,
                 nullptr,
                 "9",
                 false,
                 {Ok},
                 {errans::Continue},
                 Outcome::Converted,
                 7},
        GateCase{"ForcedConvertCurrent",
                 nullptr,
                 7,
                 nullptr,
                 nullptr,
                 true,
                 {Ok},
                 {},
                 Outcome::Converted,
                 7},
        GateCase{"IniVersion7OnCurrent", nullptr, 7, "7", nullptr, false, {}, {}, Outcome::Read, 7},
        GateCase{"IniVersion6ConvertsCurrent",
                 nullptr,
                 7,
                 "6",
                 nullptr,
                 false,
                 {Ok},
                 {},
                 Outcome::Converted,
                 7},
        GateCase{"OldSetConverted",
                 "TKP3",
                 0,
                 nullptr,
                 nullptr,
                 false,
                 {Ok},
                 {},
                 Outcome::ConvertedSet,
                 7},
        GateCase{"OldSetCancelled",
                 "PKT",
                 0,
                 nullptr,
                 nullptr,
                 false,
                 {Cancel},
                 {},
                 Outcome::Abandoned,
                 1},
        GateCase{"OldSetWithIniVersion7IsRead",
                 "PKT2",
                 0,
                 "7",
                 nullptr,
                 false,
                 {},
                 {},
                 Outcome::Read,
                 7},
        GateCase{"OldSetWithIniVersion5GoesToConversion",
                 "PKT2",
                 0,
                 "5",
                 nullptr,
                 false,
                 {Ok},
                 {},
                 Outcome::Refused,
                 5},
        GateCase{"OldSetForcedConvert",
                 "PKT3",
                 0,
                 nullptr,
                 nullptr,
                 true,
                 {Ok},
                 {},
                 Outcome::ConvertedSet,
                 7}),
    kx::testing_support::CaseName{});

// Opens each step twice, once in the old layout and once through the conversion, and expects equal
// models. Every pass starts from a fresh copy, because the second open rewrites the file it is
// given.
TEST_F(GateTest, ConvertedFileReadsAsTheOldLayoutReadDirectly)
{
    const std::string path = dir.file("three.pmxl");
    testing::writeCompoundFixture(path, 5, 3);
    for (int step = 1; step <= 3; ++step) {
        std::filesystem::remove(backupPathOf(path));
        std::filesystem::copy_file(path, dir.file("copy.pmxl"),
                                   std::filesystem::copy_options::overwrite_existing);
        // The direct read has to come first, while the copy is still in version 5.
        auto direct = std::make_unique<model::ModelData>();
        ReadOptions old;
        old.step = step;
        old.layoutVersion = 5;
        {
            MemorySettings noMinimum; // read version 5 as it stands
            SettingsBackendScope s(noMinimum);
            // Lowers the minimum to 5 so that the open does not convert. The setting lives in a
            // registry of this block, so the second open is back at the fixture's registry and the
            // default minimum of 7.
            PreProcessorSettings().ForcedReadVer.setValue("5");
            ASSERT_TRUE(openModelFile(*direct, dir.file("copy.pmxl"), old).ok);
        }
        // Answers the one conversion question of the second open; the direct read above asks
        // nothing.
        dialogs.boxAnswers = {Ok};
        ReadOptions current;
        current.step = step;
        const OpenResult r = openModelFile(*store, dir.file("copy.pmxl"), current);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(store->Doc.fileVersion, 7);
        testing::expectSameModel(*direct, *store);
        // A backup left behind would make the conversion of the next step refuse, as
        // ExistingBackupRefusesAndChangesNothing shows.
        std::filesystem::remove(dir.file("copy.bak"));
    }
}

// The text of a step can change length with the layout, so offsets carried over from version 5
// could point to the wrong places.
TEST_F(GateTest, ConversionRewritesTheStepOffsets)
{
    const std::string path = dir.file("three.pmxl");
    testing::writeCompoundFixture(path, 5, 3);
    dialogs.boxAnswers = {Ok};
    CheckModelVersionOnOpen(*store, path);
    const auto elements = testing::readAllElements(path);
    const Bytes &msh = elements.at(layout::kMesh);
    // Three steps are checked through four values: the first is 0, and the last must equal the
    // length of the solver data, which makes it the end of step 3. They are stored as floats,
    // hence the cast before the size is compared.
    const std::vector<float> offsets = testing::stepOffsets(msh, 4);
    EXPECT_EQ(offsets[0], 0.0f);
    EXPECT_LT(offsets[1], offsets[2]);
    EXPECT_LT(offsets[2], offsets[3]);
    EXPECT_EQ(std::size_t(offsets[3]), elements.at(layout::kSolverData).size());
}

TEST_F(GateTest, ExistingBackupRefusesAndChangesNothing)
{
    const std::string path = dir.file("b.pmxl");
    testing::writeCompoundFixture(path, 5);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the gate runs.
    std::ofstream(backupPathOf(path)) << "earlier backup";
    const Bytes before = fileBytes(path);
    // The first answer agrees to the conversion, the second closes the message that refuses it.
    dialogs.boxAnswers = {Ok, Ok};
    EXPECT_THROW(CheckModelVersionOnOpen(*store, path), UserException);
    // The text says that the backup could not be created and that the conversion is stopped.
    EXPECT_EQ(dialogs.shown.back().text,
              "バックアップが作成できませんでした。\n変換を中止します。");
    EXPECT_EQ(fileBytes(path), before);
    std::ifstream bak(backupPathOf(path));
    // The earlier backup may be the only copy of an older state, so it must survive as well.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(bak), {}), "earlier backup");
}

// Breaks the conversion at write 0, then 1, and so on, until a run finishes because it has no
// write with that number. This covers every write without fixing how many there are.
TEST_F(GateTest, InterruptedConversionLeavesTheOriginal)
{
    const std::string path = dir.file("i.pmxl");
    testing::writeCompoundFixture(path, 5, 2);
    const Bytes before = fileBytes(path);
    // Not derived from std::exception, so a handler for that type inside the conversion would not
    // swallow it.
    struct Interrupted
    {
    };
    for (int at = 0;; ++at) {
        SCOPED_TRACE("interrupted at write " + std::to_string(at));
        // An interrupted pass may have left a backup, and an existing one makes the conversion
        // refuse before it reaches the write under test.
        std::filesystem::remove(backupPathOf(path));
        dialogs.boxAnswers = {Ok};
        ConversionOptions o;
        o.beforeWrite = [at](int write) {
            if (write == at)
                throw Interrupted{};
        };
        // The conversion is called directly here, so the version that the gate would have recorded
        // in the document is set by hand.
        store->Doc.fileVersion = 5;
        try {
            ConvertModelFileInPlace(*store, path, o);
            // Reached only when nothing was thrown; the break then ends a loop that has no other
            // exit condition.
            EXPECT_EQ(detectStoredModelFileVersion(path), 7u); // ran out of writes to break
            EXPECT_EQ(fileBytes(backupPathOf(path)), before);
            break;
        } catch (const Interrupted &) {
        }
        // Runs after each interrupted pass. It also secures the next one, which must start from
        // the same version 5 file.
        EXPECT_EQ(fileBytes(path), before);
    }
}

// Building 21 real steps is not needed: a two-step file is written and its stored count is raised
// to one above the limit of 20.
TEST_F(GateTest, MoreThanTwentyStepsAreRefused)
{
    const std::string path = dir.file("many.pmxl");
    testing::writeCompoundFixture(path, 5, 2);
    {
        auto root = loadForUpdate(path, false);
        Bytes msh = *readStream(*root, layout::kMesh, path);
        // The count of 2 fits in the first byte, so replacing that byte is enough.
        msh[0] = 21; // the step count word of record 0
        writeStreamCreate(*root, layout::kMesh, msh, path);
        commitToFile(*root, path);
    }
    // Taken after the edit, since the edited file is what the refusal must leave alone.
    const Bytes before = fileBytes(path);
    dialogs.boxAnswers = {Ok, Ok};
    EXPECT_THROW(CheckModelVersionOnOpen(*store, path), UserException);
    EXPECT_EQ(fileBytes(path), before);
    // The refusal has to come before the backup is made, or a stray copy would remain and block a
    // later conversion.
    EXPECT_FALSE(std::filesystem::exists(backupPathOf(path)));
}

// Runs texts through readModelFileOverrides and then through both applyOverrides overloads. A
// value out of range must give the default, not the nearest limit.
TEST_F(GateTest, OverridesComeFromIniAndSettingsWithinRange)
{
    struct Row
    {
        const char *writeVer, *readVer, *readStep;
        ModelFileOverrides expected;
    };
    // Write versions 4 to 7 count, so "8" and "-3" fall back to 7. Read versions run from 1 to
    // 65535, so "0", "-1" and "99999" give -1. For the step, "21" is too high and "x" has no
    // digits, which gives 0, while "3 steps" gives 3 from its leading digit.
    const Row rows[] = {
        {nullptr, nullptr, nullptr, {7, -1, 0}},
        {"5", "6", "2", {5, 6, 2}},
        {"8", "0", "21", {7, -1, 0}},
        {"-3", "-1", "x", {7, -1, 0}},
        {"4", "99999", "3 steps", {4, -1, 3}},
    };
    for (const Row &row : rows) {
        // A new ini and registry for each row replace those of the fixture, so a nullptr really
        // means unset and not the value of the row before.
        MemoryIni rowIni;
        IniBackendScope s1(rowIni);
        MemorySettings rowRegistry;
        SettingsBackendScope s2(rowRegistry);
        if (row.writeVer)
            rowIni.writeString(VorizuIni, "PreProcessor", "ForcedWriteVer", row.writeVer);
        if (row.readVer)
            rowIni.writeString(VorizuIni, "PreProcessor", "ForcedReadVer", row.readVer);
        if (row.readStep)
            PreProcessorSettings().ForcedReadStep.setValue(row.readStep);
        const ModelFileOverrides o = readModelFileOverrides();
        EXPECT_EQ(o.writeVersion, row.expected.writeVersion) << row.writeVer;
        EXPECT_EQ(o.readVersion, row.expected.readVersion) << row.readVer;
        EXPECT_EQ(o.readStep, row.expected.readStep) << row.readStep;
        ReadOptions r;
        WriteOptions w;
        // The type of the second argument picks the overload: read options take the step and
        // layout version, write options the version to write.
        applyOverrides(o, r);
        applyOverrides(o, w);
        EXPECT_EQ(r.step, o.readStep);
        EXPECT_EQ(r.layoutVersion, o.readVersion);
        EXPECT_EQ(w.writeVersion, o.writeVersion);
    }
}

} // namespace
} // namespace kx::model::file
