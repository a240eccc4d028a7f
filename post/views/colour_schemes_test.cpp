// Colour schemes: the standard and grey tables, gradation and reversal, and the scheme dialog's
// state: choosing the standard or grey scheme never loses the user's colours, a cancelled
// dialog (a choice never applied) changes nothing, and the user colours survive a restart.

#include "post/core/post_settings.h"
#include "post/views/colour_schemes.h"

#include "library/settings/reg_profile.h"
#include "library/settings/settings_backend.h"

#include <gtest/gtest.h>

namespace kx::post {
namespace {

// The whole tables are not compared, just end and middle slots, so a change to another slot passes
// here. The last two checks fix the starting state that later tests rely on: a new object has the
// standard scheme chosen and the standard colours as its user colours.
TEST(ColourSchemes, StandardAndGreyTables)
{
    EXPECT_EQ(standardScheme()[0], (Rgb{128, 0, 0}));
    EXPECT_EQ(standardScheme()[7], (Rgb{255, 255, 0}));
    EXPECT_EQ(standardScheme()[19], (Rgb{0, 0, 128}));
    EXPECT_EQ(greyScheme()[0], (Rgb{80, 80, 80}));
    EXPECT_EQ(greyScheme()[19], (Rgb{232, 232, 232}));
    const PostColourSchemes s;
    EXPECT_EQ(s.current(), StandardSchemeIndex);
    EXPECT_EQ(s.user(), standardScheme());
}

TEST(ColourSchemes, GradationBlendsStrictlyBetweenTheEndsAndTruncates)
{
    SchemeColours c = standardScheme();
    c[0] = {0, 0, 0};
    c[19] = {255, 100, 7};
    applyGradation(c, 19, 0); // either order
    EXPECT_EQ(c[0], (Rgb{0, 0, 0}));
    EXPECT_EQ(c[19], (Rgb{255, 100, 7}));
    // 255 * 1 / 19 = 13.4, 100 * 1 / 19 = 5.26, 7 * 1 / 19 = 0.37: truncated.
    EXPECT_EQ(c[1], (Rgb{13, 5, 0}));
    // Slot 0 is darkest and slot 19 brightest here, so red and green may not fall from one slot to
    // the next.
    for (int i = 1; i < 20; ++i) {
        EXPECT_GE(c[i].r, c[i - 1].r);
        EXPECT_GE(c[i].g, c[i - 1].g);
    }
    // Decreasing channels truncate toward zero too: 200 + (0 - 200) * 1 / 3 = 133.3.
    SchemeColours d = standardScheme();
    d[4] = {200, 0, 0};
    d[7] = {0, 0, 0};
    applyGradation(d, 4, 7);
    EXPECT_EQ(d[5].r, 134); // 200 - 66 (the product -200 / 3 truncates to -66)
    // The step is taken from slot 4's value: 200 * 2 = 400, and -400 / 3 truncates to -133, which
    // leaves 67.
    EXPECT_EQ(d[6].r, 67);

    // Slots 3 and 4 have nothing between them, and 5 to 5 has a distance of 0, which must not end
    // up as a divisor. Both calls have to leave the table as it was.
    SchemeColours adjacent = standardScheme();
    applyGradation(adjacent, 3, 4);
    applyGradation(adjacent, 5, 5);
    EXPECT_EQ(adjacent, standardScheme());
}

TEST(ColourSchemes, ReverseTwiceIsTheIdentity)
{
    SchemeColours c = standardScheme();
    // Slot i changes places with slot 19 - i, so 0 meets 19 and 10 meets 9.
    reverseColours(c);
    EXPECT_EQ(c[0], standardScheme()[19]);
    EXPECT_EQ(c[10], standardScheme()[9]);
    reverseColours(c);
    EXPECT_EQ(c, standardScheme());
}

TEST(SchemeChoice, StandardOrGreyKeepTheUserColours)
{
    PostColourSchemes schemes;
    // Grey with one coloured slot differs from both built-in tables, so the last check can tell
    // whether the user's colours were replaced by either of them.
    SchemeColours mine = greyScheme();
    mine[3] = {1, 2, 3};
    schemes.setUser(mine);
    schemes.setCurrent(GreySchemeIndex);

    SchemeChoice choice(schemes);
    // The choice starts from the scheme in force, here grey, and the user colours can be edited
    // only while the user scheme is chosen.
    EXPECT_FALSE(choice.canEditUser());
    choice.choose(StandardSchemeIndex);
    choice.apply(schemes);
    EXPECT_EQ(schemes.current(), StandardSchemeIndex);
    EXPECT_EQ(schemes.currentColours(), standardScheme());
    EXPECT_EQ(schemes.user(), mine);
}

TEST(SchemeChoice, UserSchemeTakesTheDraftOnlyWhenApplied)
{
    PostColourSchemes schemes;
    SchemeChoice choice(schemes);
    choice.choose(UserSchemeIndex);
    ASSERT_TRUE(choice.canEditUser());
    // The colours go from the draft into the editor and come back through setUserDraft(); until
    // apply() the edit shows in preview() alone.
    UserColourEditor editor(choice.userDraft());
    editor.useGrey();
    choice.setUserDraft(editor.colours());
    EXPECT_EQ(choice.preview(schemes), greyScheme());
    // Not applied (the dialog was cancelled): nothing changed.
    EXPECT_EQ(schemes.current(), StandardSchemeIndex);
    EXPECT_EQ(schemes.user(), standardScheme());

    // The same choice applied now writes both the index and the draft, so the grey colours become
    // the user's own.
    choice.apply(schemes);
    EXPECT_EQ(schemes.current(), UserSchemeIndex);
    EXPECT_EQ(schemes.currentColours(), greyScheme());
}

TEST(UserColourEditor, GradationTakesTwoPressesAndARightClickCancels)
{
    UserColourEditor e(standardScheme());
    // press() answers whether the caller should ask for a colour. It is false while a gradation is
    // taking the press as one of its ends.
    EXPECT_TRUE(e.press(4)); // no gradation: ask for a colour
    e.setColour(4, {9, 9, 9});
    EXPECT_EQ(e.prompt(), kx::text(poststr::ColourButtonsHint));

    e.startGradation();
    EXPECT_EQ(e.prompt(), kx::text(poststr::PromptFirstColour));
    EXPECT_FALSE(e.press(0));
    EXPECT_EQ(e.prompt(), kx::text(poststr::PromptSecondColour));
    // Taken after the first end was picked, so the comparison below shows that cancelling leaves
    // the colours alone.
    const SchemeColours before = e.colours();
    e.cancelGradation();
    EXPECT_EQ(e.gradation(), UserColourEditor::Gradation::None);
    EXPECT_EQ(e.prompt(), kx::text(poststr::ColourButtonsHint));
    EXPECT_EQ(e.colours(), before);

    e.setColour(0, {0, 0, 0});
    e.setColour(10, {200, 100, 50});
    e.startGradation();
    // The higher slot is pressed first, and the second press carries out the blend. Slot 5 is
    // halfway from 0 to 10, which gives 200 * 5 / 10 = 100, then 50 and 25; slot 11 lies outside
    // and keeps its colour.
    EXPECT_FALSE(e.press(10));
    EXPECT_FALSE(e.press(0));
    EXPECT_EQ(e.colours()[5], (Rgb{100, 50, 25}));
    EXPECT_EQ(e.colours()[11], standardScheme()[11]);
    EXPECT_TRUE(e.press(3)); // the gradation ended
}

TEST(ColourSchemes, CurrentSchemeAndUserColoursSurviveARestart)
{
    MemorySettings store;
    SettingsBackendScope scope(store);
    PostColourSchemes first;
    SchemeColours mine = standardScheme();
    // The reversed table and the user index both differ from a new object's defaults, so the
    // checks on the second object pass only if load() really brought the values back.
    reverseColours(mine);
    first.setUser(mine);
    first.setCurrent(UserSchemeIndex);
    ASSERT_EQ(first.save(), 0);

    PostColourSchemes second;
    second.load();
    EXPECT_EQ(second.current(), UserSchemeIndex);
    EXPECT_EQ(second.user(), mine);
}

TEST(ColourSchemes, DamagedStoredColoursLeaveTheDefaults)
{
    MemorySettings store;
    SettingsBackendScope scope(store);
    const CRegProfile p(RegRoot::CurrentUser, PostProcessorKey);
    // A list that is too short, a text that is no number, and a long list starting with 300, above
    // a channel's 255: one bad value rejects the whole list, not just its slot.
    for (const char *text : {"1,2,3", "x", "",
                             "300,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
                             "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
                             "0,0,0,0,0,0,0,0,0,0"}) {
        ASSERT_EQ(p.WriteString("UserColors", text), 0);
        ASSERT_EQ(p.WriteInt("ColorScheme", 7), 0);
        PostColourSchemes s;
        s.load();
        EXPECT_EQ(s.user(), standardScheme()) << text;
        // A new object starts at the standard scheme, so this also shows that load() read the key
        // written above. The colour check alone would pass if nothing had been read.
        EXPECT_EQ(s.current(), UserSchemeIndex) << "an index above the range reads as its bound";
    }
}

} // namespace
} // namespace kx::post
