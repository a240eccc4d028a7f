// The outline order of each generated element type.
#include "model/element_outline.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx::model {
namespace {

using kx::testing_support::operator<<;

struct OutlineCase
{
    const char *name;
    int type;
    // Expected result in walking order; a closed outline ends with the 0 it began with, so a
    // quadrilateral has nine entries for eight nodes.
    std::vector<int> columns;
};

class ElementOutlineColumns : public ::testing::TestWithParam<OutlineCase>
{
};

TEST_P(ElementOutlineColumns, FollowTheElementsBoundary)
{
    const auto got = elementOutlineColumns(GetParam().type);
    // std::span has no operator==, so the columns are copied into a vector; the empty span of a
    // joint becomes an empty vector and equals {}.
    EXPECT_EQ(std::vector<int>(got.begin(), got.end()), GetParam().columns);
}

const OutlineCase kOutlineCases[] = {
    {"quadrilateral", 1, {0, 4, 1, 5, 2, 6, 3, 7, 0}},
    {"negative_type_is_the_same", -1, {0, 4, 1, 5, 2, 6, 3, 7, 0}},
    {"triangle", 2, {0, 3, 1, 4, 2, 5, 0}},
    {"wire", 4, {0, 1, 2}},
    {"joint_not_drawn", 5, {}},
    {"beam", 6, {0, 1}},
};

INSTANTIATE_TEST_SUITE_P(Types, ElementOutlineColumns, ::testing::ValuesIn(kOutlineCases),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::model
