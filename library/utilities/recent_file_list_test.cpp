// The recent-file list keeps at most N paths, most recent first and without duplicates, in
// the values File1..FileN of its key, and loses none when programs add to it at once.
#include "library/utilities/recent_file_list.h"

#include "platform/testing/temp_dir.h"
#include "platform/testing/together.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kx {
namespace {

constexpr int FirstId = 5800;
constexpr const char *MruKey = "Software\\Calbrendo\\Plumera\\Fenlo\\PreProcessor\\MRU";

class RecentFileListTest : public ::testing::Test
{
protected:
    void SetUp() override { list.init(FirstId, RegRoot::CurrentUser, MruKey, 4); }
    // Adds in reverse, because an added path goes to the top: for A, B it adds B and then A, which
    // leaves A first.
    void fill(const std::vector<std::string> &paths)
    {
        for (auto it = paths.rbegin(); it != paths.rend(); ++it)
            list.add(*it);
    }
    // The order of these members matters: scope is built from memory, so memory must be
    // constructed before it and destroyed after it. SetUp runs once both exist.
    MemorySettings memory;
    SettingsBackendScope scope{memory};
    RecentFileList list;
};

TEST_F(RecentFileListTest, AddingMovesToTheTop)
{
    using V = std::vector<std::string>;
    struct Case
    {
        const char *label;
        V before;
        std::string added;
        V after;
    };
    const Case cases[] = {
        {"existing entry",
         {"/m/A", "/m/B", "/m/C", "/m/D"},
         "/m/B",
         {"/m/B", "/m/A", "/m/C", "/m/D"}},
        {"new into a full list",
         {"/m/A", "/m/B", "/m/C", "/m/D"},
         "/m/E",
         {"/m/E", "/m/A", "/m/B", "/m/C"}},
        {"top stays top", {"/m/A", "/m/B"}, "/m/A", {"/m/A", "/m/B"}},
        {"last of a full list",
         {"/m/A", "/m/B", "/m/C", "/m/D"},
         "/m/D",
         {"/m/D", "/m/A", "/m/B", "/m/C"}},
        // Another letter case is another file here.
        {"other case", {"/m/A", "/m/B", "/m/C"}, "/m/a", {"/m/a", "/m/A", "/m/B", "/m/C"}},
        {"empty list", {}, "/m/X", {"/m/X"}},
    };
    for (const Case &c : cases) {
        // The cases share one fixture, so the store is emptied first; otherwise paths of the case
        // before would follow the filled ones.
        memory.values.clear();
        fill(c.before);
        // Checks the starting list first, so that a mismatch after the next add is down to that
        // add.
        ASSERT_EQ(list.entries(), c.before) << c.label;
        list.add(c.added);
        EXPECT_EQ(list.entries(), c.after) << c.label;
    }
}

TEST_F(RecentFileListTest, ValuesAndCommandIds)
{
    fill({"/home/u/models/tunnel.pmxl", "/home/u/a&b/slope.pmx"});
    // A second profile on the same key reads the raw values, which checks their names and order
    // without going through the list.
    CRegProfile mru(RegRoot::CurrentUser, MruKey);
    EXPECT_EQ(mru.ReadString("File1", ""), "/home/u/models/tunnel.pmxl");
    EXPECT_EQ(mru.ReadString("File2", ""), "/home/u/a&b/slope.pmx");

    std::string path;
    // Before its init the shared list has first id 0 and count 0, so 5800 lies past its end. It is
    // a static that outlives the test, so this expects no earlier InitRecentFileList in the
    // process.
    EXPECT_EQ(GetRecentFile(FirstId, path), 0); // the process-wide list is not set up
    InitRecentFileList(FirstId, RegRoot::CurrentUser, MruKey, 4);
    // The shared list did not add these paths itself; it finds them because it reads the key that
    // the fixture's list wrote.
    EXPECT_EQ(GetRecentFile(FirstId + 1, path), 1);
    EXPECT_EQ(path, "/home/u/a&b/slope.pmx");
    EXPECT_EQ(GetRecentFile(FirstId + 2, path), 0); // empty entry
    // With four entries the ids run from 5800 to 5803, so 5804 is the first one past the end.
    EXPECT_EQ(GetRecentFile(FirstId + 4, path), 0); // beyond N
    EXPECT_EQ(GetRecentFile(FirstId - 1, path), 0);

    auto items = list.menuItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].commandId, FirstId);
    EXPECT_EQ(items[0].text, "&1 /home/u/models/tunnel");
    EXPECT_EQ(items[1].text, "&2 /home/u/a&&b/slope"); // a path's '&' is no accelerator
}

TEST_F(RecentFileListTest, AnEmptyValueEndsTheListAndZeroEntriesDoNothing)
{
    fill({"/m/A", "/m/B", "/m/C"});
    // File3 still holds a path after this, yet it must not be listed, since reading stops at the
    // empty File2.
    CRegProfile(RegRoot::CurrentUser, MruKey).WriteString("File2", "");
    EXPECT_EQ(list.entries(), std::vector<std::string>{"/m/A"});

    RecentFileList none;
    none.init(FirstId, RegRoot::CurrentUser, "Software\\Other", 0);
    none.add("/m/Z");
    EXPECT_TRUE(none.entries().empty());
    // add() returns before it reaches the store when the count is 0, so not even the key comes
    // into being.
    EXPECT_FALSE(memory.keyExists(RegRoot::CurrentUser, "Software\\Other"));
}

// Two or four programs that open a file each at the same moment, against the real store: every
// path they added is in the list once, whatever order they came in.
class RecentFilesAtOnce : public ::testing::TestWithParam<int>
{
};

TEST_P(RecentFilesAtOnce, NoPathIsLostOrLeftTwice)
{
    testing_support::TempDir dir;
    // Points the real store at the temporary folder for as long as this scope lives, so the test
    // works on settings of its own.
    testing_support::EnvScope home("KX_CONFIG_HOME", dir.path().string());
    const int programs = GetParam();
    // Whether two updates collide depends on timing, so the race is run twenty times.
    for (int round = 0; round < 20; ++round) {
        RecentFileList list;
        list.init(FirstId, RegRoot::CurrentUser, MruKey, 4);
        // Fills the list, so that new paths must push old ones out: two programs leave old1 and
        // old2 behind, four leave none of them.
        for (const char *old : {"/m/old4", "/m/old3", "/m/old2", "/m/old1"})
            list.add(old);
        // The round is part of the path, so an entry left from an earlier round cannot pass for
        // one of this round.
        const auto pathOf = [round](int p) {
            return "/m/round" + std::to_string(round) + "-" + std::to_string(p);
        };
        ASSERT_TRUE(testing_support::runTogether(programs, [&](int p) {
            list.add(pathOf(p));
            return true;
        }));
        std::vector<std::string> got = list.entries();
        ASSERT_EQ(got.size(), 4u);
        for (int p = 0; p < programs; ++p)
            EXPECT_EQ(std::count(got.begin(), got.end(), pathOf(p)), 1)
                << "round " << round << ": " << pathOf(p) << " in "
                << ::testing::PrintToString(got);
        // Sorting brings equal paths together, so adjacent_find also catches an old path left
        // twice, which the counts above do not look at.
        std::sort(got.begin(), got.end());
        EXPECT_TRUE(std::adjacent_find(got.begin(), got.end()) == got.end());
        if (HasFailure())
            return;
    }
}

// Four is the most that fits: the list has four entries, and a fifth program would push out a path
// the test expects to find.
INSTANTIATE_TEST_SUITE_P(Programs, RecentFilesAtOnce, ::testing::Values(2, 4));

} // namespace
} // namespace kx
