// A string table's text becomes the program's module: one "id<TAB>[Name<TAB>]text" line per string,
// with comments, blank lines and malformed lines skipped and "\n" standing for a line break.

#include "library/strings/string_table_text.h"

#include "library/strings/string_table.h"
#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <string>

namespace kx {
namespace {

using testing_support::operator<<;

struct TableCase
{
    const char *name;
    std::string text;
    // Counting the strings also catches a malformed line that was registered by mistake.
    int count; // strings registered
    int id;    // one of them
    std::string expected;
    // Zero works as the mark for none because no case uses it as an id.
    int absentId; // a line that was skipped (0: none)
};

// In these literals "\\n" puts a backslash and an n into the table text, which the parser turns
// into a line break, while "\n" ends the table line itself.
const TableCase kTables[] = {
    {"comments and blank lines", "# texts\n\n7\tseven\n", 1, 7, "seven", 0},
    {"escaped line break", "8\ttwo\\nlines\n", 1, 8, "two\nlines", 0},
    {"other backslashes kept", "14\ta\\tb\\\n", 1, 14, "a\\tb\\", 0},
    {"windows line ends", "9\tnine\r\n10\tten\r\n", 2, 10, "ten", 0},
    {"last line without a line end", "15\tend", 1, 15, "end", 0},
    {"line without a tab", "10 ten\n11\televen\n", 1, 11, "eleven", 10},
    {"id with trailing characters", "12x\tbad\n13\tok\n", 1, 13, "ok", 12},
    {"id that is no number", "\tnone\nabc\tbad\n16\tsixteen\n", 1, 16, "sixteen", 0},
    {"name between id and text", "17\tSeventeen\tseventeen\n", 1, 17, "seventeen", 0},
    {"name-like text without a name", "18\tPMX\n", 1, 18, "PMX", 0},
    {"tab in a text after no name", "19\tnot a name\there\n", 1, 19, "not a name\there", 0},
};

class StringTableText : public ::testing::TestWithParam<TableCase>
{
protected:
    // Each case registers the same module, so its table is removed before the next case runs.
    void TearDown() override { unregisterStringTable(ProgramModule); }
};

TEST_P(StringTableText, RegistersTheWellFormedLines)
{
    const TableCase &c = GetParam();
    EXPECT_EQ(registerStringTableText(c.text), c.count);
    EXPECT_EQ(LoadStringFrom(c.id), c.expected);
    if (c.absentId != 0) {
        // The lookup gives "" for an id that is not in the table, which shows that the line was
        // skipped.
        EXPECT_EQ(LoadStringFrom(c.absentId), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, StringTableText, ::testing::ValuesIn(kTables),
                         testing_support::CaseName{});

// The second call replaces the whole table instead of merging: id 1 is gone although the new text
// never mentions it, and id 2 has its new text.
TEST(StringTableTextRegistration, ASecondTableReplacesTheFirst)
{
    // Asserted rather than expected, since the lookups below mean nothing if either registration
    // went wrong.
    ASSERT_EQ(registerStringTableText("1\tone\n2\ttwo\n"), 2);
    ASSERT_EQ(registerStringTableText("2\tzwei\n"), 1);
    EXPECT_EQ(LoadStringFrom(1), "");
    EXPECT_EQ(LoadStringFrom(2), "zwei");
    // This test has no fixture to clean up after it.
    unregisterStringTable(ProgramModule);
}

} // namespace
} // namespace kx
