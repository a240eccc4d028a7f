// A model file of an older layout, converted in place by the open's version gate, and an old
// plain set, converted into a new file, are solved by the Solver program like a file written in
// the current layout.

#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/file/testing/old_file_fixtures.h"
#include "model/file/version_gate.h"
#include "pre/mesh/testing/result_displacements.h"
#include "pre/mesh/testing/solver_run.h"

#include "library/host/scripted_host.h"
#include "library/settings/ini_backend.h"
#include "library/settings/settings_backend.h"
#include "solver/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace kx::mesh {
namespace {

using solver::testing::TempDir;

using testing::solveModelFile;

const std::string kBase = testing::kWorkBase;

std::vector<char> fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The square model written in layout `version`.
bool writeSquareModel(const std::string &path, int version)
{
    auto st = std::make_unique<model::ModelData>();
    model::file::buildSquareModel(*st, true, 1.0, true);
    return testing::writeNewModelFile(*st, path, version).ok;
}

class ConvertedModel : public ::testing::Test
{
protected:
    ScriptedHost host;
    HostScope hostScope{host};
    MemoryIni ini;
    IniBackendScope iniScope{ini};
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    TempDir dir;

    // Opens `path` through the version gate, answering its conversion dialog with OK.
    void openConverting(const std::string &path)
    {
        host.boxAnswers = {id::Ok};
        auto st = std::make_unique<model::ModelData>();
        const model::file::OpenResult opened = model::file::openModelFile(*st, path);
        ASSERT_TRUE(opened.ok) << opened.message;
    }
};

TEST_F(ConvertedModel, OldSetSolvesLikeTheModelSavedNew)
{
    const std::string data = dir.file("OLD.DAT");
    model::file::testing::writePlainSetFixture(data, "PKT3");
    ASSERT_NO_FATAL_FAILURE(openConverting(data));
    ASSERT_TRUE(solveModelFile(dir.file("OLD.2DQ"), dir));
    EXPECT_EQ(testing::meshStepStatus(dir.file(kBase + ".MSH"), 1), -33) << "step 1 not converged";
    const std::vector<char> converted = fileBytes(dir.file(kBase + ".RST"));

    const std::string current = dir.file("new.pmxl");
    ASSERT_TRUE(writeSquareModel(current, 7));
    ASSERT_TRUE(solveModelFile(current, dir));
    EXPECT_FALSE(converted.empty());
    EXPECT_TRUE(converted == fileBytes(dir.file(kBase + ".RST"))) << "different results";
}

TEST_F(ConvertedModel, SolvesLikeACurrentOne)
{
    const std::string model = dir.file("old.pmxl");
    ASSERT_TRUE(writeSquareModel(model, 5));
    ASSERT_NO_FATAL_FAILURE(openConverting(model));
    ASSERT_TRUE(std::filesystem::exists(model::file::backupPathOf(model)));
    ASSERT_TRUE(solveModelFile(model, dir));
    EXPECT_EQ(testing::meshStepStatus(dir.file(kBase + ".MSH"), 1), -33) << "step 1 not converged";
}

} // namespace
} // namespace kx::mesh
