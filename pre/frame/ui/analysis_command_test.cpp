// The frame's start-analysis command: enabled only for a model the solver can take, it runs the
// real solver on the saved model through the two run dialogs and the model file ends analysed;
// a run that fails or never starts says so and leaves the model as it was.
#include "pre/frame/ui/pre_main_wnd.h"

#include "driver/run/testing/run_testing.h"
#include "driver/ui/dlg_slv_exec.h"
#include "driver/ui/start_solv_dlg.h"
#include "library/host/scripted_host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/ui_text.h"
#include "model/file/model_file_layout.h"
#include "platform/testing/temp_dir.h"
#include "pre/frame/ui/prep_app.h"
#include "pre/resources/pre_string_ids.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace kx::pre::ui {
namespace {

using run::testing::readModelStream;
namespace layout = model::file::layout;

class AnalysisCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string cmd =
            run::testing::binProgram("make_examples") + " " + tmp.path().string() + " > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        PreProcessorSettings().TmpDir.setValue(tmp.path().string());
        app = std::make_unique<CPrepApp>(&host);
        ASSERT_TRUE(app->InitInstance({}, false));
        frame()->resize(900, 600);
        frame()->show();
        QApplication::processEvents();
    }
    CPreMainWnd *frame() { return app->frame(); }
    bool enabled()
    {
        frame()->updateCommands();
        return frame()->action(cmd::StartAnalysis)->isEnabled();
    }
    // Answers the start question when it shows: its switch-to-post box off, then OK or Cancel.
    void answerStartQuestion(bool start)
    {
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [this, start, poll] {
            auto *q = qobject_cast<kx::ui::CStartSolvDlg *>(QApplication::activeModalWidget());
            if (!q) {
                QTimer::singleShot(10, *poll);
                return;
            }
            ++questions;
            if (auto *check = q->findChild<QCheckBox *>(QStringLiteral("5600")))
                check->setChecked(false);
            q->findChild<QPushButton *>(start ? QStringLiteral("1") : QStringLiteral("2"))->click();
        };
        QTimer::singleShot(0, *poll);
    }
    bool analysed(const std::string &model)
    {
        return readModelStream(model, layout::kHeaderSignature) == std::string("TKP4", 5) &&
               readModelStream(model, layout::kResults).has_value();
    }

    testing_support::TempDir tmp;
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    std::unique_ptr<CPrepApp> app;
    int questions = 0;
};

TEST_F(AnalysisCommand, EnabledOnlyForAMeshedModelWithRestraints)
{
    EXPECT_FALSE(enabled()); // empty model
    ASSERT_TRUE(frame()->OpenModel(tmp.file("square.pmxl")));
    EXPECT_FALSE(enabled()); // no mesh yet
    ASSERT_TRUE(frame()->OpenModel(tmp.file("square_mesh.pmxl")));
    EXPECT_TRUE(enabled());
    {
        model::EditScope edit(app->store());
        edit.data().meshGenerated = 0;
        edit.changed(model::ChangeKind::Regions);
    }
    EXPECT_FALSE(enabled());
}

TEST_F(AnalysisCommand, RunsTheRealSolverAndTheModelEndsAnalysed)
{
    const std::string model = tmp.file("square_mesh.pmxl");
    ASSERT_TRUE(frame()->OpenModel(model));
    ASSERT_FALSE(analysed(model));
    answerStartQuestion(true);
    frame()->runCommand(cmd::StartAnalysis);

    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(analysed(model));
    EXPECT_EQ(frame()->promptBar()->paneText(0).toStdString(),
              kx::ui::text(prestr::AnalysisSucceeded).toStdString());
    // The switch to the post-processor was declined and is kept for the next start.
    frame()->SaveSettings();
    EXPECT_FALSE(PreProcessorSettings().ExecPostAfterSolv.value());
    for (const auto &s : host.shown)
        EXPECT_NE(s.kind, "box") << s.text;
    // The analysed file opens as such again.
    ASSERT_TRUE(frame()->OpenModel(model));
    EXPECT_TRUE(analysed(model));
}

TEST_F(AnalysisCommand, AFailedRunSaysSoAndLeavesTheModelUnanalysed)
{
    PreProcessorSettings().Solver.setValue(tmp.file("no-such-solver"));
    const std::string model = tmp.file("square_mesh.pmxl");
    ASSERT_TRUE(frame()->OpenModel(model));
    host.boxAnswers = {id::Ok, id::Ok}; // the run's own failure text, then the frame's
    answerStartQuestion(true);
    frame()->runCommand(cmd::StartAnalysis);

    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(analysed(model));
    ASSERT_GE(host.shown.size(), 2u);
    // The run's own box carries the application's title.
    EXPECT_EQ(host.shown[host.shown.size() - 2].caption,
              kx::ui::text(prestr::AppTitle).toStdString());
    EXPECT_EQ(host.shown.back().text, kx::ui::text(prestr::AnalysisStopped).toStdString());
    EXPECT_EQ(host.shown.back().caption, kx::ui::text(prestr::AnalysisCaption).toStdString());
    EXPECT_TRUE(host.boxAnswers.empty());
}

TEST_F(AnalysisCommand, NothingRunsWithoutASavedModelOrAfterCancel)
{
    const std::string model = tmp.file("square_mesh.pmxl");
    ASSERT_TRUE(frame()->OpenModel(model));

    // Cancel at the start question.
    answerStartQuestion(false);
    frame()->runCommand(cmd::StartAnalysis);
    EXPECT_EQ(questions, 1);

    // A changed model whose save question is cancelled never reaches the start question.
    {
        model::EditScope edit(app->store());
        edit.changed(model::ChangeKind::DataOnly);
    }
    host.boxAnswers = {id::Cancel};
    frame()->runCommand(cmd::StartAnalysis);
    EXPECT_TRUE(host.boxAnswers.empty());
    QApplication::processEvents();
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(analysed(model));
}

} // namespace
} // namespace kx::pre::ui
