// The driver's frame with a scripted solver: it ends by itself when the solver has ended, with
// a status that says whether the analysis succeeded; the solver's error and a failed start are
// shown in its boxes; Cancel stops the run without marking the model; a caller is told the
// outcome.

#include "driver/ui/driver_frame.h"

#include "driver/run/testing/run_testing.h"
#include "library/host/scripted_host.h"
#include "library/strings/string_table.h"
#include "library/ui/qt_host.h"
#include "library/ui/testing/wait_until.h"
#include "model/resources/model_string_ids.h"
#include "platform/ipc/message_server.h"
#include "platform/text/file_name_text.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace kx::ui {
namespace {

using namespace run::testing;
namespace P = solver::protocol;

class DriverFrameTest : public ::testing::Test
{
protected:
    TempDir dir;
    std::string model = dir.file("model.pmxl");
    ScriptedHost host;
    HostScope hostScope{host};

    void SetUp() override
    {
        writeModel(model, plainModel());
        std::filesystem::create_directory(dir.file("work"));
    }
    run::RunSettings settings(const std::string &program = binProgram("fake_solver"))
    {
        run::RunSettings s;
        s.modelPath = model;
        s.solverProgram = program;
        s.workFolder = dir.file("work");
        return s;
    }
    // Runs the frame until it closes; the exit status.
    int runFrame(CDriverFrame &frame)
    {
        int status = -1;
        QObject::connect(&frame, &CDriverFrame::closed, [&](int s) { status = s; });
        frame.start();
        EXPECT_TRUE(testing::waitUntil([&] { return status != -1; }));
        return status;
    }
};

TEST_F(DriverFrameTest, EndsByItselfWithSuccessWhenTheSolverHasEnded)
{
    FakeSolverScript fake(dir, msg(P::WM_SOLV_GETRSTVER) + msg(P::WM_SOLV_SETSTEPS, 1) +
                                   msg(P::WM_SOLV_SETINCS, 2) + msg(P::WM_SOLV_NEXTINC) +
                                   "append .RST 44 1;" + msg(P::WM_SOLV_RESULTSOUT) +
                                   msg(P::WmCommand, P::IDM_SUCCESSSOLV));
    std::atomic<int> told{-1};
    ipc::MessageServer caller([&](uint32_t msg, int32_t w, int32_t) {
        if (msg == P::WM_SOLV_FINISHED)
            told = w;
        return 0;
    });
    ASSERT_TRUE(caller.bind(0));
    CDriverFrame frame(settings(), caller.handle());
    EXPECT_EQ(runFrame(frame), DriverSucceeded);
    EXPECT_TRUE(frame.result().markedAnalysed);
    EXPECT_EQ(readModelStream(model, layout::kHeaderSignature), std::string("TKP4", 5));
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(frame.progressDialog(), nullptr);
    EXPECT_TRUE(testing::waitUntil([&] { return told.load() != -1; }, 2000));
    EXPECT_EQ(told.load(), 1);
}

TEST_F(DriverFrameTest, ShowsTheSolversErrorInItsOwnWordsAndFails)
{
    FakeSolverScript fake(dir, msg(P::WM_SOLV_GETRSTVER) + msg(P::WM_SOLV_ERROR, 137) + "exit 1");
    host.boxAnswers = {id::Ok};
    CDriverFrame frame(settings(), 0);
    EXPECT_EQ(runFrame(frame), DriverFailed);
    ASSERT_EQ(host.shown.size(), 2u);
    EXPECT_EQ(host.shown[0].kind, "beep");
    EXPECT_EQ(host.shown[1].text, run::solverErrorText(137, run::ControllerKind::Driver));
    EXPECT_EQ(host.shown[1].caption, "Plumera 2D Solver");
    EXPECT_EQ(host.shown[1].style, mb::Ok | mb::IconExclamation);
}

// The solver's own box: the text and the caption its message names, after the beep of its icon;
// the answer goes back to the solver.
TEST_F(DriverFrameTest, ShowsTheSolversBoxWithTheTextAndCaptionItNames)
{
    const int32_t names = static_cast<int32_t>((34003u << 16) | 137u); // caption 解析
    FakeSolverScript fake(dir, boxThenSuccess(mb::YesNo | mb::IconQuestion, names));
    host.boxAnswers = {id::No};
    CDriverFrame frame(settings(), 0);
    EXPECT_EQ(runFrame(frame), DriverSucceeded);
    ASSERT_EQ(host.shown.size(), 2u);
    EXPECT_EQ(host.shown[0].kind, "beep");
    EXPECT_EQ(host.shown[0].style, mb::IconQuestion);
    EXPECT_EQ(host.shown[1].text, run::solverErrorText(137, run::ControllerKind::Driver));
    EXPECT_EQ(host.shown[1].caption, "解析");
    EXPECT_EQ(host.shown[1].style, mb::YesNo | mb::IconQuestion);
    EXPECT_TRUE(answered(fake, P::WM_SOLV_MSGBOX, mb::YesNo | mb::IconQuestion, names, id::No));
}

// Where the progress dialog's gauge stood when a box was shown (-1: no dialog).
struct GaugeHost : ScriptedHost
{
    std::function<int()> gauge;
    int atBox = -1;
    int messageBox(const std::string &text, const std::string &caption, unsigned style) override
    {
        atBox = gauge();
        return ScriptedHost::messageBox(text, caption, style);
    }
};

// A run that failed fills the gauge before its box says why, as a successful one does.
TEST_F(DriverFrameTest, AFailedRunFillsTheGaugeBeforeItsBox)
{
    GaugeHost gaugeHost;
    HostScope scope(gaugeHost);
    gaugeHost.boxAnswers = {id::Ok};
    FakeSolverScript fake(dir, msg(P::WM_SOLV_GETRSTVER) + msg(P::WM_SOLV_SETSTEPS, 2) +
                                   msg(P::WM_SOLV_NEXTSTEP) + "exit 3");
    CDriverFrame frame(settings(), 0);
    gaugeHost.gauge = [&] {
        return frame.progressDialog() ? frame.progressDialog()->progress() : -1;
    };
    EXPECT_EQ(runFrame(frame), DriverFailed);
    EXPECT_EQ(frame.result().outcome, run::RunOutcome::SolverEnded);
    EXPECT_EQ(gaugeHost.atBox, 100);
}

// The stop box is shown over the progress dialog as it stood: nothing ran, so its gauge is
// not filled.
TEST_F(DriverFrameTest, AFailedStartShowsTheStopBoxAndFails)
{
    GaugeHost gaugeHost;
    HostScope scope(gaugeHost);
    gaugeHost.boxAnswers = {id::Ok};
    CDriverFrame frame(settings(dir.file("missing-solver")), 0);
    gaugeHost.gauge = [&] {
        return frame.progressDialog() ? frame.progressDialog()->progress() : -1;
    };
    EXPECT_EQ(runFrame(frame), DriverFailed);
    ASSERT_EQ(gaugeHost.shown.size(), 1u);
    EXPECT_EQ(gaugeHost.shown[0].text, "Solver の起動に失敗しました。");
    EXPECT_EQ(gaugeHost.shown[0].style, mb::Ok | mb::IconHand);
    EXPECT_EQ(gaugeHost.atBox, 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("work")));
}

