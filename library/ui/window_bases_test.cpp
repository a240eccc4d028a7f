// The library's window bases: the error dialog offers exactly the buttons of its set, answers
// with the pressed one and Escape with Cancel; an unattended host answers every box at once, never
// with Retry; a pushed screen covers the workspace until it agrees to be popped; a gesture ends
// only with the release of the button that began it; the frame's menus and bars show the active
// window's own part only.
#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "library/ui/command_action.h"
#include "library/ui/frame_placement.h"
#include "library/ui/kx_mdi_child.h"
#include "library/ui/kx_mdi_frame.h"
#include "library/ui/qt_host.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>

#include <functional>

#include <string>
#include <vector>

#include "platform/testing/case_names.h"
#include <gtest/gtest.h>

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
{
};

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
        ButtonCase{
            "RetryContinueCancel", 0xE, {"retry", "continue", "cancel"}, "retry", errans::Retry},
        ButtonCase{"RetryCancel", 0xA, {"retry", "cancel"}, "cancel", errans::Cancel},
        ButtonCase{"QuitContinue", 0x5, {"quit", "continue"}, "quit", errans::Quit},
        ButtonCase{"ContinueCancel", 0xC, {"continue", "cancel"}, "continue", errans::Continue}),
    kx::testing_support::CaseName{});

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

// The default bits choose the default button among those shown, and the focus goes with it:
// Enter presses it. With fewer buttons than the bits count, none is default and Enter does
// nothing.
struct DefaultCase
{
    const char *name;
    unsigned set;
    const char *button; // "" none
    int enterAnswer;    // -1: the dialog stays
};

class ErrorDialogDefault : public ::testing::TestWithParam<DefaultCase>
{
};

TEST_P(ErrorDialogDefault, FocusAndEnterFollowTheDefaultBits)
{
    const DefaultCase &c = GetParam();
    ScriptedHost beeps;
    HostScope scope(beeps);
    CErrorDialog dlg("読み込みエラー", "エラー", c.set);
    int answer = -1;
    std::string focused = "?", defaults;
    std::function<void()> press = [&] {
        if (QApplication::activeModalWidget() != &dlg) {
            QTimer::singleShot(10, press);
            return;
        }
        QWidget *f = dlg.focusWidget();
        focused = f && qobject_cast<QPushButton *>(f) ? f->objectName().toStdString() : "";
        for (auto *b : dlg.findChildren<QPushButton *>())
            if (b->isDefault() || b->autoDefault())
                defaults += b->objectName().toStdString();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(f ? f : &dlg, &enter);
        QTimer::singleShot(50, &dlg, [&dlg] { dlg.done(-1); });
    };
    QTimer::singleShot(0, press);
    answer = dlg.exec();
    EXPECT_EQ(focused, c.button);
    EXPECT_EQ(defaults, c.button);
    EXPECT_EQ(answer, c.enterAnswer);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, ErrorDialogDefault,
    ::testing::Values(DefaultCase{"NoBitsFirstButton", 0xE, "retry", errans::Retry},
                      DefaultCase{"SecondOfThree", 0x1D, "continue", errans::Continue},
                      DefaultCase{"ThirdOfThree", 0x2E, "cancel", errans::Cancel},
                      DefaultCase{"FourthOfTwoNone", 0x45, "", -1}),
    kx::testing_support::CaseName{});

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
    delete screen;                        // kept, so the owner deletes it
}

// Two windows over a frame with a File and a figure popup: window A has its own popup (holding the
// frame's command 1 as well), an item in File, one in the figure popup and a command without an
// item; window B its own popup and a tool bar. What the bar and File hold, and which commands rest,
// as each window becomes the active one.
struct ActiveMenusCase
{
    const char *name;
    int active; // 0: none, 1: A, 2: B
    std::vector<std::string> bar;
    std::vector<std::string> file; // "-": a separator
    bool bTools;
    std::vector<int> resting;
};

