// Guards: a reset makes every table an empty model with its defaults, and keeps what survives it.
#include "model/model_data.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace kx::model {
namespace {
using kx::testing_support::operator<<;

TEST(ModelData, ResetEmptiesEveryTableAndRestoresDefaults)
{
    model::ModelData s;
    s.keyPointCount = 3;
    s.RegionTable[999].materialNumber = 7;
    s.SegmentTable[1999].divisionCount = 9;
    s.WireSetTable[19] = {1.0f, 2.0f};
    s.ProblemType = 3;
    s.MaterialModel = 1;
    s.T_open = 50.0f;
    s.LoadList.loads.emplace_back();
    s.MaterialNames.push_back({"sand", 2});
    s.Doc.modified = 1;
    s.Doc.path = "/tmp/x.pmx";

    s.StoreReset();

    EXPECT_EQ(s.keyPointCount, 0);
    for (const model::fukur &r : s.RegionTable)
        ASSERT_EQ(r.materialNumber, 1);
    for (const model::segment &g : s.SegmentTable)
        ASSERT_EQ(g.divisionCount, 1);
    for (int i = 0; i < kMaxMemberSets; ++i) {
        EXPECT_EQ(s.WireSetTable[i], (std::array<float, 2>{2.1e7f, 0.0125f}));
        EXPECT_EQ(s.BeamSetTable[i],
                  (std::array<float, 5>{340000.0f, 0.0125f, 0.25f, 0.3f, 0.25f}));
        EXPECT_EQ(s.ContactSetTable[i], (std::array<float, 5>{0.0f, 15.0f, 15.0f, 0.0f, 0.0f}));
    }
    EXPECT_EQ(s.wireSetCount, 0);
    EXPECT_EQ(s.ProblemType, 1);
    EXPECT_EQ(s.MaterialModel, -3);
    EXPECT_EQ(s.MaxIterations, 30);
    EXPECT_EQ(s.T_open, 100.0f);
    EXPECT_TRUE(s.LoadList.loads.empty());
    EXPECT_TRUE(s.MaterialNames.empty());
    EXPECT_EQ(s.Doc.modified, 0);
    EXPECT_EQ(s.Doc.path, "(新規)");
    EXPECT_EQ(s.Doc.fileVersion, 7);
}

TEST(ModelData, ResetKeepsTheIncrementRatios)
{
    model::ModelData s;
    s.LoadIncrementRatios = {0.5f, 0.5f};
    int hooks = 0;
    s.resetHooks.push_back([&] { ++hooks; });

    s.StoreReset();

    EXPECT_EQ(s.LoadIncrementRatios.size(), 2u);
    EXPECT_EQ(hooks, 1); // the page-layout memory file is emptied with every reset
}

struct LimitCase
{
    int32_t given;
    std::size_t capacity;
};

std::ostream &operator<<(std::ostream &os, const LimitCase &c)
{
    return os << "limit " << (c.given < 0 ? "minus " : "") << std::abs(c.given);
}

class StoreLimitsTest : public ::testing::TestWithParam<LimitCase>
{
};

TEST_P(StoreLimitsTest, LimitSizesItsTables)
{
    const LimitCase c = GetParam();
    model::ModelData s(model::StoreLimits{c.given, c.given, c.given});
    EXPECT_EQ(s.PointLoadTable.size(), c.capacity);
    EXPECT_EQ(s.PointRestraintTable.size(), c.capacity);
    EXPECT_EQ(s.SurfaceRestraintTable.size(), c.capacity);
    EXPECT_EQ(s.SegmentLoadTable.size(), c.capacity);
    EXPECT_EQ(s.ArbitraryLoadTable.size(), c.capacity);
    EXPECT_EQ(static_cast<std::size_t>(s.M_1()), c.capacity);
}

// A limit below 1 would leave no slot capacity - 1 for the readers; one above 32767 would
// overflow the 16-bit counts.
INSTANTIATE_TEST_SUITE_P(Limits, StoreLimitsTest,
                         ::testing::Values(LimitCase{500, 500}, LimitCase{240, 240},
                                           LimitCase{1, 1}, LimitCase{0, 1}, LimitCase{-7, 1},
                                           LimitCase{40000, 32767}),
                         kx::testing_support::CaseName{});

TEST(ModelData, DefaultLimits)
{
    model::ModelData s;
    EXPECT_EQ(s.M_0(), 80);
    EXPECT_EQ(s.M_1(), 240);
    EXPECT_EQ(s.M_x(), 20);
}

TEST(ModelData, ElementTableIsColumnMajor)
{
    model::ModelData s;
    s.elementAt(3, 8) = 42;
    EXPECT_EQ(s.ElementTable[8 * kMaxElements + 3], 42);
    s.nodeY(7) = 1.5f;
    EXPECT_EQ(s.NodeCoordTable[kMaxNodes + 7], 1.5f);
}

TEST(ModelData, StorableFloats)
{
    const double maxF = std::numeric_limits<float>::max();
    struct Case
    {
        double v;
        bool ok;
    } cases[] = {{0.0, true},          {-1.5, true},
                 {maxF, true},         {-maxF, true},
                 {maxF * 2, false},    {std::numeric_limits<double>::infinity(), false},
                 {std::nan(""), false}};
    for (const Case &c : cases)
        EXPECT_EQ(model::isStorableFloat(c.v), c.ok) << c.v;
}

// Init and CopyFrom of the key-point and segment records take every field but the kept ones (the
// work word; in a segment's copy also the style object): each byte of the record is flipped in
// turn, so a field added later and left out of either fails here without being named.
using FieldBytes = std::vector<unsigned char>;

// The record's bytes with its padding cleared, so that two records compare field by field.
template <class T> FieldBytes fieldBytes(T record)
{
    static_assert(std::is_trivially_copyable_v<T>);
    __builtin_clear_padding(&record);
    FieldBytes out(sizeof(T));
    std::memcpy(out.data(), &record, sizeof(T));
    return out;
}

template <class T> T flipped(std::size_t byte)
{
    T record{};
    reinterpret_cast<unsigned char *>(&record)[byte] ^= 0x01;
    return record;
}

constexpr uint32_t kTargetWork = 0xa5a5a5a5;
constexpr int32_t kTargetStyle = 0x5a5a5a5a;

struct WholeRecordCase
{
    std::string name;
    std::size_t size = 0;
    // The record after the call with `byte` flipped (in the source of a copy, in the target of a
    // reset) and what it must be.
    std::function<std::pair<FieldBytes, FieldBytes>(std::size_t byte)> resultAndExpected;
};

void PrintTo(const WholeRecordCase &c, std::ostream *os)
{
    *os << c.name;
}

std::vector<WholeRecordCase> wholeRecordCases()
{
    return {
        {"KeyPointInit", sizeof(CKeyPoint),
         [](std::size_t byte) {
             CKeyPoint target = flipped<CKeyPoint>(byte);
             CKeyPoint expected{};
             expected.work = target.work;
             target.Init();
             return std::pair(fieldBytes(target), fieldBytes(expected));
         }},
        {"KeyPointCopyFrom", sizeof(CKeyPoint),
         [](std::size_t byte) {
             const CKeyPoint source = flipped<CKeyPoint>(byte);
             CKeyPoint target{};
             target.work = kTargetWork;
             target.CopyFrom(source);
             CKeyPoint expected = source;
             expected.work = kTargetWork;
             return std::pair(fieldBytes(target), fieldBytes(expected));
         }},
        {"SegmentInit", sizeof(segment),
         [](std::size_t byte) {
             segment target = flipped<segment>(byte);
             segment expected{};
             expected.work = target.work;
             target.Init();
             return std::pair(fieldBytes(target), fieldBytes(expected));
         }},
        {"SegmentCopyFrom", sizeof(segment),
         [](std::size_t byte) {
             const segment source = flipped<segment>(byte);
             segment target{};
             target.work = kTargetWork;
             target.styleObject = kTargetStyle;
             target.CopyFrom(source);
             segment expected = source;
             expected.work = kTargetWork;
             expected.styleObject = kTargetStyle;
             return std::pair(fieldBytes(target), fieldBytes(expected));
         }},
    };
}

class WholeRecord : public ::testing::TestWithParam<WholeRecordCase>
{
};

TEST_P(WholeRecord, TakesEveryFieldButTheKeptOnes)
{
    const WholeRecordCase &c = GetParam();
    for (std::size_t byte = 0; byte < c.size; ++byte) {
        const auto [result, expected] = c.resultAndExpected(byte);
        EXPECT_EQ(result, expected) << "byte " << byte;
    }
}

INSTANTIATE_TEST_SUITE_P(Records, WholeRecord, ::testing::ValuesIn(wholeRecordCases()),
                         [](const auto &info) { return info.param.name; });

} // namespace
} // namespace kx::model
