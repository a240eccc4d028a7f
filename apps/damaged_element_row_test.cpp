// The example square with its first element's first node set to 0, through every reader and the
// mesh export: each refuses the element, naming the step, the element and the node where it says
// why, and none writes or reads a node that is not in the table (the sanitizer build runs this
// too). The icon of the thumbnailer reads no mesh and is made as for a sound file.

#include "model/file/model_file.h"
#include "model/file/storage_access.h"
#include "platform/formats/solver_input_layout.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "post/core/model_reader.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using kx::testing_support::operator<<;
using kx::testing_support::readBytes;
using kx::testing_support::TempDir;

const std::string kFault = "step 1: element 1 names node 0 outside 1..21";

struct ToolRun
{
    int status = -1;
    std::string err;
};

ToolRun runTool(const std::string &tool, const std::string &args, const TempDir &work)
{
    const std::string err = work.file("stderr");
    const std::string command = "cd '" + work.path().string() + "' && " KX_BIN_DIR "/" + tool +
                                " " + args + " >/dev/null 2>'" + err + "' </dev/null";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readBytes(err)};
}

// The example square of make_examples, its first element row's first node word made 0.
class DamagedElementRow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(runTool("make_examples", "examples", work).status, 0);
        damaged = work.file("bad.pmxl");
        std::filesystem::copy_file(work.file("examples/square_mesh.pmxl"), damaged);
        auto root = kx::model::file::loadForUpdate(damaged, false);
        msh = kx::model::file::readStream(*root, "Quiva.MSH", damaged).value();
        const std::int32_t first =
            kx::post::meshWord(msh, kx::msh::directoryRecord(1), kx::msh::kDirElements);
        ASSERT_GT(msh.size(), kx::msh::recordByte(first) + 1);
        msh[kx::msh::recordByte(first)] = 0;
        msh[kx::msh::recordByte(first) + 1] = 0;
        kx::model::file::writeStreamCreate(*root, "Quiva.MSH", msh, damaged);
        std::vector<std::byte> file;
        ASSERT_EQ(root->saveToBytes(file), kx::S_OK);
        std::ofstream(damaged, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
    }
    TempDir work;
    std::string damaged;
    kx::Bytes msh;
};

TEST_F(DamagedElementRow, TheModelReaderRefusesItByStepElementAndNode)
{
    kx::model::ModelData store;
    const kx::model::file::OpenResult r = kx::model::file::openModelFile(store, damaged);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.detail.find(kFault), std::string::npos) << r.detail;
    EXPECT_EQ(store.elementCount, 0);
    EXPECT_EQ(store.Doc.hasFile, 0);
}

TEST_F(DamagedElementRow, PostsReaderRefusesTheRow)
{
    kx::post::PostModel model;
    model.shownStep = 1;
    model.nodeCount = 21;
    try {
        kx::post::readElementTable(model, msh, 4);
        ADD_FAILURE() << "the row with node 0 was read";
    } catch (const kx::FormatError &e) {
        EXPECT_NE(std::string(e.what()).find("element node 0 out of range"), std::string::npos)
            << e.what();
    }
}

struct ToolCase
{
    const char *name;
    const char *tool;
    const char *args;
    int status;
    const char *written; // the file the tool would write
};

const ToolCase kTools[] = {
    {"DumpTool", "pmxldump", "bad.pmxl", 1, ""},
    {"ExportForm1", "meshexport", "bad.pmxl out.txt --form 1", 1, "out.txt"},
    {"ExportForm2", "meshexport", "bad.pmxl out.txt --form 2", 1, "out.txt"},
    {"ExportForm3", "meshexport", "bad.pmxl out.txt --form 3", 1, "out.txt"},
    {"Thumbnail", "kxshell-thumb", "-s 64 bad.pmxl icon.png", 0, "icon.png"},
};

class DamagedElementRowTool : public DamagedElementRow,
                              public ::testing::WithParamInterface<ToolCase>
{
};

TEST_P(DamagedElementRowTool, RefusesOrReadsNoMesh)
{
    const ToolCase &c = GetParam();
    const ToolRun r = runTool(c.tool, c.args, work);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status != 0) {
        EXPECT_NE(r.err.find(kFault), std::string::npos) << r.err;
        if (*c.written) {
            EXPECT_FALSE(std::filesystem::exists(work.file(c.written)));
        }
    } else {
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(std::filesystem::is_regular_file(work.file(c.written)));
    }
}

INSTANTIATE_TEST_SUITE_P(Tools, DamagedElementRowTool, ::testing::ValuesIn(kTools),
                         kx::testing_support::CaseName{});

} // namespace