class MdiFrameWindowMenus : public ::testing::TestWithParam<ActiveMenusCase>
{
};

TEST_P(MdiFrameWindowMenus, ShowTheActiveWindowsOwnOnly)
{
    const ActiveMenusCase &c = GetParam();
    CKXMDIFrame frame;
    const std::vector<int> ids = {1, 10, 11, 12, 13, 20};
    for (int id : ids)
        (new QAction(QString::number(id), &frame))->setObjectName(QString("cmd%1").arg(id));
    const auto action = [&frame](int id) {
        return frame.findChild<QAction *>(QString("cmd%1").arg(id));
    };
    QMenu *file = frame.menuBar()->addMenu("File");
    file->setObjectName("fileMenu");
    file->addAction(action(1));
    frame.menuBar()->addMenu("Figure")->setObjectName("figureMenu");
    QMdiSubWindow *a = frame.mdiArea()->addSubWindow(new QWidget);
    QMdiSubWindow *b = frame.mdiArea()->addSubWindow(new QWidget);
    frame.installWindowMenus(
        a,
        {{{"aMenu", "A", "fileMenu"}},
         {{"aMenu", 10}, {"aMenu", 1, false}, {"fileMenu", 11}, {"figureMenu", 13}, {nullptr, 12}},
         {}});
    const InstalledMenus madeB = frame.installWindowMenus(
        b, {{{"bMenu", "B", nullptr}}, {{"bMenu", 20}}, {{"bTools", "B", {20}}}});
    ASSERT_EQ(madeB.toolBars.size(), 1u);
    frame.show();
    a->show();
    b->show();
    QApplication::processEvents();
    frame.mdiArea()->setActiveSubWindow(c.active == 1 ? a : c.active == 2 ? b : nullptr);
    // The frame's update: each command's state through the rule, then the menus held.
    for (int id : ids)
        applyCommandState(action(id), frame.windowCommandState(id, CommandState{}));
    frame.holdWindowMenus();

    std::vector<std::string> bar, fileItems;
    for (QAction *m : frame.menuBar()->actions())
        if (m->isVisible())
            bar.push_back(m->menu()->objectName().toStdString());
    for (QAction *i : file->actions())
        fileItems.push_back(i->isSeparator() ? "-" : i->objectName().toStdString());
    EXPECT_EQ(bar, c.bar);
    EXPECT_EQ(fileItems, c.file);
    EXPECT_EQ(madeB.toolBars[0]->isVisible(), c.bTools);
    std::vector<int> resting;
    for (int id : ids)
        if (!action(id)->isVisible() && !action(id)->isEnabled())
            resting.push_back(id);
    EXPECT_EQ(resting, c.resting);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, MdiFrameWindowMenus,
    ::testing::Values(
        ActiveMenusCase{
            "A", 1, {"aMenu", "fileMenu", "figureMenu"}, {"cmd1", "-", "cmd11"}, false, {20}},
        ActiveMenusCase{"B", 2, {"fileMenu", "bMenu"}, {"cmd1"}, true, {10, 11, 12, 13}},
        ActiveMenusCase{"None", 0, {"fileMenu"}, {"cmd1"}, false, {10, 11, 12, 13, 20}}),
    kx::testing_support::CaseName{});

