// A recent model whose file is not there (its drive not yet mounted) opened from the File menu:
// the program's own error box offers 再試行 and キャンセル over the frame. 再試行 once the file is
// back opens it; キャンセル leaves a new, empty model, as a failed open does.
#include "library/resources/library_string_ids.h"
#include "library/settings/settings_backend.h"
#include "library/strings/library_strings.h"
#include "library/ui/path_text.h"
#include "library/ui/qt_host.h"
#include "library/ui/testing/answer_modal.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/window/frame_commands.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

namespace kx::pre::ui {
namespace {

using kx::testing_support::operator<<;

struct AnswerCase
{
    const char *name;
    const char *button; // the error box's button pressed
    bool opens;
};

class OpenRetry : public ::testing::TestWithParam<AnswerCase>
{
protected:
    void SetUp() override
    {
        model = tmp.file("square.pmxl");
        model::ModelData st;
        model::file::buildSquareModel(st, true);
        st.Doc.path = model;
        ASSERT_TRUE(model::file::writeModelFile(st, model, {}).ok);
        away = tmp.file("square.away");
    }
    void start(const QStringList &args = {})
    {
        app = std::make_unique<CPrepApp>(&host);
        ASSERT_TRUE(app->InitInstance(args, false));
        app->frame()->show();
        QApplication::processEvents();
    }

    testing_support::TempDir tmp;
    std::string model, away;
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    kx::ui::QtHost host;
    std::unique_ptr<CPrepApp> app;
};

TEST_P(OpenRetry, ARecentFileNotThereOffersRetryAndCancel)
{
    // The model was opened in an earlier run, so it heads the recent files.
    start({kx::ui::pathText(model)});
    ASSERT_EQ(app->store().doc().path, model);
    app.reset();
    start();
    std::filesystem::rename(model, away); // the drive is not mounted

    std::vector<std::string> buttons;
    QString said, caption;
    bool errorBox = false;
    auto answer = kx::ui::testing::answerNextModal<QDialog>([&](QDialog *shown) {
        auto *box = qobject_cast<kx::ui::CErrorDialog *>(shown);
        errorBox = box != nullptr;
        if (!box) {
            shown->reject(); // another box: no retry offered
            return;
        }
        said = box->findChild<QLabel *>("message")->text();
        caption = box->windowTitle();
        for (auto *b : box->findChildren<QPushButton *>())
            if (b->isVisible())
                buttons.push_back(b->text().toStdString());
        std::filesystem::rename(away, model); // now mounted
        box->findChild<QPushButton *>(GetParam().button)->click();
    });
    app->frame()->updateCommands();
    app->frame()->action(cmd::FirstRecent)->trigger();

    ASSERT_TRUE(errorBox) << "the open offered no retry";
    EXPECT_EQ(buttons, (std::vector<std::string>{kx::text(libstr::RetryButton),
                                                 kx::text(libstr::CancelButtonKana)}));
    EXPECT_EQ(said.toStdString(), kx::text(libstr::CannotOpenFile) + "\n" +
                                      kx::text(libstr::ReasonFileMissing) + "\n対象: " + model);
    EXPECT_EQ(caption.toStdString(), "エラー");
    if (GetParam().opens) {
        EXPECT_EQ(app->store().doc().path, model);
        EXPECT_GT(app->store().data().segmentCount, 0);
        EXPECT_TRUE(app->frame()->windowTitle().startsWith("square - "))
            << app->frame()->windowTitle().toStdString();
    } else {
        EXPECT_EQ(app->store().doc().hasFile, 0);
        EXPECT_EQ(app->store().data().segmentCount, 0);
        EXPECT_TRUE(app->frame()->windowTitle().startsWith(QString::fromUtf8("(新規) - ")))
            << app->frame()->windowTitle().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, OpenRetry,
                         ::testing::Values(AnswerCase{"Retry", "retry", true},
                                           AnswerCase{"Cancel", "cancel", false}),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre::ui
