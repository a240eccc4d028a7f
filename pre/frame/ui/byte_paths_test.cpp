// A model under a folder and a name whose bytes are not UTF-8 (Shift_JIS, as older systems and
// shares name them) is reached through every way the frame offers, not only the command line:
// the open dialog (its name typed as the program shows it, or its rows clicked), a drop from a
// file manager and the recent-file list, which names it readably.
#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "library/ui/path_text.h"
#include "library/ui/testing/file_gestures.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/window/frame_commands.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"

#include <QApplication>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace kx::pre::ui {
namespace {

using kx::testing_support::operator<<;

const std::string kFolder = "\x83\x5f\x83\x80";    // ダム
const std::string kName = "\x92\xe7\x91\xcc.pmxl"; // 堤体.pmxl

class BytePaths;

struct WayCase
{
    const char *name;
    std::function<void(BytePaths &)> reach;
};

class BytePaths : public ::testing::TestWithParam<WayCase>
{
public:
    void SetUp() override
    {
        std::filesystem::create_directory(tmp.path() / kFolder);
        model = (tmp.path() / kFolder / kName).string();
        model::ModelData st;
        model::file::buildSquareModel(st, true);
        st.Doc.path = model;
        ASSERT_TRUE(model::file::writeModelFile(st, model, {}).ok);
    }
    void start(const QStringList &args = {})
    {
        app = std::make_unique<CPrepApp>(&host);
        ASSERT_TRUE(app->InitInstance(args, false));
        app->frame()->show();
        QApplication::processEvents();
    }
    CPreMainWnd &frame() { return *app->frame(); }
    // The model's path as the program shows it.
    QString readable() const { return kx::ui::readablePathText(model); }

    testing_support::TempDir tmp;
    std::string model;
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    std::unique_ptr<CPrepApp> app;
    QStringList refused; // what a box said instead
};

TEST_P(BytePaths, OpensTheModelAndNamesItReadably)
{
    GetParam().reach(*this);
    EXPECT_TRUE(refused.isEmpty()) << refused.join('\n').toStdString();
    EXPECT_EQ(app->store().doc().path, model);
    EXPECT_GT(app->store().data().segmentCount, 0);
    EXPECT_TRUE(frame().windowTitle().startsWith(QString::fromUtf8("堤体\\(CP932) - ")))
        << frame().windowTitle().toStdString();
}

void throughTheOpenDialog(BytePaths &t)
{
    t.start();
    // The name typed as the title and the recent files show it, then the dialog's Open.
    auto answer = kx::ui::testing::answerFileDialogWith(t.readable(), t.refused);
    t.frame().runCommand(cmd::Open);
}

void clickedInTheOpenDialog(BytePaths &t)
{
    t.start();
    // The folder's row and the model's row as the dialog lists them, the name never typed.
    auto answer = kx::ui::testing::answerFileDialogByRows(
        QString::fromStdString(t.tmp.path().string()),
        {QString::fromUtf8("ダム\\(CP932)"), QString::fromUtf8("堤体.pmxl\\(CP932)")}, t.refused);
    t.frame().runCommand(cmd::Open);
}

void droppedFromAFileManager(BytePaths &t)
{
    t.start();
    kx::ui::testing::dropFileOn(t.frame(), t.model);
}

void fromTheRecentFiles(BytePaths &t)
{
    t.start({kx::ui::pathText(t.model)});
    ASSERT_EQ(t.app->store().doc().path, t.model);
    t.app.reset();
    t.start();
    ASSERT_EQ(t.app->store().doc().hasFile, 0);
    t.frame().updateCommands();
    QAction *first = t.frame().action(cmd::FirstRecent);
    // The recent item names the model without its extension.
    const std::string stem = std::filesystem::path(t.model).replace_extension().string();
    EXPECT_EQ(first->text().toStdString(), ("&1 " + kx::ui::readablePathText(stem)).toStdString());
    first->trigger();
}

INSTANTIATE_TEST_SUITE_P(Ways, BytePaths,
                         ::testing::Values(WayCase{"OpenDialog", throughTheOpenDialog},
                                           WayCase{"OpenDialogRows", clickedInTheOpenDialog},
                                           WayCase{"Drop", droppedFromAFileManager},
                                           WayCase{"RecentFile", fromTheRecentFiles}),
                         kx::testing_support::CaseName{});

class LastFolder : public BytePaths
{
};

// Open and Save As start in the folder of the model chosen last in this run, named in any bytes;
// a new run starts in the current folder.
TEST_F(LastFolder, OpenAndSaveStartWhereTheModelWasChosen)
{
    start();
    std::string folders[3];
    const auto seenBy = [&](std::string &seen) {
        return kx::ui::testing::answerNextModal<kx::ui::PathDialog>([&](kx::ui::PathDialog *d) {
            seen = d->folder();
            d->reject();
        });
    };
    {
        auto first = seenBy(folders[0]);
        frame().runCommand(cmd::Open);
    }
    {
        auto answer = kx::ui::testing::answerFileDialogWith(readable(), refused);
        frame().runCommand(cmd::Open);
    }
    ASSERT_EQ(app->store().doc().path, model);
    {
        auto open = seenBy(folders[1]);
        frame().runCommand(cmd::Open);
    }
    {
        auto save = seenBy(folders[2]);
        frame().runCommand(cmd::SaveAs);
    }
    EXPECT_EQ(folders[0], std::filesystem::current_path().string());
    EXPECT_EQ(folders[1], (tmp.path() / kFolder).string());
    EXPECT_EQ(folders[2], (tmp.path() / kFolder).string());
    EXPECT_TRUE(refused.isEmpty()) << refused.join('\n').toStdString();
}

} // namespace
} // namespace kx::pre::ui