// A command stated by two windows would rest in one while the other is active and run the wrong
// window's handler: the second table is refused whole, the first keeps its command.
TEST(MdiFrame, RefusesACommandTwoWindowsClaim)
{
    CKXMDIFrame frame;
    for (int id : {1, 2})
        (new QAction(QString::number(id), &frame))->setObjectName(QString("cmd%1").arg(id));
    frame.menuBar()->addMenu("File")->setObjectName("fileMenu");
    QMdiSubWindow *a = frame.mdiArea()->addSubWindow(new QWidget);
    QMdiSubWindow *b = frame.mdiArea()->addSubWindow(new QWidget);
    frame.installWindowMenus(a, {{}, {{"fileMenu", 1}}, {}});
    EXPECT_DEATH(frame.installWindowMenus(
                     b, {{{"bMenu", "B", nullptr}}, {{"bMenu", 2}, {"fileMenu", 1}}, {}}),
                 "command 1 is claimed by two windows");
    EXPECT_EQ(frame.menuBar()->findChild<QMenu *>("bMenu"), nullptr);
    frame.show();
    a->show();
    b->show();
    QApplication::processEvents();
    frame.mdiArea()->setActiveSubWindow(a);
    EXPECT_TRUE(frame.windowCommandState(1, CommandState{}).visible);
    EXPECT_TRUE(frame.windowCommandState(2, CommandState{}).visible);
    // The same window stating its command again, or another placing it without owning it, is fine.
    EXPECT_NO_THROW(frame.installWindowMenus(a, {{}, {{"fileMenu", 1}}, {}}));
    EXPECT_NO_THROW(frame.installWindowMenus(b, {{}, {{"fileMenu", 1, false}}, {}}));
}

class Recorder : public CKXMDIChild
{
public:
    std::vector<std::string> calls;

protected:
    void OnLClick(Qt::KeyboardModifiers, QPoint p) override { note("LClick", p); }
    void OnLDragStart(Qt::KeyboardModifiers, QPoint p) override { note("LDragStart", p); }
    void OnLDragMove(Qt::KeyboardModifiers, QPoint p) override { note("LDragMove", p); }
    void OnLDragEnd(Qt::KeyboardModifiers, QPoint p) override { note("LDragEnd", p); }
    void OnRClick(Qt::KeyboardModifiers, QPoint p) override { note("RClick", p); }
    void OnRDragStart(Qt::KeyboardModifiers, QPoint p) override { note("RDragStart", p); }

private:
    void note(const char *what, QPoint p)
    {
        calls.push_back(std::string(what) + " " + std::to_string(p.x()) + "," +
                        std::to_string(p.y()));
    }
};

// One mouse event of a gesture: what, which button, where, when (ms).
struct Step
{
    char kind; // 'p' press, 'm' move, 'r' release
    Qt::MouseButton button;
    QPoint at;
    uint64_t time;
};

void play(Recorder &r, const std::vector<Step> &steps)
{
    for (const Step &s : steps) {
        const QEvent::Type t = s.kind == 'p'   ? QEvent::MouseButtonPress
                               : s.kind == 'm' ? QEvent::MouseMove
                                               : QEvent::MouseButtonRelease;
        const Qt::MouseButton b = s.kind == 'm' ? Qt::NoButton : s.button;
        QMouseEvent e(t, QPointF(s.at), QPointF(s.at), b, b, Qt::NoModifier);
        e.setTimestamp(s.time);
        if (s.kind == 'p')
            r.gesturePress(&e);
        else if (s.kind == 'm')
            r.gestureMove(&e);
        else
            r.gestureRelease(&e);
    }
}

TEST(MdiChild, AnotherButtonsReleaseEndsTheGestureWithoutACall)
{
    Recorder r;
    r.setGesturesEnabled(true);
    constexpr auto L = Qt::LeftButton;
    constexpr auto R = Qt::RightButton;
    // A release without its press (the press went to another window) does nothing.
    play(r, {{'r', L, {5, 5}, 0}});
    EXPECT_TRUE(r.calls.empty());
    // Another button's release ends the gesture: neither it nor the own release calls anything.
    play(r, {{'p', L, {5, 5}, 10}, {'r', R, {5, 5}, 20}, {'r', L, {5, 5}, 30}});
    EXPECT_TRUE(r.calls.empty());
    play(r, {{'p', L, {5, 5}, 100}, {'r', L, {5, 5}, 130}});
    EXPECT_EQ(r.calls, (std::vector<std::string>{"LClick 5,5"}));
}

