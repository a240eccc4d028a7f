/*
 * Pastes one tab-separated line into a grid whose converter calls extendSetsForPaste, then checks
 * the sets in use, the number of converter calls and the modulus of set 5. Two filled sets are in
 * use before the paste, so row number 5 has to bring in sets 3 to 5. The local `rows` ties the
 * pieces together: the converter raises it and hands it back to the grid along with the same
 * storage.
 */
#include "pre/model_editors/member_sets.h"

#include "library/grid/grid_clipboard.h"
#include "library/grid/grid_ex_core.h"
#include "model/file/model_check.h"
#include "platform/testing/case_names.h"

#include "library/host/scripted_host.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace kx::pre {
namespace {

struct PasteCase
{
    const char *name;
    const char *text;
    int rows;           // sets in use afterwards (2 before)
    float fifthModulus; // set 5's modulus afterwards
};
std::ostream &operator<<(std::ostream &o, const PasteCase &c)
{
    return o << c.name;
}
const PasteCase kCases[] = {
    {"row five of two adds three", "5\t2.1e7\t0.02\n", 5, 2.1e7f},
    {"an existing row is written", "2\t3e7\t0.03\n", 2, 0},
    {"row twenty one is refused", "21\t2.1e7\t0.02\n", 2, 0},
    {"row zero is refused", "0\t2.1e7\t0.02\n", 2, 0},
    {"a negative row is refused", "-3\t2.1e7\t0.02\n", 2, 0},
    {"letters are refused", "x\t2.1e7\t0.02\n", 2, 0},
};

class MemberSetPaste : public ::testing::TestWithParam<PasteCase>
{
};

TEST_P(MemberSetPaste, AddsZeroedSetsUpToTheNumberWithinTwenty)
{
    const PasteCase &c = GetParam();
    // The storage has room for the maximum number of sets, so raising `rows` only exposes elements
    // that already exist and are zero.
    std::array<std::array<float, model::kWireSetValues>, kMaxMemberSets> sets{};
    sets[0] = {2.1e7f, 0.0125f};
    sets[1] = {2.1e7f, 0.0125f};
    int rows = 2;
    CGridExCore grid;
    grid.SetColumns({{coltype::RowNumber, 0, 4, 0, 0, 0, "No"},
                     {coltype::Float, 0, 15, 3, 1, 0, "E"},
                     {coltype::Float, 4, 12, 4, 1, 0, "r"},
                     {coltype::End, 8, 0, 0, 0, 0, ""}});
    grid.SetData(sets.data(), rows, false);
    int calls = 0;
    grid.SetPasteConverter([&](std::string &token, int) {
        ++calls;
        if (!extendSetsForPaste(token, rows, kMaxMemberSets))
            return false;
        // The grid has to be given the raised count before the converter reports success, or it
        // would still work with two rows.
        grid.SetData(sets.data(), rows, false);
        return true;
    });
    PasteText(grid, c.text);
    EXPECT_EQ(rows, c.rows);
    EXPECT_LE(calls, 1);
    EXPECT_FLOAT_EQ(sets[4][0], c.fifthModulus);
    if (c.rows == 5) {
        EXPECT_EQ(sets[2][0], 0.0f);
        EXPECT_EQ(sets[3][1], 0.0f);
        // The zeroed sets are refused on OK until they are filled.
        ScriptedHost host;
        host.boxAnswers = {id::Ok};
        HostScope scope(host);
        EXPECT_FALSE(model::file::CheckWireValues(std::span(sets.data(), std::size_t(rows))));
        // Sets 1 and 2 hold values, so set 3 is the first zeroed one and the message starts with
        // its number.
        EXPECT_EQ(host.texts("box").front().rfind("3 番目のワイヤー", 0), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MemberSetPaste, ::testing::ValuesIn(kCases),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre
