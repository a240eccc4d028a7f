// An old plain set (text data file, binary ".MSH", optional ".RST") converts into a new compound
// file that reads to the same model as the old set read directly and as the same model saved
// new; the old files never change, and a destination that is one of them, a cancelled dialog
// or a set of more than 20 steps writes nothing.

#include "model/file/old_file_conversion.h"

#include "library/errors/error.h"
#include "library/host/scripted_host.h"
#include "library/settings/ini_backend.h"
#include "library/settings/settings_backend.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/file/model_file_layout.h"
#include "model/file/model_version.h"
#include "model/file/step_data_reader.h"
#include "model/file/testing/model_file_testing.h"
#include "model/file/testing/old_file_fixtures.h"
#include "model/file/version_gate.h"
#include "model/loads/load_ops.h"
#include "platform/formats/solver_input_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace kx::model::file {
namespace {

using testing::TempDir;

Bytes fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string text(const Bytes &b)
{
    return std::string(b.begin(), b.end());
}

class OldSet : public ::testing::Test
{
protected:
    MemoryIni ini;
    IniBackendScope iniScope{ini};
    MemorySettings registry;
    SettingsBackendScope registryScope{registry};
    ScriptedHost dialogs;
    HostScope hostScope{dialogs};
    TempDir dir;
    std::unique_ptr<model::ModelData> store = std::make_unique<model::ModelData>();