// Held longer than the delay and then moved at all: a drag; anything less a click at the press
// point. A second button's press starts its own gesture.
TEST(MdiChild, GesturesAreDecidedByTheDelay)
{
    constexpr auto L = Qt::LeftButton;
    constexpr auto R = Qt::RightButton;
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"QuickFlickIsAClickAtThePress",
         {{'p', L, {5, 5}, 1000}, {'m', L, {105, 5}, 1100}, {'r', L, {105, 5}, 1150}},
         {"LClick 5,5"}},
        {"HeldStillIsAClick", {{'p', L, {5, 5}, 1000}, {'r', L, {5, 5}, 1300}}, {"LClick 5,5"}},
        {"HeldAndMovedByAPixelDrags",
         {{'p', L, {5, 5}, 1000}, {'m', L, {6, 5}, 1300}, {'r', L, {6, 5}, 1350}},
         {"LDragStart 5,5", "LDragMove 6,5", "LDragEnd 6,5"}},
        {"HeldThenMovedDrags",
         {{'p', L, {5, 5}, 1000},
          {'m', L, {60, 5}, 1300},
          {'m', L, {70, 8}, 1320},
          {'r', L, {72, 9}, 1350}},
         {"LDragStart 5,5", "LDragMove 60,5", "LDragMove 70,8", "LDragEnd 72,9"}},
        {"MovesBeforeTheDelayAreIgnored",
         {{'p', L, {5, 5}, 1000},
          {'m', L, {60, 5}, 1100},
          {'m', L, {61, 5}, 1250},
          {'r', L, {61, 5}, 1260}},
         {"LDragStart 5,5", "LDragMove 61,5", "LDragEnd 61,5"}},
        {"SecondButtonRestartsTheGesture",
         {{'p', L, {5, 5}, 1000},
          {'p', R, {20, 20}, 1100},
          {'r', R, {25, 20}, 1150},
          {'r', L, {25, 20}, 1160}},
         {"RClick 20,20"}},
        {"SecondButtonDuringADragStartsItsOwn",
         {{'p', L, {5, 5}, 1000},
          {'m', L, {60, 5}, 1300},
          {'p', R, {60, 5}, 1350},
          {'m', L, {90, 5}, 1400},
          {'r', R, {90, 5}, 1420}},
         {"LDragStart 5,5", "LDragMove 60,5", "RClick 60,5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        r.setGesturesEnabled(true);
        play(r, c.steps);
        EXPECT_EQ(r.calls, c.calls);
    }
}

// A window closed hidden comes back hidden; a window of fixed size is moved to its place but
// keeps its own size.
TEST(FramePlacement, HiddenStaysHiddenAndAFixedSizeIsKept)
{
    MemorySettings settings;
    SettingsBackendScope scope{settings};
    struct Placements : SettingsGroup
    {
        Placements() : SettingsGroup(RegRoot::CurrentUser, "Software\\Test") {}
        BinarySetting Hidden{this, "Hidden"};
        BinarySetting Shown{this, "Shown"};
    } placements;
    QWidget before;
    before.setGeometry(120, 140, 400, 300);
    saveFramePlacement(&before, placements.Hidden); // never shown
    before.show();
    saveFramePlacement(&before, placements.Shown);

    QWidget hidden;
    hidden.show();
    EXPECT_EQ(restoreFramePlacement(&hidden, placements.Hidden, QSize(300, 200)),
              RestoredAs::Hidden);
    EXPECT_FALSE(hidden.isVisible());

    QWidget fixed;
    fixed.setFixedSize(180, 120);
    EXPECT_EQ(restoreFramePlacement(&fixed, placements.Shown, QSize(300, 200)), RestoredAs::Normal);
    EXPECT_EQ(fixed.size(), QSize(180, 120));
    EXPECT_EQ(fixed.geometry().topLeft(), before.geometry().topLeft());
    QWidget sizable;
    restoreFramePlacement(&sizable, placements.Shown, QSize(300, 200));
    EXPECT_EQ(sizable.size(), QSize(400, 300));
}

} // namespace
} // namespace kx::ui
