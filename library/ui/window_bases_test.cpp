// The library's window bases: the error dialog offers exactly the buttons of its set, answers
// with the pressed one and Escape with Cancel; an unattended host answers every box at once, never
// with Retry; a pushed screen covers the workspace until it agrees to be popped; a gesture ends
// only with the release of the button that began it.
#include "library/host/scripted_host.h"
#include "library/ui/kx_mdi_child.h"
#include "library/ui/kx_mdi_frame.h"
#include "library/ui/qt_host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>
#include "platform/testing/case_names.h"

namespace kx::ui {
namespace {

struct ButtonCase
{
    const char *name;
    unsigned set;
    std::vector<const char *> buttons;
    const char *press;
    int answer;
};

class ErrorDialogButtons : public ::testing::TestWithParam<ButtonCase>
{};

TEST_P(ErrorDialogButtons, OfferTheSetAndAnswerThePressedOne)
{
    const ButtonCase &c = GetParam();
    CErrorDialog dlg("読み込みエラー", "エラー", c.set);
    std::vector<std::string> shown;
    for (auto *b : dlg.findChildren<QPushButton *>())
        shown.push_back(b->objectName().toStdString());
    ASSERT_EQ(shown, std::vector<std::string>(c.buttons.begin(), c.buttons.end()));
    dlg.findChild<QPushButton *>(c.press)->click();
    EXPECT_EQ(dlg.answer(), c.answer);
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Sets, ErrorDialogButtons,
    ::testing::Values(
        ButtonCase{"RetryContinueCancel", 0xE, {"retry", "continue", "cancel"}, "retry",
                   errans::Retry},
        ButtonCase{"RetryCancel", 0xA, {"retry", "cancel"}, "cancel", errans::Cancel},
        ButtonCase{"QuitContinue", 0x5, {"quit", "continue"}, "quit", errans::Quit},
        ButtonCase{"ContinueCancel", 0xC, {"continue", "cancel"}, "continue", errans::Continue}),
    [](const auto &info) { return std::string(info.param.name); });

// Escape answers Cancel whether or not Cancel is offered; showing the dialog beeps once.
TEST(ErrorDialog, EscapeAnswersCancelWhateverTheSetAndShowingBeeps)
{
    for (const unsigned set : {0xEu, 0x5u, 0x1u, 0x45u}) {
        ScriptedHost beeps;
        HostScope scope(beeps);
        CErrorDialog dlg("読み込みエラー", "エラー", set);
        bool pressed = false;
        std::function<void()> press = [&] {
            if (QApplication::activeModalWidget() != &dlg) {
                QTimer::singleShot(10, press);
                return;
            }
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(dlg.focusWidget() ? dlg.focusWidget() : &dlg, &escape);
            pressed = true;
        };
        QTimer::singleShot(0, press);
        EXPECT_EQ(dlg.exec(), errans::Cancel) << set;
        EXPECT_TRUE(pressed) << set;
        EXPECT_EQ(dlg.answer(), errans::Cancel) << set;
        ASSERT_EQ(beeps.shown.size(), 1u) << set;
        EXPECT_EQ(beeps.shown[0].kind, "beep");
        EXPECT_EQ(beeps.shown[0].style, unsigned(mb::IconExclamation));
    }
}

TEST(QtHostUnattended, AnswersAtOnceAsEscapeWouldAndNeverRetries)
{
    QtHost host;
    host.unattended = true;
    // A box left on screen would hold this test until its timeout.
    const std::pair<unsigned, int> boxes[] = {{mb::Ok, id::Ok},
                                              {mb::OkCancel, id::Cancel},
                                              {mb::YesNo | mb::IconQuestion, id::No},
                                              {mb::YesNoCancel, id::Cancel},
                                              {mb::RetryCancel, id::Cancel},
                                              {mb::AbortRetryIgnore, id::Abort}};
    for (const auto &[style, answer] : boxes)
        EXPECT_EQ(host.messageBox("text", "caption", style), answer) << style;
    const std::pair<unsigned, int> errors[] = {{0xE, errans::Cancel},
                                               {0x6, errans::Continue},
                                               {0x3, errans::Quit},
                                               {0x2, errans::Continue}};
    for (const auto &[set, answer] : errors)
        EXPECT_EQ(host.errorDialog("text", "caption", set), answer) << set;
}

class Refusing : public QWidget, public PushedScreen
{
public:
    PopAnswer answer = PopAnswer::Refuse;
    int pushed = 0;
    void onPushed() override { ++pushed; }
    PopAnswer queryPop() override { return answer; }
};

TEST(MdiFrame, PushedScreensCoverTheWorkspaceUntilTheyAgree)
{
    CKXMDIFrame frame;
    auto *stack = qobject_cast<QStackedWidget *>(frame.centralWidget());
    ASSERT_NE(stack, nullptr);
    auto *screen = new Refusing;
    frame.PushModalScreen(screen);
    EXPECT_EQ(screen->pushed, 0); // told once the push has returned
    QApplication::processEvents();
    EXPECT_EQ(screen->pushed, 1);
    EXPECT_EQ(stack->currentWidget(), screen);
    EXPECT_FALSE(frame.PopModalScreen());
    EXPECT_EQ(frame.pushedCount(), 1);
    screen->answer = PopAnswer::HideAndKeep;
    EXPECT_TRUE(frame.PopModalScreen());
    EXPECT_EQ(stack->currentWidget(), frame.mdiArea());
    EXPECT_FALSE(frame.PopModalScreen()); // nothing left
    delete screen; // kept, so the owner deletes it
}

class Recorder : public CKXMDIChild
{
public:
    std::vector<std::string> calls;

protected:
    void OnLClick(Qt::KeyboardModifiers, QPoint) override { calls.push_back("LClick"); }
    void OnLDragStart(Qt::KeyboardModifiers, QPoint) override { calls.push_back("LDragStart"); }
    void OnLDragEnd(Qt::KeyboardModifiers, QPoint) override { calls.push_back("LDragEnd"); }
    void OnRClick(Qt::KeyboardModifiers, QPoint) override { calls.push_back("RClick"); }
};

TEST(MdiChild, GestureEndsOnlyWithItsOwnButton)
{
    Recorder r;
    r.setGesturesEnabled(true);
    auto ev = [](QEvent::Type t, Qt::MouseButton b, QPoint p) {
        return QMouseEvent(t, QPointF(p), QPointF(p), b, b, Qt::NoModifier);
    };
    // A release without its press (the press went to another window) does nothing.
    auto up = ev(QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
    r.gestureRelease(&up);
    EXPECT_TRUE(r.calls.empty());
    auto down = ev(QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    r.gesturePress(&down);
    auto rup = ev(QEvent::MouseButtonRelease, Qt::RightButton, {5, 5});
    r.gestureRelease(&rup); // another button's release
    EXPECT_TRUE(r.calls.empty());
    r.gestureRelease(&up);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"LClick"}));
    r.gesturePress(&down);
    auto move = ev(QEvent::MouseMove, Qt::NoButton, {60, 5});
    r.gestureMove(&move);
    auto far = ev(QEvent::MouseButtonRelease, Qt::LeftButton, {60, 5});
    r.gestureRelease(&far);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"LClick", "LDragStart", "LDragEnd"}));
}

} // namespace
} // namespace kx::ui
