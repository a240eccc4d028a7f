// The frame's rules without a window: the title, the model status bar, the question before a
// replacing command (never answered Yes after a failed or abandoned save), the overview debounce.
#include "pre/core/testing/pre_strings.h"
#include "pre/core/window/frame_logic.h"

#include "library/host/scripted_host.h"
#include "library/strings/string_table.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"
#include <fstream>
#include <sstream>

namespace kx::pre {
namespace {

// Gives each test a fresh default model, while the string table is loaded once for the whole
// suite.
class FrameLogic : public ::testing::Test
{
protected:
    // The expected texts are the real Japanese resources, so a table that failed to load stops the
    // suite here instead of giving misleading mismatches later.
    static void SetUpTestSuite() { ASSERT_GT(testing::loadPreStrings(), 40); }
    model::ModelData store;
};

// Walks one document through several states in turn, so each block relies on the fields set before
// it.
TEST_F(FrameLogic, TitleAndStatusBarOfANewModel)
{
    EXPECT_EQ(modelWindowTitle(store.Doc, "プリ"), "(新規) - プリ");
    store.Doc.path = "/data/models/dam.pmxl";
    store.Doc.hasFile = 1;
    EXPECT_EQ(modelWindowTitle(store.Doc, "プリ"), "dam - プリ");
    // A name from an older system: "堤体" in Shift_JIS, and bytes that are no text at all.
    store.Doc.path = "/data/models/\x92\xe7\x91\xcc.pmxl";
    // The four bytes 92 E7 91 CC are two Shift_JIS characters; the title shows them decoded and
    // adds a mark naming the encoding.
    EXPECT_EQ(modelWindowTitle(store.Doc, "プリ"), "堤体\\(CP932) - プリ");
    store.Doc.path = "/data/models/d\xff.pmxl";
    // A byte that cannot be decoded appears as a hex escape, so the title stays readable text.
    EXPECT_EQ(modelWindowTitle(store.Doc, "プリ"), "d\\xFF - プリ");
    store.Doc.path = "/data/models/dam.pmxl";
    const auto p = modelStatusTexts(store);
    EXPECT_EQ(p[0], "弾性");
    EXPECT_EQ(p[1], "平面歪み");
    EXPECT_EQ(p[2], " ");
    EXPECT_EQ(p[3], " ");
    EXPECT_EQ(p[4], "要素数    0");
    EXPECT_EQ(p[5], "節点数    0");
    // ProblemType -3 checks that the sign is dropped, and stepKindBits 3 sets both bits, so the
    // excavation and fill panes are filled together.
    store.MaterialModel = 1;
    store.ProblemType = -3;
    store.stepKindBits = 3;
    const auto q = modelStatusTexts(store);
    EXPECT_EQ(q[0], "弾塑性");
    EXPECT_EQ(q[1], "軸対称");
    EXPECT_EQ(q[2], "掘削");
    EXPECT_EQ(q[3], "盛土");
}

// One scripted answer with the result expected from it; `saves` is how often the callback must
// run, which is 0 unless the answer is Yes.
struct AskCase
{
    const char *name;
    int answer;
    bool saveSucceeds;
    int expected;
    int saves;
};

class AskSave : public FrameLogic, public ::testing::WithParamInterface<AskCase>
{
};

TEST_P(AskSave, YesOnlyWhenTheSaveCleared)
{
    const AskCase &c = GetParam();
    ScriptedHost host;
    HostScope scope(host);
    // The answer is queued before the call, because the box takes it from the host while
    // AskSaveChanges is running.
    host.boxAnswers.push_back(c.answer);
    store.Doc.hasFile = 1;
    store.Doc.path = "/m/a.pmxl";
    store.Doc.modified = 1;
    int saves = 0;
    const int r = AskSaveChanges(store, prestr::SaveBeforeExit, prestr::ExitCaption, [&] {
        ++saves;
        // A failed save is played by leaving the flag at 1, which is all AskSaveChanges can see of
        // it.
        if (c.saveSucceeds)
            store.Doc.modified = 0;
    });
    EXPECT_EQ(r, c.expected);
    EXPECT_EQ(saves, c.saves);
    ASSERT_FALSE(host.shown.empty());
    const auto &box = host.shown.back();
    // The path replaces the prompt's argument and stands on a line of its own.
    EXPECT_NE(box.text.find("/m/a.pmxl\nデータが変更されています。"), std::string::npos);
    EXPECT_EQ(box.caption, "終了");
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(Answers, AskSave,
                         ::testing::Values(AskCase{"YesAndSaved", id::Yes, true, id::Yes, 1},
                                           AskCase{"YesButSaveFailed", id::Yes, false, id::Cancel,
                                                   1},
                                           AskCase{"No", id::No, true, id::No, 0},
                                           AskCase{"Cancel", id::Cancel, true, id::Cancel, 0}),
                         kx::testing_support::CaseName{});

TEST_F(FrameLogic, UnmodifiedModelIsNotAsked)
{
    ScriptedHost host; // no answers: a box would throw
    HostScope scope(host);
    // The default document has both flags clear; the callback fails the test if it is run at all.
    EXPECT_EQ(AskSaveChanges(store, prestr::SaveBeforeExit, prestr::ExitCaption, [] { FAIL(); }),
              id::Yes);
}

// The last notice comes at 90 ms, so delivery is due at 90 + 500 = 590: nothing at 589, one
// message at 590. Each notice moves the due time on, so the takes inside the loop get nothing.
TEST(Debouncer, TenNoticesWithin100MsGiveOneDeliveryAfterTheLast)
{
    Debouncer d(500);
    int delivered = 0;
    for (int t = 0; t < 100; t += 10) {
        d.notify(msg::ViewChanged, t);
        if (d.take(t))
            ++delivered;
    }
    EXPECT_FALSE(d.take(589).has_value());
    const auto m = d.take(590);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(*m, msg::ViewChanged);
    EXPECT_EQ(delivered, 0);
    // The take at 590 emptied the debouncer, so no later time delivers the message again.
    EXPECT_FALSE(d.take(2000).has_value());
}

} // namespace
} // namespace kx::pre
