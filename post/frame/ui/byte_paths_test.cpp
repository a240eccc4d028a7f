// A model under a folder and a name whose bytes are not UTF-8 (Shift_JIS, as older systems and
// shares name them) is reached through every way Post offers, not only the command line: the
// open dialog (its name typed as the program shows it, with or without its extension, or its
// rows clicked), a drop from a file manager and the recent-file list, which names it readably
// and keeps its bytes in the ini.
#include "library/host/testing/test_backends.h"
#include "library/ui/path_text.h"
#include "library/ui/testing/file_gestures.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "post/core/frame_commands.h"
#include "post/core/post_frame_logic.h"
#include "post/core/testing/post_fixtures.h"
#include "post/frame/ui/mdi_post_frame.h"
#include "post/frame/ui/post_app.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace kx::post::ui {
namespace {

using kx::testing_support::operator<<;

const std::string kFolder = "\x83\x5f\x83\x80";    // ダム
const std::string kName = "\x92\xe7\x91\xcc.pmxl"; // 堤体.pmxl

// Written once: the solver runs for it.
const std::string &solvedModel()
{
    static testing_support::TempDir dir;
    static const std::string path = [] {
        const std::string p = dir.file("excavation.pmxl");
        EXPECT_EQ(post::testing::writeExcavation(p, true), "");
        return p;
    }();
    return path;
}

class BytePaths;

struct WayCase
{
    const char *name;
    std::function<void(BytePaths &)> reach;
};

class BytePaths : public ::testing::TestWithParam<WayCase>, protected testing_support::TestBackends
{
public:
    void SetUp() override
    {
        std::filesystem::create_directory(tmp.path() / kFolder);
        model = (tmp.path() / kFolder / kName).string();
        std::filesystem::copy_file(solvedModel(), model);
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
    }
    void start(const QStringList &args = {})
    {
        if (app)
            app->ExitInstance();
        app = std::make_unique<CPostApp>(&host);
        ASSERT_TRUE(app->InitInstance(args, false));
        frame().show();
        QApplication::processEvents();
    }
    CMDIPostFrame &frame() { return *app->frame(); }
    QString readable() const { return kx::ui::readablePathText(model); }

    testing_support::TempDir tmp;
    std::string model;
    std::unique_ptr<CPostApp> app;
    QStringList refused; // what a box said instead
};

TEST_P(BytePaths, OpensTheModelAndNamesItReadably)
{
    GetParam().reach(*this);
    QApplication::processEvents();
    EXPECT_TRUE(refused.isEmpty()) << refused.join('\n').toStdString();
    EXPECT_TRUE(host.texts("box").empty());
    EXPECT_TRUE(frame().document().isLoaded());
    EXPECT_EQ(frame().currentPath(), model);
    EXPECT_TRUE(frame().windowTitle().startsWith(readable() + " - "))
        << frame().windowTitle().toStdString();
    // The ini is text; the path's bytes come back from it as they were.
    EXPECT_EQ(readRecentFiles()[0], model);
}

void throughTheOpenDialog(BytePaths &t)
{
    t.start();
    // The name typed as the title and the recent files show it, then the dialog's Open.
    auto answer = kx::ui::testing::answerFileDialogWith(t.readable(), t.refused);
    t.frame().OnCommand(cmd::Open);
}

void typedWithoutItsExtension(BytePaths &t)
{
    t.start();
    // The name typed without ".pmxl": the open dialog takes the model file's extension.
    const std::string bytes = t.model.substr(0, t.model.size() - std::string_view(".pmxl").size());
    auto answer = kx::ui::testing::answerFileDialogWith(kx::ui::readablePathText(bytes), t.refused);
    t.frame().OnCommand(cmd::Open);
}

void clickedInTheOpenDialog(BytePaths &t)
{
    t.start();
    // The folder's row and the model's row as the dialog lists them, the name never typed.
    auto answer = kx::ui::testing::answerFileDialogByRows(
        QString::fromStdString(t.tmp.path().string()),
        {QString::fromUtf8("ダム\\(CP932)"), QString::fromUtf8("堤体.pmxl\\(CP932)")}, t.refused);
    t.frame().OnCommand(cmd::Open);
}

void droppedFromAFileManager(BytePaths &t)
{
    t.start();
    kx::ui::testing::dropFileOn(t.frame(), t.model);
}

void fromTheRecentFiles(BytePaths &t)
{
    t.start({kx::ui::pathText(t.model)});
    QApplication::processEvents();
    ASSERT_EQ(t.frame().currentPath(), t.model);
    t.start();
    ASSERT_FALSE(t.frame().document().isLoaded());
    QMenu *file = t.frame().menuBar()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    QAction *first = t.frame().action(cmd::FirstRecent);
    EXPECT_EQ(first->text().toStdString(), ("&1 " + t.readable()).toStdString());
    first->trigger();
}

INSTANTIATE_TEST_SUITE_P(Ways, BytePaths,
                         ::testing::Values(WayCase{"OpenDialog", throughTheOpenDialog},
                                           WayCase{"OpenDialogWithoutExtension",
                                                   typedWithoutItsExtension},
                                           WayCase{"OpenDialogRows", clickedInTheOpenDialog},
                                           WayCase{"Drop", droppedFromAFileManager},
                                           WayCase{"RecentFile", fromTheRecentFiles}),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::post::ui