// Runs that start no solver show no progress window: a file that is no model (its refusal alone,
// not over a full gauge), and a conversion that only re-lays the stored results.
TEST_F(DriverFrameTest, ARunWithoutASolverShowsNoProgressWindow)
{
    struct DialogHost : ScriptedHost
    {
        std::function<bool()> dialogShown;
        bool shownAtBox = false;
        int messageBox(const std::string &text, const std::string &caption, unsigned style) override
        {
            shownAtBox = dialogShown();
            return ScriptedHost::messageBox(text, caption, style);
        }
    } dialogHost;
    HostScope scope(dialogHost);
    struct Case
    {
        const char *name;
        std::function<void()> prepare;
        bool convertOnly;
        int status; // -1: whatever the conversion ends with
    };
    const Case cases[] = {
        {"text file", [&] { testing_support::writeBytes(model, "just some text\n"); }, false,
         DriverFailed},
        {"empty file", [&] { testing_support::writeBytes(model, ""); }, false, DriverFailed},
        {"convert only", [&] { writeModel(model, plainModel()); }, true, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        dialogHost.shown.clear();
        dialogHost.boxAnswers = {id::Ok};
        run::RunSettings s = settings();
        s.convertOnly = c.convertOnly;
        CDriverFrame frame(s, 0);
        bool everShown = false;
        dialogHost.dialogShown = [&] {
            return frame.progressDialog() && frame.progressDialog()->isVisible();
        };
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] { everShown |= dialogHost.dialogShown(); });
        poll.start();
        const int status = runFrame(frame);
        if (c.status != -1) {
            EXPECT_EQ(status, c.status);
        }
        everShown |= dialogHost.dialogShown();
        EXPECT_FALSE(everShown);
        EXPECT_FALSE(dialogHost.shownAtBox);
        if (c.status == DriverFailed) {
            ASSERT_EQ(dialogHost.shown.size(), 1u);
            EXPECT_EQ(dialogHost.shown[0].text,
                      kx::text(modelstr::NotAModelFile) + platform::readablePath(model));
        }
    }
}

