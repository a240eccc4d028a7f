// The load window's state machine and command rules, without the window: every state against
// every event, and every command against the selections and states that decide it.
#include "pre/load_editors/load_window_rules.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <set>

namespace kx::pre::loadwnd {
namespace {

using kx::testing_support::operator<<;

// One row of the transition table: `event` arriving in state `from` must give `to`.
struct TransitionCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores, as googletest demands.
    const char *name;
    State from;
    Event event;
    State to;
};
class LoadWindowState : public ::testing::TestWithParam<TransitionCase>
{
};

// nextState keeps no state of its own, so each row is checked alone and the order of the rows does
// not matter.
TEST_P(LoadWindowState, MovesByTheTable)
{
    EXPECT_EQ(nextState(GetParam().from, GetParam().event), GetParam().to);
}
// Three states times three events give nine rows. A new state or event needs its rows added here,
// since nothing checks that the table is complete.
INSTANTIATE_TEST_SUITE_P(
    Transitions, LoadWindowState,
    ::testing::Values(TransitionCase{"idle_reset", State::Idle, Event::PickReset, State::Idle},
                      TransitionCase{"idle_opens_the_dialog", State::Idle, Event::DialogOpened,
                                     State::SamplingPoints},
                      TransitionCase{"idle_has_no_dialog_to_close", State::Idle,
                                     Event::DialogClosed, State::Idle},
                      TransitionCase{"a_reset_waits_for_the_dialog", State::SamplingPoints,
                                     Event::PickReset, State::SamplingPoints},
                      TransitionCase{"one_dialog_at_a_time", State::SamplingPoints,
                                     Event::DialogOpened, State::SamplingPoints},
                      TransitionCase{"the_dialog_closes", State::SamplingPoints,
                                     Event::DialogClosed, State::AfterSampling},
                      TransitionCase{"a_new_pick_after_the_dialog", State::AfterSampling,
                                     Event::PickReset, State::Idle},
                      TransitionCase{"the_dialog_again", State::AfterSampling, Event::DialogOpened,
                                     State::SamplingPoints},
                      TransitionCase{"after_the_dialog_nothing_to_close", State::AfterSampling,
                                     Event::DialogClosed, State::AfterSampling}),
    kx::testing_support::CaseName{});

// A plain test beside the parameterised suite of the same name; the latter's cases run under the
// prefix Transitions/.
TEST(LoadWindowState, OnlyTheOpenDialogTakesTheClicks)
{
    EXPECT_FALSE(clicksAddSamplingPoints(State::Idle));
    EXPECT_TRUE(clicksAddSamplingPoints(State::SamplingPoints));
    EXPECT_FALSE(clicksAddSamplingPoints(State::AfterSampling));
}

// Facts of one selected key point in the Idle state, with no segment clicked and room for an
// arbitrary load.
MenuFacts keyPoint()
{
    MenuFacts f;
    // Index 0 is the lowest valid one, so a rule written as > 0 instead of >= 0 would fail here.
    f.keyPoint = 0;
    f.arbitraryLoadFits = true;
    return f;
}
// A selected segment, which is also the last one clicked.
MenuFacts segment(State s, bool loaded, bool fits)
{
    // The two segment fields are set separately because different rules depend on them: LinearLoad
    // reads `segment`, while Unload reads the loaded flag of the clicked one.
    MenuFacts f;
    f.state = s;
    f.segment = 2;
    f.clickedSegment = 2;
    f.clickedSegmentLoaded = loaded;
    f.arbitraryLoadFits = fits;
    return f;
}
// The last click hit a loaded segment that the selection does not hold.
MenuFacts clickedOutsideTheSelection(State s)
{
    // Starting from keyPoint() leaves `segment` at -1, so LinearLoad stays disabled while Unload
    // can still be enabled; this shows that Unload ignores the selection.
    MenuFacts f = keyPoint();
    f.state = s;
    f.clickedSegment = 5;
    f.clickedSegmentLoaded = true;
    return f;
}

// One situation and the full set of commands it enables. Leaving an id out of the set is a claim
// as well: the test then expects that command to be disabled.
struct RuleCase
{
    const char *name;
    MenuFacts facts;
    std::set<int> enabled; // every other command is disabled
};
class LoadCommandRules : public ::testing::TestWithParam<RuleCase>
{
};

// Compares both ways: a command enabled without being in the set fails just like one in the set
// that is disabled.
TEST_P(LoadCommandRules, EnableExactlyTheirCommands)
{
    // The ids are listed by hand, so a new command is tested only once it is added here; an id
    // that stands only in a row's `enabled` set would go unnoticed.
    for (int id :
         {PointLoad, LinearLoad, ArbitraryLoad, Unload, DeletePointLoad, DeleteSegmentLoad})
        EXPECT_EQ(isEnabled(id, GetParam().facts), GetParam().enabled.count(id) == 1)
            << "command " << id;
}
// The deletions are always there (they tell what they cannot delete); the arbitrary load is
// there while its table has room; unloading follows the segment clicked last.
INSTANTIATE_TEST_SUITE_P(
    Selections, LoadCommandRules,
    ::testing::Values(
        RuleCase{"nothing_selected", MenuFacts{}, {DeletePointLoad, DeleteSegmentLoad}},
        RuleCase{"a_key_point",
                 keyPoint(),
                 {PointLoad, ArbitraryLoad, DeletePointLoad, DeleteSegmentLoad}},
        RuleCase{"a_segment",
                 segment(State::Idle, false, true),
                 {LinearLoad, ArbitraryLoad, DeletePointLoad, DeleteSegmentLoad}},
        RuleCase{"a_segment_with_the_arbitrary_table_full",
                 segment(State::Idle, true, false),
                 {LinearLoad, DeletePointLoad, DeleteSegmentLoad}},
        RuleCase{"a_loaded_segment_after_the_dialog",
                 segment(State::AfterSampling, true, true),
                 {LinearLoad, ArbitraryLoad, Unload, DeletePointLoad, DeleteSegmentLoad}},
        RuleCase{"an_unloaded_segment_after_the_dialog",
                 segment(State::AfterSampling, false, true),
                 {LinearLoad, ArbitraryLoad, DeletePointLoad, DeleteSegmentLoad}},
        RuleCase{"a_loaded_segment_while_the_dialog_is_open",
                 segment(State::SamplingPoints, true, true),
                 {LinearLoad, ArbitraryLoad, DeletePointLoad, DeleteSegmentLoad}},
        RuleCase{"the_clicked_segment_outside_the_selection_after_the_dialog",
                 clickedOutsideTheSelection(State::AfterSampling),
                 {PointLoad, ArbitraryLoad, Unload, DeletePointLoad, DeleteSegmentLoad}}),
    kx::testing_support::CaseName{});

// An unknown id must end the program rather than read as a disabled command, so that a command
// without a rule row shows up at once.
TEST(LoadCommandRules, AnIdOfNoCommandIsAFault)
{
    // The facts would enable Unload, LinearLoad and more, so only the id can cause the failure.
    // googletest runs the statement in a child process and matches the text against its error
    // output; the cast to void discards the unused result.
    EXPECT_DEATH((void)isEnabled(1, segment(State::AfterSampling, true, true)),
                 "command 1 has no rule row");
}

} // namespace
} // namespace kx::pre::loadwnd
