// Material names cross the file boundary as CP932 and come back byte for byte, even when invalid.

#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/file/storage_access.h"
#include "model/file/testing/model_file_testing.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

#include <fstream>
#include <iterator>

namespace kx::model::file {
namespace {
using kx::testing_support::operator<<;
using namespace testing;

// Storage and stream name joined by a slash, the form in which readAllElements() keys its result;
// it must match the two names used in the test below.
const std::string kMaterial = "Extended Material Data/DataEntry.No0";

// The material stream: brush 0, then the name with its NUL.
Bytes materialStream(const Bytes &name)
{
    ByteWriter w;
    w.i32(0);
    // The length counts the NUL: a four-byte name stores 5, and the whole stream is 4 + 4 + 4 + 1
    // = 13 bytes.
    w.i32(std::int32_t(name.size() + 1));
    w.bytes(name.data(), name.size());
    w.u8(0);
    return w.take();
}

Bytes fileOf(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct NameCase
{
    const char *what;
    Bytes cp932;
    const char *utf8; // nullptr: not checked (raw bytes kept by private code points)
};

class MaterialName : public ::testing::TestWithParam<NameCase>
{
};

// Writes an ordinary model file, replaces its material stream with one holding the raw name, then
// opens and saves it and compares that stream alone.
TEST_P(MaterialName, OpenAndSaveKeepTheBytes)
{
    TempDir dir;
    const std::string path = dir.file("square.pmxl");
    {
        model::ModelData st;
        buildSquareModel(st, false);
        writeOrFail(st, path, true);
    }
    {
        auto root = loadForUpdate(path, false);
        auto ms = openOrCreateStorage(*root, "Extended Material Data", path);
        writeStreamCreate(*ms, "DataEntry.No0", materialStream(GetParam().cp932), path);
        // Lets go of the child storage before the root is turned into bytes.
        ms.reset();
        std::vector<std::byte> b;
        ASSERT_EQ(root->saveToBytes(b), S_OK);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when fileOf() reads it.
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char *>(b.data()), std::streamsize(b.size()));
    }

    model::ModelData st;
    OpenResult r = openModelBytes(st, fileOf(path));
    ASSERT_TRUE(r.ok) << r.message;
    if (GetParam().utf8) {
        EXPECT_EQ(st.MaterialNames[0].name, GetParam().utf8);
    }

    st.Doc.modified = 1;
    const std::string again = dir.file("again.pmxl");
    writeOrFail(st, again, true);
    // A missing stream would give an empty entry here and so show up as a difference.
    EXPECT_EQ(firstDifference(materialStream(GetParam().cp932), readAllElements(again)[kMaterial]),
              "");
}

// The last name ends in 0x81, which in CP932 begins a two-byte character, so only the NUL follows
// where a second byte is due.
INSTANTIATE_TEST_SUITE_P(Names, MaterialName,
                         ::testing::Values(NameCase{"Kanji", {0x94, 0x53, 0x93, 0x79}, "粘土"},
                                           NameCase{"BackslashIsYen", {'A', 0x5C, 'B'}, "A\\B"},
                                           NameCase{"HalfWidthKana", {0xBB, 0xDD, 0xC4}, "ｻﾝﾄ"},
                                           NameCase{
                                               "InvalidBytes", {0x80, 'x', 0xFF, 0x81}, nullptr}),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::model::file