TEST_F(DriverFrameTest, CancelAnsweredYesStopsTheRunWithoutMarkingTheModel)
{
    std::string script = msg(P::WM_SOLV_GETRSTVER) + msg(P::WM_SOLV_SETSTEPS, 1) +
                         msg(P::WM_SOLV_SETINCS, 1) + msg(P::WM_SOLV_SETITERS, 0, 400);
    for (int i = 0; i < 20; ++i)
        script += "repeat 20 " + std::to_string(P::WM_SOLV_PROGRESS) + " 0 0;sleep 50;";
    FakeSolverScript fake(dir, script + msg(P::WmCommand, P::IDM_SUCCESSSOLV));
    host.boxAnswers = {id::Yes};
    CDriverFrame frame(settings(), 0);
    int status = -1;
    QObject::connect(&frame, &CDriverFrame::closed, [&](int s) { status = s; });
    frame.start();
    ASSERT_TRUE(testing::waitUntil(
        [&] { return frame.progressDialog() && frame.progressDialog()->progress() > 0; }));
    frame.progressDialog()->reject();
    ASSERT_TRUE(testing::waitUntil([&] { return status != -1; }));
    EXPECT_EQ(status, DriverFailed);
    EXPECT_EQ(frame.result().outcome, run::RunOutcome::Stopped);
    EXPECT_EQ(readModelStream(model, layout::kHeaderSignature), std::string("PKT4", 5));
}

// The stop question as the program shows it: a real box in a live event loop, owned by the
// progress dialog, answered by a timer while the stand-in solver goes on or ends.
class DriverStopQuestionTest : public DriverFrameTest
{
protected:
    QtHost qtHost;
    HostScope qtScope{qtHost};

    // A solver that waits a little before it runs, so the question is open when it ends.
    static std::string lateSuccess(int waitMs)
    {
        return "sleep " + std::to_string(waitMs) + ";" + msg(P::WM_SOLV_GETRSTVER) +
               msg(P::WM_SOLV_SETSTEPS, 1) + msg(P::WM_SOLV_SETINCS, 1) + msg(P::WM_SOLV_NEXTINC) +
               "append .RST 44 1;" + msg(P::WM_SOLV_RESULTSOUT) +
               msg(P::WmCommand, P::IDM_SUCCESSSOLV);
    }
    static QMessageBox *openQuestion()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        return box && box->isVisible() && box->text() == QStringLiteral("解析を中止しますか？")
                   ? box
                   : nullptr;
    }

    struct Observed
    {
        int status = -1;
        bool boxOpenAtClose = false; // a box was still open when the frame said it ended
        int gaugeAtYes = -1;         // the gauge right after Yes was taken
    };

    // Starts the frame, opens the stop question at once and runs until the frame has ended.
    // `answer` is asked every few milliseconds while the question is open and may click it.
    Observed runWithQuestion(CDriverFrame &frame, const std::function<void(QMessageBox *)> &answer)
    {
        Observed o;
        qtHost.owner = [&frame]() -> QWidget * { return frame.progressDialog(); };
        QObject::connect(&frame, &CDriverFrame::closed, [&](int s) {
            o.status = s;
            o.boxOpenAtClose = QApplication::activeModalWidget() != nullptr;
        });
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QMessageBox *box = openQuestion();
            if (!box)
                return;
            answer(box);
        });
        // A question nobody closes must fail the test, not hang it.
        QTimer::singleShot(15000, [] {
            if (QMessageBox *box = openQuestion())
                box->done(QMessageBox::No);
        });
        frame.start();
        CDriverProgressDlg *dlg = frame.progressDialog();
        EXPECT_NE(dlg, nullptr);
        QObject::connect(dlg, &CDriverProgressDlg::cancelConfirmed,
                         [&o, dlg] { o.gaugeAtYes = dlg->progress(); });
        poll.start();
        QTimer::singleShot(0, dlg, &CDriverProgressDlg::reject);
        EXPECT_TRUE(testing::waitUntil([&] { return o.status != -1; }));
        return o;
    }
};

