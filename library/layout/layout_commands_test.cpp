/*
 * Checks the command rules and the context menus against small pages built in memory. make()
 * builds an object for a named state, the table pairs such a state and a clipboard flag with a
 * command id and the expected answer, and LayoutCommandRule runs each row through
 * layoutCommandStates. Separate tests cover what one row cannot show: Confirm on a growing page,
 * the check marks of Frame, Fill and the tools, and the exact order of the menu ids.
 */
#include "library/layout/layout_commands.h"

#include "platform/testing/case_names.h"

#include <gtest/gtest.h>

#include <string>

namespace kx::layout {
namespace {

using kx::testing_support::operator<<;

// What the page holds as its current object; None gives an empty page and a null current pointer.
enum class Current { None, Text, LivePicture, FrozenPicture, Legend };

// Builds the object for a state. None has no object of its own and would fall through to a live
// picture, so callers must test for it first.
std::unique_ptr<PageObject> make(Current c)
{
    if (c == Current::Text) {
        auto t = std::make_unique<TextObject>();
        t->rect = {10, 10, 100, 50};
        return t;
    }
    auto p = std::make_unique<PictureObject>(PictureForm::Result);
    p->rect = {200, 100, 400, 250};
    p->legend = c == Current::Legend;
    // Freezing stores picture bytes in the object, which is what turns off Fill, PictureSettings
    // and Confirm for it. The rules tested here don't look at what the bytes contain.
    if (c == Current::FrozenPicture)
        p->freeze(Bytes{1, 2, 3});
    return p;
}

// Stands for a program's own text command; it has to differ from the lcmd ids, or its state would
// overwrite one of theirs.
constexpr int kValuesCommand = 4118;

// One row: the state to build, the command to look up and whether it must be enabled.
struct CommandCase
{
    const char *name;
    Current current;
    bool clipboardText;
    int command;
    bool enabled;
};

// Each command in the states where its rule says yes and where it says no.
const CommandCase kCases[] = {
    {"NothingCurrentNoCopy", Current::None, true, lcmd::Copy, false},
    {"NothingCurrentNoOrder", Current::None, true, lcmd::ToFront, false},
    {"TextCopies", Current::Text, false, lcmd::Copy, true},
    {"PictureCuts", Current::LivePicture, false, lcmd::Cut, true},
    {"LegendNeverCopiedAlone", Current::Legend, false, lcmd::Copy, false},
    {"LegendNeverCutAlone", Current::Legend, false, lcmd::Cut, false},
    {"LegendNeverDeletedAlone", Current::Legend, false, lcmd::Delete, false},
    {"LegendStillOrdered", Current::Legend, false, lcmd::ToBack, true},
    {"TextFills", Current::Text, false, lcmd::Fill, true},
    {"LivePictureFills", Current::LivePicture, false, lcmd::Fill, true},
    {"FrozenPictureNoFill", Current::FrozenPicture, false, lcmd::Fill, false},
    {"FrozenPictureFramed", Current::FrozenPicture, false, lcmd::Frame, true},
    {"LivePictureSettings", Current::LivePicture, false, lcmd::PictureSettings, true},
    {"FrozenPictureNoSettings", Current::FrozenPicture, false, lcmd::PictureSettings, false},
    {"LegendNoSettings", Current::Legend, false, lcmd::PictureSettings, false},
    {"TextNoSettings", Current::Text, false, lcmd::PictureSettings, false},
    {"PictureExports", Current::FrozenPicture, false, lcmd::Export, true},
    {"TextNoExport", Current::Text, false, lcmd::Export, false},
    {"TextEdited", Current::Text, false, lcmd::EditText, true},
    {"PictureNoTextEdit", Current::LivePicture, false, lcmd::ChooseFont, false},
    {"TextTakesTheValues", Current::Text, false, kValuesCommand, true},
    {"PictureTakesNoValues", Current::LivePicture, true, kValuesCommand, false},
    {"TextPastesClipboardText", Current::Text, true, lcmd::PasteText, true},
    {"TextWithoutClipboardText", Current::Text, false, lcmd::PasteText, false},
    {"PasteToolWithClipboardText", Current::None, true, lcmd::PasteTool, true},
    {"PasteToolWithoutClipboardText", Current::None, false, lcmd::PasteTool, false},
};

class LayoutCommandRule : public ::testing::TestWithParam<CommandCase>
{
};

TEST_P(LayoutCommandRule, EnabledAsTheRuleSays)
{
    const CommandCase &c = GetParam();
    Page page;
    if (c.current != Current::None)
        page.push_back(make(c.current));
    LayoutCommandInput in;
    // Borrowed from the page, which owns the object and outlives the call.
    in.current = page.empty() ? nullptr : page.front().get();
    in.page = &page;
    in.clipboardHasText = c.clipboardText;
    // Set for each row, so that the id has an entry even where it is disabled, as for
    // PictureTakesNoValues; with 0 the lookup below would find nothing.
    in.textCommand = kValuesCommand;
    const auto states = layoutCommandStates(in);
    const auto found = states.find(c.command);
    // Stops the test here when the id has no state, since the next line dereferences the iterator.
    ASSERT_NE(found, states.end());
    EXPECT_EQ(found->second.enabled, c.enabled);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutCommandRule, ::testing::ValuesIn(kCases),
                         kx::testing_support::CaseName{});

TEST(LayoutCommandRules, ConfirmWhileAnythingOnThePageCanFreeze)
{
    // The page grows from a text box to a frozen picture to a live one, and Confirm turns on with
    // the third. The first two checks run with no current object.
    Page page;
    page.push_back(make(Current::Text));
    LayoutCommandInput in;
    in.page = &page;
    EXPECT_FALSE(layoutCommandStates(in).at(lcmd::Confirm).enabled);
    page.push_back(make(Current::FrozenPicture));
    EXPECT_FALSE(layoutCommandStates(in).at(lcmd::Confirm).enabled);
    page.push_back(make(Current::LivePicture));
    // Whatever is current, the page decides.
    in.current = page.front().get();
    // The current object is the text box, which cannot be frozen itself; the live picture at the
    // end of the page is enough.
    EXPECT_TRUE(layoutCommandStates(in).at(lcmd::Confirm).enabled);
}

TEST(LayoutCommandRules, FrameAndFillShowTheObjectsFlags)
{
    Page page;
    page.push_back(make(Current::Text));
    // Assignment, not a bitwise or: Frame becomes the one flag set, so Fill has to come out
    // unchecked.
    page.front()->flags = objflag::Frame;
    LayoutCommandInput in;
    in.current = page.front().get();
    in.page = &page;
    const auto states = layoutCommandStates(in);
    EXPECT_TRUE(states.at(lcmd::Frame).checkable);
    EXPECT_TRUE(states.at(lcmd::Frame).checked);
    EXPECT_FALSE(states.at(lcmd::Fill).checked);
}

TEST(LayoutCommandRules, OnlyTheActiveToolIsChecked)
{
    // Page and current object stay null, so this also runs the rules with nothing to look at.
    LayoutCommandInput in;
    // The last id is 20002, the picture tool of window index 2. It is also the active one, so the
    // other two must be enabled but unchecked.
    in.tools = {lcmd::Select, lcmd::TextTool, lcmd::FirstPictureTool + 2};
    in.activeTool = lcmd::FirstPictureTool + 2;
    const auto states = layoutCommandStates(in);
    for (int id : in.tools) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(states.at(id).enabled);
        EXPECT_EQ(states.at(id).checked, id == in.activeTool);
    }
    // No program command for text boxes: no command of id 0.
    EXPECT_EQ(states.count(0), 0u);
}

// The context menus list the commands of their kind of object in this order (0: separator);
// copy and cut stand before delete.
TEST(LayoutContextMenus, EntriesInTheirOrder)
{
    // The menu depends on the object's class, kind bits and the text command, so default objects
    // on no page are enough. The OleObject covers the path that is neither picture nor text.
    TextObject text;
    PictureObject picture;
    OleObject ole;
    using V = std::vector<int>;
    EXPECT_EQ(contextMenuIds(text, 0),
              (V{lcmd::ChooseFont, lcmd::EditText, lcmd::PasteText, 0, lcmd::Fill, lcmd::Frame, 0,
                 lcmd::ToFront, lcmd::ToBack, 0, lcmd::Copy, lcmd::Cut, lcmd::Delete}));
    EXPECT_EQ(
        contextMenuIds(text, kValuesCommand),
        (V{lcmd::ChooseFont, lcmd::EditText, lcmd::PasteText, kValuesCommand, 0, lcmd::Fill,
           lcmd::Frame, 0, lcmd::ToFront, lcmd::ToBack, 0, lcmd::Copy, lcmd::Cut, lcmd::Delete}));
    EXPECT_EQ(contextMenuIds(picture, 0),
              (V{lcmd::PictureSettings, 0, lcmd::Copy, lcmd::Cut, lcmd::Delete, lcmd::Fill,
                 lcmd::Frame, 0, lcmd::ToFront, lcmd::ToBack}));
    EXPECT_EQ(contextMenuIds(ole, 0), (V{lcmd::Fill, lcmd::Frame, 0, lcmd::ToFront, lcmd::ToBack, 0,
                                         lcmd::Copy, lcmd::Cut, lcmd::Delete}));
}

} // namespace
} // namespace kx::layout
