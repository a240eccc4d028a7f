// Typed input reaches a numeric field only as a number: rejected characters beep and leave the
// last good text, full-width digits from an input method become ASCII (never 0), integer fields
// clamp when left, and the keypad keeps its own kind even for pasted text.
#include "library/ui/numeric_edit.h"

#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "library/ui/num_input_dlg.h"
#include "library/ui/spin_control.h"

#include "library/ui/testing/input_events.h"
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>

#include <gtest/gtest.h>

namespace kx {
namespace {

using namespace testing_input;

// Each test gets a fresh fixture, so beeps and settings do not carry over. The scopes are declared
// after the objects they refer to, and so are destroyed before them.
class NumericFieldTest : public ::testing::Test
{
protected:
    // Counts from the start of the test, so expected numbers add up over earlier steps.
    int beeps() const
    {
        return static_cast<int>(std::count_if(host.shown.begin(), host.shown.end(),
                                              [](const auto &s) { return s.kind == "beep"; }));
    }
    static void commit(QWidget *w, const QString &text)
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(w, &event);
    }
    // Sends the focus-out event directly, so the field need not be shown or hold the focus.
    static void leave(QWidget *w)
    {
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(w, &out);
    }

    ScriptedHost host;
    HostScope hostScope{host};
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
};

TEST_F(NumericFieldTest, TypingARealNumberRefusesASecondPoint)
{
    CFloatEdit e;
    keyClicks(&e, "1.2");
    EXPECT_EQ(e.text(), "1.2");
    keyClicks(&e, ".");
    EXPECT_EQ(e.text(), "1.2");
    EXPECT_EQ(beeps(), 1);
    e.clear();
    // A lone minus must pass, or a negative number could not be typed key by key.
    keyClicks(&e, "-");
    EXPECT_EQ(e.text(), "-");
}

TEST_F(NumericFieldTest, FullWidthDigitsFromAnInputMethodBecomeAscii)
{
    CFloatEdit e;
    commit(&e, QString::fromUtf8("１２．５"));
    EXPECT_EQ(e.text(), "12.5");
    EXPECT_EQ(e.GetFloat(), 12.5f);
    CIntEdit i;
    commit(&i, QString::fromUtf8("１２"));
    EXPECT_EQ(i.GetInt(), 12);
    EXPECT_EQ(beeps(), 0);
}

TEST_F(NumericFieldTest, FullWidthTextThatIsNoNumberIsRefused)
{
    CIntEdit e;
    keyClicks(&e, "7");
    commit(&e, QString::fromUtf8("あ"));
    EXPECT_EQ(e.text(), "7");
    EXPECT_EQ(beeps(), 1);
}

TEST_F(NumericFieldTest, RealFieldWidensItsFormatForSmallValues)
{
    CFloatEdit e;
    e.setFormat("%10.3f");
    // Three decimals would show this value as 0.000; seven keep its digits, and the next value
    // shows that the wider format stays.
    e.SetFloat(0.0001234f);
    EXPECT_EQ(e.text(), "0.0001234");
    e.SetFloat(1.5f);
    EXPECT_EQ(e.text(), "1.5000000");
    e.SetRange(0.0f, 1.0f);
    // 2 lies above the new maximum of 1: one beep, and the field ends at the limit, not at 1.5 or
    // 2.
    e.SetFloat(2.0f);
    EXPECT_EQ(e.text(), "1.0000000");
    EXPECT_EQ(beeps(), 1);
}

TEST_F(NumericFieldTest, IntegerFieldClampsWhenLeft)
{
    CIntEdit e;
    e.SetRange(0, 20);
    e.clear();
    // 35 is above the maximum of 20 but is accepted while typed; the clamp waits for the focus to
    // go.
    keyClicks(&e, "35");
    leave(&e);
    EXPECT_EQ(e.text(), "20");
    e.clear();
    // Refused letters leave the field empty, and leaving it empty gives 0.
    keyClicks(&e, "ab");
    EXPECT_EQ(e.text(), "");
    leave(&e);
    EXPECT_EQ(e.text(), "0");
}

TEST_F(NumericFieldTest, SpinStepsAndBeepsAtTheLimit)
{
    QWidget parent;
    CSpinEdit e(&parent);
    e.SetRange(1, 3);
    e.SetInt(2);
    // With a height of 22, y = 3 falls in the upper half, which steps up, and y = 15 in the lower,
    // which steps down.
    e.spin()->resize(16, 22);
    mouseClick(e.spin(), QPoint(5, 3));
    QApplication::processEvents();
    EXPECT_EQ(e.text(), "3");
    mouseClick(e.spin(), QPoint(5, 3));
    QApplication::processEvents();
    EXPECT_EQ(e.text(), "3");
    EXPECT_EQ(beeps(), 1);
    mouseClick(e.spin(), QPoint(5, 15));
    QApplication::processEvents();
    EXPECT_EQ(e.text(), "2");
}

TEST_F(NumericFieldTest, KeypadRefusesPasteOutsideItsKind)
{
    CNumInpDlg dlg("n", keypad::Integer | keypad::NoSign);
    dlg.SetText("12");
    QApplication::clipboard()->setText("-5");
    // With everything selected the paste would replace 12 by -5, an integer, so only the sign gets
    // it refused.
    dlg.field()->selectAll();
    keyClick(dlg.field(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dlg.field()->text(), "12");
    EXPECT_EQ(dlg.GetText(), "12");
    EXPECT_EQ(beeps(), 1);
}

TEST_F(NumericFieldTest, KeypadTypesItsFirstCharacterAndButtons)
{
    CNumInpDlgEx dlg("n", keypad::Real);
    dlg.SetFirstChar('7');
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(dlg.GetText(), "7");
    // The capital E is stored as a small one; a second exponent below is dropped.
    keyClicks(dlg.field(), "E5");
    EXPECT_EQ(dlg.GetText(), "7e5");
    keyClicks(dlg.field(), "e");
    EXPECT_EQ(dlg.GetText(), "7e5");
    auto *sign = dlg.findChild<QWidget *>(QString::number(keypad::SignButton));
    ASSERT_TRUE(sign);
    // The minus goes before the mantissa, not the exponent: -7e5, not 7e-5.
    mouseClick(sign, sign->rect().center());
    EXPECT_EQ(dlg.GetText(), "-7e5");
    dlg.reject();
}

} // namespace
} // namespace kx
