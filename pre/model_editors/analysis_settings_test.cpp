/*
 * Checks the analysis settings on models built in memory, without the dialogs. Tables drive the
 * share check and the physical choice, while single tests follow the convergence values from
 * reading through editing to storing. Tests that look at change notices first empty the pending
 * ones with takePendingChanges(), so that what they find afterwards comes from the call under
 * test. The last test covers the limits of the stored increment settings.
 */
#include "pre/model_editors/analysis_settings.h"

#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "platform/testing/case_names.h"
#include "pre/resources/pre_string_ids.h"

#include <gtest/gtest.h>

#include <memory>

namespace kx::pre {
namespace {

struct RatioCase
{
    const char *name;
    std::vector<float> ratios;
    // No value means that the shares are accepted.
    std::optional<prestr::Id> error;
};
// Lets googletest print a failing case by its name instead of its raw bytes.
std::ostream &operator<<(std::ostream &o, const RatioCase &c)
{
    return o << c.name;
}
// The limit is tight: three times 0.3333 is nominally 1e-4 short of 1, but in single precision the
// gap comes to about 1.00017e-4 and is refused. Three times 0.333333 is only about 1e-6 short and
// passes. The pair 1.5 and -0.5 sums to 1, so only the sign check catches it, while 0.5 and 0
// fails both checks and reports the sum.
const RatioCase kRatios[] = {
    {"four quarters", {0.25f, 0.25f, 0.25f, 0.25f}, std::nullopt},
    {"three thirds to six places", {0.333333f, 0.333333f, 0.333333f}, std::nullopt},
    {"uneven thirds", {0.3334f, 0.3333f, 0.3333f}, std::nullopt},
    {"thirds to four places", {0.3333f, 0.3333f, 0.3333f}, prestr::IncrementSumNotOne},
    {"thirds to three places", {0.333f, 0.333f, 0.333f}, prestr::IncrementSumNotOne},
    {"a zero share", {1.0f, 0.0f}, prestr::IncrementZero},
    {"a negative share", {1.5f, -0.5f}, prestr::IncrementZero},
    {"a zero and a bad sum", {0.5f, 0.0f}, prestr::IncrementSumNotOne},
    {"not a number", {std::nanf("")}, prestr::IncrementSumNotOne},
};
class Ratios : public ::testing::TestWithParam<RatioCase>
{
};
TEST_P(Ratios, AreUsableOnlyWhenPositiveAndSummingToOne)
{
    EXPECT_EQ(ratioError(GetParam().ratios), GetParam().error);
}
INSTANTIATE_TEST_SUITE_P(Cases, Ratios, ::testing::ValuesIn(kRatios),
                         kx::testing_support::CaseName{});

TEST(Convergence, CountOneForcesTheWholeLoadAndValuesAreClamped)
{
    auto s = std::make_unique<model::ModelData>();
    // Drops whatever is pending on the new model, so that the last check sees only the notice from
    // applyConvergence().
    s->takePendingChanges();
    ConvergenceValues v = convergenceOf(*s);
    // A share of 0.3 would fail the sum check with more increments; with a count of 1 it is
    // replaced by 1 before the check.
    v.ratios = {0.3f};
    v.iterations = 150;
    v.norm = 0;
    EXPECT_EQ(applyConvergence(*s, v, 100), std::nullopt);
    EXPECT_EQ(s->LoadIncrementRatios, std::vector<float>{1.0f});
    EXPECT_EQ(s->MaxIterations, 100);
    EXPECT_EQ(s->NormPercent, 1);
    EXPECT_FALSE(s->takePendingChanges().empty());
}

TEST(Convergence, RaisingTheCountWithoutSharesIsRefusedAndStoresNothing)
{
    auto s = std::make_unique<model::ModelData>();
    ConvergenceValues v = convergenceOf(*s);
    v.ratios = {1.0f};
    v.increments = 3;
    EXPECT_EQ(applyConvergence(*s, v, 100), prestr::IncrementZero); // 1, 0, 0
    // The refusal comes before the first write, so the count is still the new model's 1.
    EXPECT_EQ(s->IncrementCount, 1);
    v.ratios = equalRatios(3);
    EXPECT_EQ(applyConvergence(*s, v, 100), std::nullopt);
    EXPECT_EQ(s->IncrementCount, 3);
    EXPECT_FLOAT_EQ(s->LoadIncrementRatios[2], 1.0f / 3.0f);
    // Beyond the largest count the count is cut to it.
    v.increments = 500;
    // The count is cut to 100 and the shares are cut with it, which leaves 100 times 0.002, or 0.2
    // of the load.
    v.ratios = equalRatios(500);
    EXPECT_EQ(applyConvergence(*s, v, 100), prestr::IncrementSumNotOne); // 100 of 1/500 each
}

TEST(Convergence, ATinyShareChangeStoresWithoutANotice)
{
    auto s = std::make_unique<model::ModelData>();
    ConvergenceValues v = convergenceOf(*s);
    v.increments = 2;
    v.ratios = {0.5f, 0.5f};
    ASSERT_EQ(applyConvergence(*s, v, 100), std::nullopt);
    // The first store did change the model; its notice is removed so that the second call is
    // judged alone.
    s->takePendingChanges();
    // Each share moves by about 1e-7, below the 1e-6 that counts as a change, and the sum is still
    // 1 within its limit.
    v.ratios = {0.5000001f, 0.4999999f};
    ASSERT_EQ(applyConvergence(*s, v, 100), std::nullopt);
    EXPECT_TRUE(s->takePendingChanges().empty());
}

struct PhysCase
{
    const char *name;
    // The model's state before the choice is applied.
    int16_t code, nonlinear, increments;
    // Given in the order kind, elastic criterion, plastic criterion, problem type.
    PhysicalChoice choice;
    int16_t expectCode, expectNonlinear, expectIncrements;
    bool changed;
};
std::ostream &operator<<(std::ostream &o, const PhysCase &c)
{
    return o << c.name;
}
// The recommended count is 10 throughout. Five increments under nonlinear model 3 rise to 10 and
// twelve stay, but when an elastic choice ends that model the five stay as well, because the code
// is cleared before the count is looked at.
const PhysCase kPhys[] = {
    {"empty model unchanged", -3, 0, 1, {PhysicalChoice::Elastic, 3, 1, 1}, -3, 0, 1, false},
    {"elasto plastic von mises", -3, 0, 1, {PhysicalChoice::ElastoPlastic, 3, 2, 1}, 2, 0, 1, true},
    {"elastic drucker prager", -3, 0, 1, {PhysicalChoice::Elastic, 4, 1, 1}, -4, 0, 1, true},
    {"mohr coulomb plastic kept",
     3,
     0,
     1,
     {PhysicalChoice::ElastoPlastic, 3, 3, 1},
     3,
     0,
     1,
     false},
    {"drucker prager plastic kept",
     4,
     0,
     1,
     {PhysicalChoice::ElastoPlastic, 3, 4, 1},
     4,
     0,
     1,
     false},
    {"duncan chang takes the recommended count",
     0,
     3,
     5,
     {PhysicalChoice::None, 3, 1, 1},
     0,
     3,
     10,
     true},
    {"duncan chang with enough increments",
     0,
     3,
     12,
     {PhysicalChoice::None, 3, 1, 1},
     0,
     3,
     12,
     false},
    {"elastic ends the nonlinear model",
     0,
     3,
     5,
     {PhysicalChoice::Elastic, 3, 1, 1},
     -3,
     0,
     5,
     true},
};
class PhysicalModel : public ::testing::TestWithParam<PhysCase>
{
};
TEST_P(PhysicalModel, StoresTheChoiceAndSaysWhenItChanged)
{
    const PhysCase &c = GetParam();
    auto s = std::make_unique<model::ModelData>();
    s->MaterialModel = c.code;
    s->NonlinearModel = c.nonlinear;
    s->IncrementCount = c.increments;
    // Starts with as many shares as increments, so that the later size check shows whether the two
    // are still in step.
    s->LoadIncrementRatios = equalRatios(c.increments);
    s->takePendingChanges();
    const PhysicalChoice shown = physicalChoiceOf(*s);
    // Only a positive code carries a plastic criterion; for the others the field holds its
    // default.
    if (c.code > 0) {
        EXPECT_EQ(shown.plasticCriterion, c.code);
    }
    const PhysicalApplied a = applyPhysicalChoice(*s, c.choice, 10);
    EXPECT_EQ(s->MaterialModel, c.expectCode);
    EXPECT_EQ(s->NonlinearModel, c.expectNonlinear);
    EXPECT_EQ(s->IncrementCount, c.expectIncrements);
    EXPECT_EQ(int(s->LoadIncrementRatios.size()), c.expectIncrements);
    EXPECT_EQ(a.changed, c.changed);
    // The notice sent to the model has to agree with the flag returned to the caller.
    EXPECT_EQ(!s->takePendingChanges().empty(), c.changed);
}
INSTANTIATE_TEST_SUITE_P(Cases, PhysicalModel, ::testing::ValuesIn(kPhys),
                         kx::testing_support::CaseName{});

// A stored code beyond the four criteria shows the first criterion of its kind, which OK stores.
TEST(PhysicalModel, ACodeBeyondTheCriteriaShowsAndStoresTheFirstOfItsKind)
{
    // For -7 the size is out of range, so criterion 1 is shown and -1 stored. The criterion of the
    // kind not shown stays at its default, hence the 3 under elastic for the codes 9, 4 and 0.
    // Code 0 shows no kind and is left as it is.
    const struct
    {
        int16_t code;
        int kind, elastic, plastic;
        int16_t stored;
    } cases[] = {
        {-7, PhysicalChoice::Elastic, 1, 1, -1},     {-4, PhysicalChoice::Elastic, 4, 1, -4},
        {9, PhysicalChoice::ElastoPlastic, 3, 1, 1}, {4, PhysicalChoice::ElastoPlastic, 3, 4, 4},
        {0, PhysicalChoice::None, 3, 1, 0},
    };
    for (const auto &c : cases) {
        auto s = std::make_unique<model::ModelData>();
        s->MaterialModel = c.code;
        const PhysicalChoice shown = physicalChoiceOf(*s);
        EXPECT_EQ(shown.kind, c.kind) << c.code;
        EXPECT_EQ(shown.elasticCriterion, c.elastic) << c.code;
        EXPECT_EQ(shown.plasticCriterion, c.plastic) << c.code;
        applyPhysicalChoice(*s, shown, 10);
        EXPECT_EQ(s->MaterialModel, c.stored) << c.code;
    }
}

// A new model's one increment takes the whole load; raised to three, the new increments start
// at 0 and the shares are refused for the zero before their sum.
TEST(ConvergenceSettings, ANewModelsIncrementTakesTheWholeLoad)
{
    auto s = std::make_unique<model::ModelData>();
    ConvergenceValues v = convergenceOf(*s);
    EXPECT_EQ(v.ratios, std::vector<float>{1.0f});
    v.increments = 3;
    // The shares 1, 0, 0 still sum to 1, so the sum check passes and the zero is what gets
    // reported.
    v.ratios = resizeRatios(v.ratios, 3);
    EXPECT_EQ(v.ratios, (std::vector<float>{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(applyConvergence(*s, v, 100), prestr::IncrementZero);
}

TEST(PhysicalModel, AnInvalidProblemTypeIsKeptWhenNoneIsChosen)
{
    auto s = std::make_unique<model::ModelData>();
    // 7 is outside 1 to 3, so it reads as 0, none chosen, and applying 0 leaves the stored type
    // alone.
    s->ProblemType = 7;
    PhysicalChoice c = physicalChoiceOf(*s);
    EXPECT_EQ(c.problem, 0);
    applyPhysicalChoice(*s, c, 10);
    EXPECT_EQ(s->ProblemType, 7);
}

TEST(IncrementSettings, StoredValuesOutsideACountsRangeAreBounded)
{
    MemorySettings settings;
    SettingsBackendScope scope{settings};
    // Nothing is stored yet, so the first two checks see the defaults.
    PreProcessorSettings s;
    EXPECT_EQ(s.DefaultMaxMincs.value(), 100);
    EXPECT_EQ(s.DefaultMincs.value(), 10);
    // Pairs of the number set and the number read back. The upper bound 32767 is the largest value
    // of int16_t, the type the increment count is converted to when it is stored in a model.
    const std::pair<int32_t, int32_t> cases[] = {{-5, 1}, {0, 1}, {100000, 32767}, {20, 20}};
    for (const auto &[stored, used] : cases) {
        s.DefaultMaxMincs.setValue(stored);
        s.DefaultMincs.setValue(stored);
        EXPECT_EQ(s.DefaultMaxMincs.value(), used) << stored;
        EXPECT_EQ(s.DefaultMincs.value(), used) << stored;
    }
}

} // namespace
} // namespace kx::pre
