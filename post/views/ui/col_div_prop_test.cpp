// Each button of the user colour dialog makes its own change of the draft, shown at once.
#include "post/views/ui/col_div_prop.h"

#include "library/strings/string_table.h"
#include "platform/testing/case_names.h"
#include "post/resources/post_string_ids.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace kx::post::ui {
namespace {

using testing_support::operator<<;

// Neither scheme nor its reversal: every button's change shows.
SchemeColours startColours()
{
    SchemeColours c = standardScheme();
    // One changed entry sets the draft apart from the standard scheme, so a click on 5001 has
    // something to put back.
    c[3] = Rgb{1, 2, 3};
    return c;
}

// Takes its argument by value and reverses that copy, so the call can stand as an expression in
// the case table below.
SchemeColours reversed(SchemeColours c)
{
    reverseColours(c);
    return c;
}

// One click and the state expected after it: `button` is the object name looked up in the dialog,
// while `colours`, `gradation` and `prompt` are what the dialog must then hold.
struct ButtonCase
{
    const char *name;
    const char *button;
    SchemeColours colours;
    UserColourEditor::Gradation gradation;
    poststr::Id prompt;
};

// The gradation case expects the starting colours unchanged: its click only begins the wait for
// the first of two picks, seen in the gradation state and the prompt.
const ButtonCase kButtonCases[] = {
    {"standard", "5001", standardScheme(), UserColourEditor::Gradation::None,
     poststr::ColourButtonsHint},
    {"grey", "5002", greyScheme(), UserColourEditor::Gradation::None, poststr::ColourButtonsHint},
    {"reverse", "5005", reversed(startColours()), UserColourEditor::Gradation::None,
     poststr::ColourButtonsHint},
    {"two colour gradation", "5006", startColours(), UserColourEditor::Gradation::WaitingFirst,
     poststr::PromptFirstColour},
};

class UserColourButtons : public ::testing::TestWithParam<ButtonCase>
{
};

TEST_P(UserColourButtons, AButtonMakesItsOwnChange)
{
    const ButtonCase &c = GetParam();
    CUsrdefColDlg d(nullptr, startColours());
    auto *button = d.findChild<QPushButton *>(c.button);
    // An ASSERT leaves the test here, since the click below would go through a null pointer.
    ASSERT_NE(button, nullptr);
    // click() runs the connected slots before it returns, so the results can be checked without an
    // event loop or exec().
    button->click();
    EXPECT_EQ(d.colours(), c.colours);
    EXPECT_EQ(d.editor().gradation(), c.gradation);
    EXPECT_EQ(d.findChild<QLabel *>("5007")->text().toStdString(), text(c.prompt));
}

INSTANTIATE_TEST_SUITE_P(Cases, UserColourButtons, ::testing::ValuesIn(kButtonCases),
                         testing_support::CaseName{});

} // namespace
} // namespace kx::post::ui
