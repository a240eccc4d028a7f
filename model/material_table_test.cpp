// Guards: each parameter letter of the material table names its field by the label users see.
#include "model/material_table.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

namespace kx::model {
namespace {
using kx::testing_support::operator<<;

struct LabelCase
{
    const char *name;
    char letter;
    const char *label;
};

class LetterLabel : public ::testing::TestWithParam<LabelCase>
{
};

TEST_P(LetterLabel, NamesTheField)
{
    EXPECT_EQ(letterLabel(GetParam().letter), GetParam().label);
}

const LabelCase kLabelCases[] = {
    {"YoungsModulus", 'e', "ﾔﾝｸﾞ率(&E)"},
    {"PoissonRatio", 'n', "ﾎﾟｱｿﾝ比(&N)"},
    {"Cohesion", 'c', "C(&C)"},
    {"ResidualCohesion", 'C', "Cr(&G)"},
    {"FinalYoungsModulus", 'E', "最終ﾔﾝｸﾞ率(&B)"},
    {"InertiaAngle", 'o', "慣性力θ(&O)"},
    {"UnloadingModulus", 'u', "Kur(&U)"},
    {"PoissonD", 'D', "d(&D)"},
    {"UnusedSlot", '.', "====="},
    {"UnknownLetterIsBlank", 'z', " "},
};
INSTANTIATE_TEST_SUITE_P(Letters, LetterLabel, ::testing::ValuesIn(kLabelCases),
                         kx::testing_support::CaseName{});

// Every letter the rows use has a label of its own, not the blank of an unknown letter.
TEST(LetterLabel, EveryLetterOfTheRowsHasALabel)
{
    for (int row = 0; row <= 10; ++row)
        for (int k = 0; k < kMaterialSlots; ++k) {
            const char letter = parameterLetter(row, k);
            EXPECT_NE(letterLabel(letter), " ") << "row " << row << " slot " << k;
        }
}

} // namespace
} // namespace kx::model
