// Guards: a model save replaces the file whole or not at all. A failure at any step of the write
// leaves the old file byte for byte and no temporary beside it; a save through a symbolic link
// replaces the file the link points to and keeps the link.
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/file/testing/model_file_testing.h"
#include "platform/files/atomic_replace.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kx::model::file {
namespace {
using kx::testing_support::operator<<;
using namespace testing;
namespace fs = std::filesystem;
using Fault = platform::testing::ReplaceFault;

using kx::testing_support::folderListing;

std::string fileBytes(const std::string &p)
{
    return kx::testing_support::readBytes(p);
}

struct SaveFaultCase
{
    const char *name;
    Fault fault;
    std::uint64_t afterBytes;
};

class ModelSaveFault : public ::testing::TestWithParam<SaveFaultCase>
{
protected:
    void TearDown() override { platform::testing::injectReplaceFault(Fault::None); }
};

TEST_P(ModelSaveFault, LeavesTheOldFileByteIdentical)
{
    TempDir dir;
    const std::string path = dir.file("model.pmxl");
    model::ModelData st;
    buildSquareModel(st, true);
    writeOrFail(st, path, true);
    const std::string before = fileBytes(path);

    buildSquareModel(st, true, 2.0); // other loads: a different file
    WriteOptions o;
    o.view = exampleView();
    platform::testing::injectReplaceFault(GetParam().fault, GetParam().afterBytes);
    const WriteResult r = writeModelFile(st, path, o);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.empty());
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_EQ(folderListing(dir.path()), std::vector<std::string>{"model.pmxl"});

    // Nothing was lost on the way: the next save writes the model.
    ASSERT_TRUE(writeModelFile(st, path, o).ok);
    EXPECT_NE(fileBytes(path), before);
}

const SaveFaultCase kSaveFaults[] = {
    {"FirstWrite", Fault::WriteError, 0},
    {"WriteMidway", Fault::WriteError, 3000},
    {"Sync", Fault::SyncError, 0},
    {"Rename", Fault::RenameError, 0},
};

INSTANTIATE_TEST_SUITE_P(Faults, ModelSaveFault, ::testing::ValuesIn(kSaveFaults),
                         kx::testing_support::CaseName{});

TEST(ModelSave, ThroughASymbolicLinkKeepsTheLink)
{
    TempDir dir;
    fs::create_directory(dir.path() / "real");
    const fs::path target = dir.path() / "real" / "model.pmxl";
    const fs::path link = dir.path() / "link.pmxl";
    model::ModelData st;
    buildSquareModel(st, true);
    writeOrFail(st, target.string(), true);
    fs::create_symlink(fs::path("real") / "model.pmxl", link);

    buildSquareModel(st, true, 2.0);
    writeOrFail(st, link.string(), false);

    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(fs::read_symlink(link), fs::path("real") / "model.pmxl");
    EXPECT_EQ(folderListing(dir.path()), (std::vector<std::string>{"link.pmxl", "real"}));
    EXPECT_EQ(folderListing(dir.path() / "real"), std::vector<std::string>{"model.pmxl"});
    model::ModelData back;
    const OpenResult r = openModelFile(back, link.string());
    ASSERT_TRUE(r.ok) << r.message;
    expectSameModel(st, back);
}

TEST(ModelSave, KeepsTheFileMode)
{
    TempDir dir;
    const std::string path = dir.file("model.pmxl");
    model::ModelData st;
    buildSquareModel(st, true);
    writeOrFail(st, path, true);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    writeOrFail(st, path, false);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

} // namespace
} // namespace kx::model::file
