// pmxldump decodes every element and fails with a message on stderr for a damaged file.

#include "model/file/example_models.h"
#include "model/file/model_dump.h"
#include "model/file/testing/model_file_testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kx::model::file {
namespace {
using namespace testing;

// Both steps go into one file, step 2 written over the file that step 1 made, so the dump must
// show the data of a later step beside the step count.
TEST(ModelDump, DecodesEveryElementOfAMultiStepModel)
{
    TempDir dir;
    const std::string path = dir.file("excavation.pmxl");
    model::ModelData st;
    buildExcavationStep(st, 1, 100.0f);
    writeOrFail(st, path, true);
    buildExcavationStep(st, 2, 40.0f);
    writeOrFail(st, path, false);
    std::ostringstream out, err;
    ASSERT_TRUE(dumpModelFile(path, out, err)) << err.str();
    const std::string text = out.str();
    // The brush name lies in the file as CP932, so finding it here in UTF-8 shows that the dump
    // converts it.
    for (const char *expected :
         {"record 0: steps 2", "step 2: elements@", "T_open 40", "step 2 open nodes: 8 7 6",
          "[stream] StepData_2/Segment.DAT", "brush 0 name \"粘性土\"", "[stream] Step_2/Load.EXT",
          "steps 2: all open"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    EXPECT_TRUE(err.str().empty());
}

TEST(ModelDump, TheToolFailsOnADamagedFile)
{
    TempDir dir;
    const std::string good = dir.file("square.pmxl");
    model::ModelData st;
    buildSquareModel(st, true);
    writeOrFail(st, good, true);
    const std::string tool = KX_BIN_DIR "/pmxldump";
    // The whole file must pass first, so that the failure below comes from the damage and not from
    // the tool itself.
    EXPECT_EQ(std::system((tool + " " + good + " > " + dir.file("out.txt")).c_str()), 0);

    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string bad = dir.file("bad.pmxl");
    // Only the first 3000 bytes are kept. The square model's file must be longer than that, or the
    // copy would not be damaged.
    std::ofstream(bad, std::ios::binary) << bytes.substr(0, 3000);
    const int status =
        std::system((tool + " " + bad + " > /dev/null 2> " + dir.file("err.txt")).c_str());
    EXPECT_NE(status, 0);
    std::ifstream e(dir.file("err.txt"));
    std::string message((std::istreambuf_iterator<char>(e)), std::istreambuf_iterator<char>());
    // The exit status alone is not enough: the message has to name the damaged file.
    EXPECT_NE(message.find("bad.pmxl"), std::string::npos) << message;
}

} // namespace
} // namespace kx::model::file
