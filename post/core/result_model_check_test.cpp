// The check a run makes before it stores its results: a model the result windows open passes,
// and damage in any analysed step's streams (which the solver input leaves out) is refused with
// the loader's own message, without a box.

#include "post/core/result_model_check.h"

#include "library/host/scripted_host.h"
#include "library/settings/ini_backend.h"
#include "model/file/storage_access.h"
#include "platform/compound_file/compound_file.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "post/core/result_loader.h"
#include "post/core/testing/post_fixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kx::post {
namespace {

using testing_support::operator<<;

struct DamageCase
{
    const char *name;
    const char *storage; // null: no damage
    std::optional<poststr::Id> refusal;
};

const DamageCase kCases[] = {
    {"Sound", nullptr, std::nullopt},
    {"FirstStepSegmentFlags", "Step_1", poststr::DamagedModel},
    {"SecondStepSegmentFlags", "Step_2", poststr::DamagedModel},
};

class ResultModelCheckTest : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(ResultModelCheckTest, RefusesWhatTheLoaderRefusesOnEveryAnalysedStep)
{
    const DamageCase &c = GetParam();
    testing_support::TempDir dir;
    const std::string path = dir.file("excavation.pmxl");
    ASSERT_EQ(testing::writeExcavation(path, true), "");
    ScriptedHost host;
    HostScope scope(host);
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgOpenStorage(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root), S_OK);
    if (c.storage) {
        // A segment count beyond the store's limit in a stream the solver never reads.
        const auto step = model::file::openOrCreateStorage(*root, c.storage, c.storage);
        model::file::writeStreamCreate(*step, "Segment.DAT", Bytes{0x00, 0x7D}, "Segment.DAT");
    }
    EXPECT_EQ(resultModelRefusal(*root, path), c.refusal ? messageText(*c.refusal) : "");
    EXPECT_TRUE(host.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Models, ResultModelCheckTest, ::testing::ValuesIn(kCases),
                         testing_support::CaseName{});

// The check reads the model as the result windows will, in the layout the file names, whatever
// version the pre-processor's ini override makes it assume.
TEST(ResultModelCheck, ReadsTheLayoutTheModelNamesDespiteThePreProcessorsOverride)
{
    testing_support::TempDir dir;
    const std::string path = dir.file("excavation.pmxl");
    ASSERT_EQ(testing::writeExcavation(path, true), "");
    MemoryIni ini;
    IniBackendScope iniScope(ini);
    ASSERT_TRUE(ini.writeString(VorizuIni, "PreProcessor", "ForcedReadVer", "4"));
    ScriptedHost host;
    HostScope scope(host);
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgOpenStorage(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root), S_OK);
    EXPECT_EQ(resultModelRefusal(*root, path), "");
    EXPECT_TRUE(host.shown.empty());
}

} // namespace
} // namespace kx::post
