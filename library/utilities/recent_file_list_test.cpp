// The recent-file list keeps at most N paths, most recent first and without duplicates, in
// the values File1..FileN of its key.
#include "library/utilities/recent_file_list.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

constexpr int FirstId = 5800;
constexpr const char *MruKey = "Software\\Calbrendo\\Plumera\\Fenlo\\PreProcessor\\MRU";

class RecentFileListTest : public ::testing::Test
{
protected:
    void SetUp() override { list.init(FirstId, RegRoot::CurrentUser, MruKey, 4); }
    void fill(const std::vector<std::string> &paths)
    {
        for (auto it = paths.rbegin(); it != paths.rend(); ++it)
            list.add(*it);
    }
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
        memory.values.clear();
        fill(c.before);
        ASSERT_EQ(list.entries(), c.before) << c.label;
        list.add(c.added);
        EXPECT_EQ(list.entries(), c.after) << c.label;
    }
}

TEST_F(RecentFileListTest, ValuesAndCommandIds)
{
    fill({"/home/u/models/tunnel.pmxl", "/home/u/a&b/slope.pmx"});
    CRegProfile mru(RegRoot::CurrentUser, MruKey);
    EXPECT_EQ(mru.ReadString("File1", ""), "/home/u/models/tunnel.pmxl");
    EXPECT_EQ(mru.ReadString("File2", ""), "/home/u/a&b/slope.pmx");

    std::string path;
    EXPECT_EQ(GetRecentFile(FirstId, path), 0); // the process-wide list is not set up
    InitRecentFileList(FirstId, RegRoot::CurrentUser, MruKey, 4);
    EXPECT_EQ(GetRecentFile(FirstId + 1, path), 1);
    EXPECT_EQ(path, "/home/u/a&b/slope.pmx");
    EXPECT_EQ(GetRecentFile(FirstId + 2, path), 0); // empty entry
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
    CRegProfile(RegRoot::CurrentUser, MruKey).WriteString("File2", "");
    EXPECT_EQ(list.entries(), std::vector<std::string>{"/m/A"});

    RecentFileList none;
    none.init(FirstId, RegRoot::CurrentUser, "Software\\Other", 0);
    none.add("/m/Z");
    EXPECT_TRUE(none.entries().empty());
    EXPECT_FALSE(memory.keyExists(RegRoot::CurrentUser, "Software\\Other"));
}

} // namespace
} // namespace kx
