// A window's menu holds its own commands only: the items it lacks leave the menu, and the
// separators stay only between groups that keep items; a window's commands show while it is the
// active one only, the frame's whatever window is active.
#include "library/utilities/command_state.h"
#include "library/utilities/window_command_owners.h"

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

// Two windows of a frame: the drawing window owns 10 and 11, the region window 20; 30 is the
// frame's own.
const char kDrawing = 'd';
const char kRegions = 'r';

struct OwnerCase
{
    const char *name;
    const void *active;
    int id;
    bool shown; // the command's own state (enabled, checked) stands; else absent
};

const OwnerCase kOwners[] = {
    {"the active window's command keeps its state", &kDrawing, 11, true},
    {"an inactive window's command is absent", &kRegions, 10, false},
    {"the other window's command while it is active", &kRegions, 20, true},
    {"a window's command with no window active is absent", nullptr, 20, false},
    {"the frame's command in any window", &kRegions, 30, true},
    {"the frame's command with no window active", nullptr, 30, true},
};

class WindowOwnedCommands : public ::testing::TestWithParam<OwnerCase>
{
};

TEST_P(WindowOwnedCommands, ShowWhileTheirWindowIsActiveOnly)
{
    const OwnerCase &c = GetParam();
    WindowCommandOwners owners;
    owners.own(&kDrawing, 10);
    owners.own(&kDrawing, 11);
    owners.own(&kRegions, 20);
    owners.setActive(c.active);
    CommandState own;
    own.checkable = own.checked = true;
    own.text = "own";
    EXPECT_EQ(owners.stateOf(c.id, own), c.shown ? own : CommandState::absent());
}
INSTANTIATE_TEST_SUITE_P(Cases, WindowOwnedCommands, ::testing::ValuesIn(kOwners),
                         kx::testing_support::CaseName{});

// A window that goes takes its commands along: they are no window's and follow their own rule.
TEST(WindowOwnedCommandsGone, AreTheFramesAfterTheirWindowIsForgotten)
{
    WindowCommandOwners owners;
    owners.own(&kDrawing, 10);
    owners.own(&kRegions, 20);
    owners.setActive(&kDrawing);
    owners.forget(&kDrawing);
    EXPECT_EQ(owners.active(), nullptr);
    EXPECT_EQ(owners.stateOf(10, CommandState::enabledIf(true)), CommandState::enabledIf(true));
    EXPECT_EQ(owners.stateOf(20, CommandState{}), CommandState::absent());
}

} // namespace
} // namespace kx