TEST_F(DriverStopQuestionTest, ASolverEndingUnderTheOpenQuestionWaitsForNoAndStoresItsResults)
{
    FakeSolverScript fake(dir, lateSuccess(300));
    CDriverFrame frame(settings(), 0);
    bool sawExitUnderBox = false;
    const Observed o = runWithQuestion(frame, [&](QMessageBox *box) {
        if (!frame.solverRun() || !frame.solverRun()->solverExited())
            return;
        sawExitUnderBox = true;
        box->button(QMessageBox::No)->click();
    });
    EXPECT_TRUE(sawExitUnderBox); // the question stayed open after the solver had ended
    EXPECT_FALSE(o.boxOpenAtClose);
    EXPECT_EQ(o.status, DriverSucceeded);
    EXPECT_EQ(frame.result().outcome, run::RunOutcome::Succeeded);
    EXPECT_EQ(readModelStream(model, layout::kHeaderSignature), std::string("TKP4", 5));
    EXPECT_EQ(frame.progressDialog(), nullptr);
}

// Yes given at moments after the solver has reported success and ended: the stop comes too
// late to stop anything, so the finished analysis is stored and the caller is told 1.
TEST_F(DriverStopQuestionTest, AYesAfterTheSolverReportedSuccessStoresTheFinishedAnalysis)
{
    for (int delayMs : {0, 1, 5, 20, 80}) {
        SCOPED_TRACE(delayMs);
        writeModel(model, plainModel());
        FakeSolverScript fake(dir, lateSuccess(150));
        std::atomic<int> told{-1};
        ipc::MessageServer caller([&](uint32_t msg, int32_t w, int32_t) {
            if (msg == P::WM_SOLV_FINISHED)
                told = w;
            return 0;
        });
        ASSERT_TRUE(caller.bind(0));
        CDriverFrame frame(settings(), caller.handle());
        QElapsedTimer sinceEnd;
        bool saidYes = false;
        const Observed o = runWithQuestion(frame, [&](QMessageBox *box) {
            if (!frame.solverRun() || !frame.solverRun()->solverExited())
                return;
            if (!sinceEnd.isValid())
                sinceEnd.start();
            if (sinceEnd.elapsed() >= delayMs) {
                saidYes = true;
                box->button(QMessageBox::Yes)->click();
            }
        });
        EXPECT_TRUE(saidYes);
        EXPECT_FALSE(o.boxOpenAtClose);
        EXPECT_EQ(o.status, DriverSucceeded);
        EXPECT_EQ(frame.result().outcome, run::RunOutcome::Succeeded);
        EXPECT_TRUE(frame.result().storedBack);
        EXPECT_EQ(readModelStream(model, layout::kHeaderSignature), std::string("TKP4", 5));
        EXPECT_EQ(readModelStream(model, layout::kResults), std::string(44, '\x01'));
        EXPECT_TRUE(testing::waitUntil([&] { return told.load() != -1; }, 2000));
        EXPECT_EQ(told.load(), 1);
    }
}

TEST_F(DriverStopQuestionTest, YesStopsARunningSolverAndTheGaugeGoesToItsEnd)
{
    std::string script = msg(P::WM_SOLV_GETRSTVER) + msg(P::WM_SOLV_SETSTEPS, 1) +
                         msg(P::WM_SOLV_SETINCS, 1) + msg(P::WM_SOLV_SETITERS, 0, 400);
    for (int i = 0; i < 40; ++i)
        script += "repeat 10 " + std::to_string(P::WM_SOLV_PROGRESS) + " 0 0;sleep 50;";
    FakeSolverScript fake(dir, script + msg(P::WmCommand, P::IDM_SUCCESSSOLV));
    CDriverFrame frame(settings(), 0);
    const Observed o = runWithQuestion(frame, [&](QMessageBox *box) {
        if (frame.progressDialog()->progress() > 0)
            box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(o.gaugeAtYes, 100);
    EXPECT_FALSE(o.boxOpenAtClose);
    EXPECT_EQ(o.status, DriverFailed);
    EXPECT_EQ(frame.result().outcome, run::RunOutcome::Stopped);
    EXPECT_EQ(readModelStream(model, layout::kHeaderSignature), std::string("PKT4", 5));
}

} // namespace
} // namespace kx::ui
