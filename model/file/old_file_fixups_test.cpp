// What the reader repairs in a step it reads: a material model other than the elastic code it
// keeps becomes that code with the strength values of every material cleared, so that the next
// save writes them so; restraint and load records beyond the tables' capacities are left out and
// counted, the model opening with every record that fits.

#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/file/testing/model_file_testing.h"
#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <memory>

namespace kx::model::file {
namespace {
using namespace testing;
using kx::testing_support::operator<<;

struct FixUpCase
{
    const char *name;
    std::int16_t materialModel, nonlinearModel;
    std::int16_t readModel;
    bool strengthsCleared;
};

class MaterialModelFixUp : public ::testing::TestWithParam<FixUpCase>
{
};

TEST_P(MaterialModelFixUp, IsReadAndSavedAsTheReaderRepairsIt)
{
    const FixUpCase &c = GetParam();
    TempDir dir;
    const std::string path = dir.file("model.pmxl");
    {
        auto st = std::make_unique<model::ModelData>();
        buildSquareModel(*st, true);
        st->MaterialModel = c.materialModel;
        st->NonlinearModel = c.nonlinearModel;
        st->Material(0, 4) = 12.0f;
        st->Material(0, 5) = 30.0f;
        writeOrFail(*st, path, true);
    }
    auto st = std::make_unique<model::ModelData>();
    ASSERT_TRUE(openModelFile(*st, path).ok);
    EXPECT_EQ(st->MaterialModel, c.readModel);
    EXPECT_FLOAT_EQ(st->Material(0, 4), c.strengthsCleared ? 0.0f : 12.0f);
    EXPECT_FLOAT_EQ(st->Material(0, 5), c.strengthsCleared ? 0.0f : 30.0f);
    EXPECT_FLOAT_EQ(st->Material(0, 0), 10000.0f) << "the other values stay";
    // The next save writes the repaired numbers into the solver input's header.
    st->Doc.modified = 1;
    writeOrFail(*st, path, false);
    const Bytes dat = readAllElements(path).at("Quiva.DAT");
    ByteReader header(dat, "header");
    header.skip(2 * 9);
    EXPECT_EQ(header.i16(), c.readModel);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, MaterialModelFixUp,
    ::testing::Values(FixUpCase{"elastic_tresca_as_the_dialog_writes_it", -1, 0, -1, false},
                      FixUpCase{"elastic_drucker_prager_as_the_dialog_writes_it", -4, 0, -4, false},
                      FixUpCase{"nonlinear_code_without_a_law", 0, 0, -3, true},
                      FixUpCase{"the_kept_elastic_code", -3, 0, -3, false},
                      FixUpCase{"elasto_plastic", 4, 0, 4, false},
                      FixUpCase{"nonlinear_with_its_law", 0, 3, 0, false}),
    kx::testing_support::CaseName{});

// A file written where the registry allows more restraints and loads than this program: the
// records that fit are read, the others are counted, and the open succeeds.
TEST(RecordsBeyondTheLimits, AreLeftOutAndCounted)
{
    TempDir dir;
    const std::string path = dir.file("many.pmxl");
    {
        auto big = std::make_unique<model::ModelData>(model::StoreLimits{12, 30, 6});
        buildSquareModel(*big, true);
        big->pointRestraintCount = 10;
        for (int i = 0; i < 10; ++i)
            big->PointRestraintTable[i] = {std::int16_t(1 + i % 4), 0.0f, float(i)};
        big->pointLoadCount = 7;
        for (int i = 0; i < 7; ++i)
            big->PointLoadTable[i] = {std::int16_t(1 + i % 4), float(i), 0.0f};
        writeOrFail(*big, path, true);
    }
    auto st = std::make_unique<model::ModelData>(model::StoreLimits{6, 30, 6});
    const OpenResult r = openModelFile(*st, path);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.recordsLeftOut, (10 - 6) + (7 - 6));
    ASSERT_EQ(st->pointRestraintCount, 6);
    EXPECT_FLOAT_EQ(st->PointRestraintTable[5].value2, 5.0f) << "the first six, in order";
    EXPECT_GT(st->segmentCount, 0);
    // Within the limits nothing is left out. (The point loads read become loads of the list.)
    auto same = std::make_unique<model::ModelData>(model::StoreLimits{12, 30, 6});
    const OpenResult whole = openModelFile(*same, path);
    ASSERT_TRUE(whole.ok);
    EXPECT_EQ(whole.recordsLeftOut, 0);
    EXPECT_EQ(same->pointRestraintCount, 10);
    EXPECT_EQ(st->LoadList.loads.size() + 1, same->LoadList.loads.size()) << "one load left out";
}

} // namespace
} // namespace kx::model::file
