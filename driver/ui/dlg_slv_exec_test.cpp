// The pre-processor's two run dialogs: the start question carries the switch-to-post choice in
// and out; the run dialog runs the real solver on an example model and ends accepted with the
// model analysed, ends rejected after a failed start or a confirmed Cancel, and ignores Enter
// and Escape while the solver runs.

#include "driver/ui/dlg_slv_exec.h"
#include "driver/ui/start_solv_dlg.h"

#include "driver/run/testing/run_testing.h"
#include "library/host/scripted_host.h"
#include "library/ui/testing/wait_until.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

#include <cstdlib>

namespace kx::ui {
namespace {

using namespace run::testing;
namespace P = solver::protocol;

// The application's title the pre-processor hands the dialog.
const std::string kCaption = "Application Title";

TEST(StartSolvDlgTest, CarriesTheSwitchInAndOutUnlessCancelled)
{
    struct Case
    {
        int before;
        bool clickCheck;
        const char *button;
        int after;
        int result;
    };
    // The cases are kept on, turned on, turned off, and turned on but cancelled. In the last one 0
    // goes in, the box gets checked, and button 2 still leaves 0 in the member.
    for (const Case &c :
         {Case{1, false, "1", 1, QDialog::Accepted}, Case{0, true, "1", 1, QDialog::Accepted},
          Case{1, true, "1", 0, QDialog::Accepted}, Case{0, true, "2", 0, QDialog::Rejected}}) {
        CStartSolvDlg dlg;
        dlg.m_switchToPost = c.before;
        // exec() blocks in its own event loop, so the clicks are queued before it and run inside
        // it.
        QTimer::singleShot(0, &dlg, [&] {
            auto *check = dlg.findChild<QCheckBox *>(QStringLiteral("5600"));
            EXPECT_EQ(check->isChecked(), c.before != 0);
            if (c.clickCheck)
                check->click();
            dlg.findChild<QPushButton *>(QString::fromLatin1(c.button))->click();
        });
        EXPECT_EQ(dlg.exec(), c.result);
        EXPECT_EQ(dlg.m_switchToPost, c.after);
    }
    CStartSolvDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("解析"));
    EXPECT_EQ(dlg.findChild<QCheckBox *>(QStringLiteral("5600"))->text(),
              QStringLiteral("解析終了後ﾎﾟｽﾄﾌﾟﾛｾｯｻに切替(&X)"));
}

class DlgSlvExecTest : public ::testing::Test
{
protected:
    TempDir dir;
    ScriptedHost host;
    // Declared after host and so destroyed before it, which keeps the host alive for as long as
    // the scope refers to it.
    HostScope hostScope{host};

    void SetUp() override { std::filesystem::create_directory(dir.file("work")); }
    // The kind is left unset because the dialog's constructor sets it.
    run::RunSettings settings(const std::string &model, const std::string &program)
    {
        run::RunSettings s;
        s.modelPath = model;
        s.solverProgram = program;
        s.workFolder = dir.file("work");
        return s;
    }
};

TEST_F(DlgSlvExecTest, RunsTheRealSolverAndEndsAcceptedWithTheModelAnalysed)
{
    // Writes the example models into the temporary folder through the shell; a non-zero status
    // ends the test here, since the model below would not exist.
    ASSERT_EQ(
        std::system(
            (binProgram("make_examples") + " " + dir.path().string() + " > /dev/null").c_str()),
        0);
    const std::string model = dir.file("excavation.pmxl");
    CDlgSlvExec dlg(nullptr, settings(model, binProgram("Solver")), kCaption);
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.progress(), 100);
    EXPECT_EQ(dlg.percentText(), QStringLiteral("100%"));
    // The length 5 takes in the literal's closing zero, so the comparison covers four letters and
    // a zero byte.
    EXPECT_EQ(readModelStream(model, layout::kHeaderSignature), std::string("TKP4", 5));
    EXPECT_EQ(readModelStream(model, layout::kResultVersion), int16Bytes(1));
    // The run's folder is gone; the listings of the two steps are kept for the user.
    std::set<std::string> left;
    for (const auto &e : std::filesystem::directory_iterator(dir.file("work")))
        left.insert(e.path().filename().string());
    // Comparing whole sets makes the check independent of directory order, and a leftover run
    // folder would fail it as an extra entry.
    EXPECT_EQ(left, (std::set<std::string>{"~TWF0000.C01", "~TWF0000.C02"}));
}