    // The set's files as they were, to show that nothing touched them.
    std::vector<Bytes> setBytes(const std::string &data)
    {
        std::vector<Bytes> all;
        for (const char *ext : {".dat", ".MSH", ".RST"})
            all.push_back(fileBytes(std::filesystem::path(data).replace_extension(ext)));
        return all;
    }
};

TEST_F(OldSet, ConvertsIntoTheDefaultDestinationWithEveryRootStream)
{
    const std::string data = dir.file("A.dat");
    testing::writePlainSetFixture(data, "TKP2", 3, "result bytes", "second line");
    const auto before = setBytes(data);
    dialogs.boxAnswers = {id::Ok};
    const VersionGateResult r = CheckModelVersionOnOpen(*store, data);
    ASSERT_EQ(r.path, dir.file("A.2DQ"));
    EXPECT_FALSE(r.readOnly);
    EXPECT_EQ(setBytes(data), before);

    const auto elements = testing::readAllElements(r.path);
    EXPECT_EQ(text(elements.at(layout::kHeaderSignature)), std::string("TKP4", 5));
    EXPECT_EQ(text(elements.at(layout::kComment)), std::string("second line", 12));
    EXPECT_EQ(text(elements.at(layout::kResults)), "result bytes");
    EXPECT_EQ(detectStoredModelFileVersion(r.path), 7u);
    EXPECT_EQ(elements.size(), 6u) << "only the streams of a converted set";

    // Step k of the new solver input starts where step k - 1 ended; step 4 is prepared.
    const Bytes &msh = elements.at(layout::kMesh);
    const std::vector<float> offsets = testing::stepOffsets(msh, 4);
    EXPECT_EQ(offsets[0], 0.0f);
    EXPECT_LT(offsets[1], offsets[2]);
    EXPECT_LT(offsets[2], offsets[3]);
    EXPECT_EQ(std::size_t(offsets[3]), elements.at(layout::kSolverData).size());
    // Everything else of the mesh file is the old one.
    Bytes oldMsh = before[1];
    for (int k = 1; k <= 4; ++k)
        for (int b = 0; b < 4; ++b) {
            const std::size_t at = msh::recordByte(msh::stepValueRecord(k)) + b;
            oldMsh[at] = msh[at];
        }
    EXPECT_EQ(msh, oldMsh);
}

TEST_F(OldSet, ConvertedStepsReadAsTheSetDirectlyAndAsTheModelSavedNew)
{
    const std::string data = dir.file("s.dat");
    testing::writePlainSetFixture(data, "PKT3", 2);
    for (int step = 1; step <= 2; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        auto direct = std::make_unique<model::ModelData>();
        direct->StepCount = 2;
        direct->CurrentStep = step;
        {
            Cfile in(data, fmode::Read | fmode::Binary);
            model::SolverView view;
            ReadStepData(*direct, in, data, fileBytes(dir.file("s.MSH")), 4, &view);
            EXPECT_EQ(view.scale, exampleView().scale);
        }
        model::loads::ConvertOldLoadTables(*direct);

        std::filesystem::remove(dir.file("s.2DQ"));
        dialogs.boxAnswers = {id::Ok};
        ReadOptions o;
        o.step = step;
        const OpenResult r = openModelFile(*store, data, o);
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_EQ(store->Doc.path, dir.file("s.2DQ"));
        EXPECT_EQ(store->Doc.fileVersion, 7);
        testing::expectSameModel(*direct, *store);
    }
    // The same model saved new opens alike, but for the material names, which an old set
    // does not hold (they are numbered).
    testing::writeCompoundFixture(dir.file("new.pmxl"), 7, 2);
    for (int step = 1; step <= 2; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        ReadOptions o;
        o.step = step;
        auto savedNew = std::make_unique<model::ModelData>();
        ASSERT_TRUE(openModelFile(*savedNew, dir.file("new.pmxl"), o).ok);
        ASSERT_TRUE(openModelFile(*store, dir.file("s.2DQ"), o).ok);
        for (std::size_t m = 0; m < savedNew->MaterialNames.size(); ++m)
            savedNew->MaterialNames[m].name = std::to_string(m + 1);
        testing::expectSameModel(*savedNew, *store);
    }
}

TEST_F(OldSet, WithoutResultsAndNotAnalysedGivesNoResultStream)
{
    const std::string data = dir.file("n.dat");
    testing::writePlainSetFixture(data, "PKT2");
    dialogs.boxAnswers = {id::Ok};
    const VersionGateResult r = CheckModelVersionOnOpen(*store, data);
    const auto elements = testing::readAllElements(r.path);
    EXPECT_EQ(text(elements.at(layout::kHeaderSignature)), std::string("PKT4", 5));
    EXPECT_EQ(elements.count(layout::kResults), 0u);
}

// An analysed set whose result file is gone converts into a model without results, and so one
// that is not marked analysed either.
TEST_F(OldSet, AnalysedWithoutItsResultFileIsNotMarkedAnalysed)
{
    const std::string data = dir.file("g.dat");
    testing::writePlainSetFixture(data, "TKP2", 1, "result bytes");
    std::filesystem::remove(dir.file("g.RST"));
    dialogs.boxAnswers = {id::Ok};
    const VersionGateResult r = CheckModelVersionOnOpen(*store, data);
    const auto elements = testing::readAllElements(r.path);
    EXPECT_EQ(text(elements.at(layout::kHeaderSignature)), std::string("PKT4", 5));
    EXPECT_EQ(elements.count(layout::kResults), 0u);
}

TEST_F(OldSet, ChosenDestinationIsWrittenAndOpened)
{
    const std::string data = dir.file("c.dat");
    testing::writePlainSetFixture(data, "PKT2");
    ConversionOptions o;
    std::string offered;
    o.chooseDestination = [&](const std::string &d) -> std::optional<std::string> {
        offered = d;
        return dir.file("elsewhere.pmxl");
    };
    store->Doc.fileVersion = 2;
    const auto dest = ConvertOldModelSet(*store, data, 2, o);
    ASSERT_TRUE(dest.has_value());
    EXPECT_EQ(offered, dir.file("c.2DQ"));
    EXPECT_EQ(*dest, dir.file("elsewhere.pmxl"));
    EXPECT_TRUE(std::filesystem::exists(*dest));
    EXPECT_FALSE(std::filesystem::exists(dir.file("c.2DQ")));
}

// A host whose conversion window has the destination changed by the user.
class TypingHost : public ScriptedHost
{
public:
    std::string typed;
    std::string offered;
    bool fileConversionDialog(const std::string &, const std::string &,
                              std::string *destination) override
    {
        if (!destination)
            return false;
        offered = *destination;
        *destination = typed;
        return true;
    }
};

TEST_F(OldSet, DestinationTypedInTheConversionWindowIsWrittenAndOpened)
{
    const std::string data = dir.file("w.dat");
    testing::writePlainSetFixture(data, "PKT2");
    TypingHost window;
    window.typed = dir.file("typed.pmxl");
    HostScope scope(window);
    const VersionGateResult r = CheckModelVersionOnOpen(*store, data);
    EXPECT_EQ(window.offered, dir.file("w.2DQ"));
    EXPECT_EQ(r.path, window.typed);
    EXPECT_TRUE(std::filesystem::exists(window.typed));
    EXPECT_FALSE(std::filesystem::exists(dir.file("w.2DQ")));
}

TEST_F(OldSet, RefusalsWriteNothing)
{
    const std::string data = dir.file("r.dat");
    testing::writePlainSetFixture(data, "PKT2", 1, "rst");
    const auto before = setBytes(data);
    struct Row
    {
        const char *name;
        std::optional<std::string> destination;
        std::deque<int> boxes; // answers after the destination
    };
    const Row rows[] = {
        {"cancelled", std::nullopt, {}},
        {"the data file itself", data, {id::Ok}},
        {"its mesh file", dir.file("r.MSH"), {id::Ok}},
        {"its result file", dir.file("r.RST"), {id::Ok}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        dialogs.boxAnswers = row.boxes;
        ConversionOptions o;
        o.chooseDestination = [&](const std::string &) { return row.destination; };
        EXPECT_FALSE(ConvertOldModelSet(*store, data, 2, o).has_value());
        EXPECT_TRUE(dialogs.boxAnswers.empty());
        EXPECT_EQ(setBytes(data), before);
        EXPECT_FALSE(std::filesystem::exists(dir.file("r.2DQ")));
    }
}

TEST_F(OldSet, ExistingDestinationIsReplacedOnlyWhenConfirmed)
{
    const std::string data = dir.file("e.dat");
    testing::writePlainSetFixture(data, "PKT2");
    std::ofstream(dir.file("e.2DQ")) << "keep me";
    dialogs.boxAnswers = {id::Ok, id::Cancel};
    EXPECT_THROW(CheckModelVersionOnOpen(*store, data), UserException);
    EXPECT_EQ(text(fileBytes(dir.file("e.2DQ"))), "keep me");
    dialogs.boxAnswers = {id::Ok, id::Ok};
    EXPECT_EQ(CheckModelVersionOnOpen(*store, data).path, dir.file("e.2DQ"));
    EXPECT_EQ(detectStoredModelFileVersion(dir.file("e.2DQ")), 7u);
}

TEST_F(OldSet, MoreThanTwentyStepsAreRefused)
{
    const std::string data = dir.file("m.dat");
    testing::writePlainSetFixture(data, "PKT2", 2);
    {
        std::fstream f(dir.file("m.MSH"), std::ios::in | std::ios::out | std::ios::binary);
        f.put(char(21)); // the step count word of record 0
    }
    dialogs.boxAnswers = {id::Ok, id::Ok};
    EXPECT_THROW(CheckModelVersionOnOpen(*store, data), UserException);
    EXPECT_FALSE(std::filesystem::exists(dir.file("m.2DQ")));
}

TEST_F(OldSet, DamagedDataFileIsRefusedWithoutADestination)
{
    const std::string data = dir.file("d.dat");
    testing::writePlainSetFixture(data, "PKT2");
    const Bytes whole = fileBytes(data);
    // Cut inside the step: the read stops as a damaged file, which the open reports.
    std::ofstream(data, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(whole.data()), std::streamsize(whole.size() / 2));
    dialogs.boxAnswers = {id::Ok};
    EXPECT_THROW(CheckModelVersionOnOpen(*store, data), InputError);
    EXPECT_FALSE(std::filesystem::exists(dir.file("d.2DQ")));
}

} // namespace
} // namespace kx::model::file
