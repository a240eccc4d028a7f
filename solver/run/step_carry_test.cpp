// Every element of a later step finds the element it continues through the groups, and records
// never slide onto other elements when groups disagree with the previous mesh.

#include "solver/run/step_carry.h"

#include "solver/io/solver_error.h"
#include "solver/model/solver_data.h"

#include <gtest/gtest.h>

namespace kx::solver::carry {
namespace {

constexpr int Q8 = etype::Quad8, BOLT = etype::Bolt, JOINT = etype::Joint;

struct PredecessorCase
{
    const char *name;
    std::vector<ElementGroup> now;
    std::vector<int> typesNow; // from index 1
    std::vector<ElementGroup> before;
    std::vector<int> typesBefore;
    std::vector<int> expected; // from index 1; empty: refused
};

// Puts an unused 0 in front so that element e sits at index e: {3, 1, 2} becomes {0, 3, 1, 2}.
std::vector<int> indexed(std::vector<int> v)
{
    v.insert(v.begin(), 0);
    return v;
}

TEST(StepCarry, PredecessorsFollowTheGroups)
{
    // A group reads {previous, first, last, kind}. In the first case group 1 continues the earlier
    // group 2, which holds element 3, so element 1 maps to 3; group 2 continues the earlier group
    // 1, elements 1 to 2, so elements 2 and 3 map to 1 and 2.
    const std::vector<PredecessorCase> cases = {
        {"groups in another order",
         {{2, 1, 1, 1}, {1, 2, 3, 1}},
         {Q8, Q8, Q8},
         {{0, 1, 2, 1}, {0, 3, 3, 1}},
         {Q8, Q8, Q8},
         {3, 1, 2}},
        {"new group and a group beyond the previous ones",
         {{0, 1, 1, 1}, {5, 2, 2, 1}, {1, 3, 3, 1}},
         {Q8, Q8, Q8},
         {{0, 1, 1, 1}},
         {Q8},
         {0, 0, 1}},
        {"joint group continues the absolute previous group, shorter than it",
         {{-2, 1, 1, JointGroup}},
         {JOINT},
         {{0, 1, 1, 1}, {0, 2, 3, JointGroup}},
         {Q8, JOINT, JOINT},
         {2}},
        {"member group after continuum elements",
         {{1, 1, 1, 1}, {2, 2, 3, 6}},
         {Q8, BOLT, BOLT},
         {{0, 1, 2, 6}, {0, 3, 4, 6}, {0, 5, 5, 1}},
         {BOLT, BOLT, BOLT, BOLT, Q8},
         {}}, // group 1 of the previous step holds bolts, not the Q8
        {"group longer than the one it continues",
         {{1, 1, 2, 1}},
         {Q8, Q8},
         {{0, 1, 1, 1}, {0, 2, 2, 1}},
         {Q8, Q8},
         {}},
        {"group element outside the step",
         {{1, 1, 4, 1}},
         {Q8, Q8},
         {{0, 1, 4, 1}},
         {Q8, Q8, Q8, Q8},
         {}},
    };
    for (const PredecessorCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = [&] {
            return elementPredecessors(c.now, indexed(c.typesNow), c.before, indexed(c.typesBefore),
                                       153);
        };
        // An empty list stands for refusal, so an accepted case has to name at least one element.
        if (c.expected.empty()) {
            try {
                run();
                // Reached only when nothing was thrown; an exception other than RunEnd passes the
                // handler below and fails the test by itself.
                ADD_FAILURE() << "accepted";
            } catch (const RunEnd &end) {
                EXPECT_EQ(end.code(), 153);
            }
        } else {
            // The comparison covers the length and slot 0 too, so the result must hold one entry
            // more than the step has elements.
            EXPECT_EQ(run(), indexed(c.expected));
        }
    }
}

} // namespace
} // namespace kx::solver::carry