TEST_F(DlgSlvExecTest, AFailedStartNamesTheSolverAndTheModelAndEndsRejected)
{
    const std::string model = dir.file("m.pmxl");
    writeModel(model, plainModel());
    host.boxAnswers = {id::Ok};
    CDlgSlvExec dlg(nullptr, settings(model, dir.file("missing")), kCaption);
    // No solver runs here: startRun sees start() fail and hands the run's result straight to
    // end(), which shows the box and rejects.
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_NE(host.shown[0].text.find("Solver：" + dir.file("missing")), std::string::npos);
    EXPECT_NE(host.shown[0].text.find("Data:" + model), std::string::npos);
    EXPECT_EQ(host.shown[0].caption, kCaption);
}

// The solver's own box shows the text its message names under the dialog's caption, whatever
// caption the message names; the answer goes back to the solver.
TEST_F(DlgSlvExecTest, ShowsTheSolversBoxWithTheTextItNamesUnderItsOwnCaption)
{
    const std::string model = dir.file("m.pmxl");
    writeModel(model, plainModel());
    // The high half is 34003 for the caption and the low half 137 for the text. Together they make
    // 2228420745, which is above the int32_t maximum, so the cast turns it into the negative value
    // with the same bits, -2066546551.
    const int32_t names = static_cast<int32_t>((34003u << 16) | 137u);
    FakeSolverScript fake(dir, boxThenSuccess(mb::OkCancel | mb::IconHand, names));
    // Cancel is only the reply to the solver's box and not a stop of the run, which is why the
    // dialog still ends accepted.
    host.boxAnswers = {id::Cancel};
    CDlgSlvExec dlg(nullptr, settings(model, binProgram("fake_solver")), kCaption);
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    // The beep is recorded as an entry of its own ahead of the box and carries just the icon part
    // of the style.
    ASSERT_EQ(host.shown.size(), 2u);
    EXPECT_EQ(host.shown[0].kind, "beep");
    EXPECT_EQ(host.shown[0].style, mb::IconHand);
    EXPECT_EQ(host.shown[1].text, run::solverErrorText(137, run::ControllerKind::PreProcessor));
    EXPECT_EQ(host.shown[1].caption, kCaption);
    EXPECT_TRUE(answered(fake, P::WM_SOLV_MSGBOX, mb::OkCancel | mb::IconHand, names, id::Cancel));
}

TEST_F(DlgSlvExecTest, EnterAndEscapeDoNothingAndConfirmedCancelEndsRejected)
{
    const std::string model = dir.file("m.pmxl");
    writeModel(model, plainModel());
    // The 100 progress messages lift the bar off zero, and the 3000 ms sleep keeps the solver
    // alive while the keys and clicks are tried. The script holds no success command, so the run
    // cannot end accepted by itself.
    FakeSolverScript fake(dir, msg(P::WM_SOLV_GETRSTVER) + msg(P::WM_SOLV_SETSTEPS, 1) +
                                   msg(P::WM_SOLV_SETINCS, 1) + msg(P::WM_SOLV_SETITERS, 0, 100) +
                                   "repeat 100 " + std::to_string(P::WM_SOLV_PROGRESS) +
                                   " 0 0;sleep 3000;" + "repeat 1000 " +
                                   std::to_string(P::WM_SOLV_NEXTINC) + " 0 0;");
    // Taken in order, one for each click below. A key press that opened the question would use up
    // the No and upset the checks after it.
    host.boxAnswers = {id::No, id::Yes};
    CDlgSlvExec dlg(nullptr, settings(model, binProgram("fake_solver")), kCaption);
    QTimer::singleShot(0, &dlg, [&] {
        // Progress above zero means the run exists and its messages arrive, so askCancel does not
        // return early and solverRun() is not null. A failed assertion leaves only this lambda;
        // exec() still waits for the run to end.
        ASSERT_TRUE(testing::waitUntil([&] { return dlg.progress() > 0; }));
        for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
            // Sent straight to the dialog, so the outcome does not depend on which widget has the
            // focus.
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(&dlg, &press);
        }
        EXPECT_TRUE(dlg.isVisible());
        auto *cancel = dlg.findChild<QPushButton *>(QStringLiteral("2"));
        cancel->click(); // answered No: the run goes on
        // Can be checked right after click(), because askCancel runs inside that call and the
        // scripted host answers its box without waiting for a user.
        EXPECT_FALSE(dlg.solverRun()->abortRequested());
        cancel->click(); // answered Yes
        EXPECT_TRUE(dlg.solverRun()->abortRequested());
    });
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_EQ(dlg.result().outcome, run::RunOutcome::Stopped);
    // Still the signature of a model that is not analysed; the successful run above leaves TKP4 in
    // its place.
    EXPECT_EQ(readModelStream(model, layout::kHeaderSignature), std::string("PKT4", 5));
    // A stopped run leaves nothing in the work folder, while the successful one keeps its two
    // listings.
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("work")));
}

} // namespace
} // namespace kx::ui
