// A window's menu holds its own commands only: the items it lacks leave the menu, and the
// separators stay only between groups that keep items.
#include "library/utilities/command_state.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <set>

namespace kx {
namespace {

using kx::testing_support::operator<<;

struct MenuCase
{
    const char *name;
    std::vector<int> items; // 0: a separator
    std::set<int> has;
    std::vector<int> shown;
};

const MenuCase kMenus[] = {
    {"all kept", {1, 2, 0, 3}, {1, 2, 3}, {1, 2, 0, 3}},
    {"none kept", {1, 0, 2}, {}, {}},
    {"a group lost entirely takes its separator", {1, 0, 2, 3, 0, 4}, {1, 4}, {1, 0, 4}},
    {"no separator before the first kept item", {0, 1, 0, 2}, {2}, {2}},
    {"no separator after the last kept item", {1, 0, 2, 0}, {1}, {1}},
    {"two separators in a row are one", {1, 0, 0, 2}, {1, 2}, {1, 0, 2}},
    {"items keep their order", {5, 4, 3}, {3, 5}, {5, 3}},
};

class OwnMenuItems : public ::testing::TestWithParam<MenuCase>
{
};

TEST_P(OwnMenuItems, LeaveOutWhatTheWindowLacks)
{
    const MenuCase &c = GetParam();
    EXPECT_EQ(ownMenuItems(c.items, [&c](int id) { return c.has.count(id) > 0; }), c.shown);
}
INSTANTIATE_TEST_SUITE_P(Cases, OwnMenuItems, ::testing::ValuesIn(kMenus),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx
