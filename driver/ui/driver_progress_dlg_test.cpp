// The driver's progress window: a long model path shows its tail, the system cannot close it,
// Cancel stops the run only when the question is answered Yes (the gauge then goes to its end),
// and the run's end closes an open question without a stop.

#include "driver/ui/driver_progress_dlg.h"
#include "library/host/scripted_host.h"
#include "library/ui/path_text.h"
#include "library/ui/qt_host.h"
#include "platform/testing/temp_dir.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

namespace kx::ui {
namespace {

TEST(DriverProgressDlgTest, ALongPathShowsItsTail)
{
    QString path = QStringLiteral("/home/engineer");
    for (int i = 0; i < 12; ++i)
        path += QStringLiteral("/a-rather-long-folder-name-%1").arg(i);
    path += QStringLiteral("/トンネル掘削.pmxl");
    CDriverProgressDlg dlg(path.toStdString());
    dlg.show();
    const QString shown = dlg.shownPath();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("...")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("/トンネル掘削.pmxl")));
    EXPECT_LT(shown.size(), path.size());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Plumera 2D Solver"));
}

// A model named relative to the current folder shows with that folder, every byte of both in the
// readable form of every other name (a folder named on an older system holds no UTF-8).
TEST(DriverProgressDlgTest, ARelativePathShowsWithTheCurrentFolderReadably)
{
    testing_support::TempDir dir;
    const std::string folder = (dir.path() / "\x83\x5f\x83\x80").string(); // ダム in CP932
    std::filesystem::create_directories(folder + "/sub");
    testing_support::CurrentFolderScope here(folder);
    CDriverProgressDlg dlg("sub/../堤体.pmxl");
    dlg.resize(2000, dlg.height()); // room for the whole path
    dlg.show();
    EXPECT_EQ(dlg.shownPath(), readablePathText(folder + "/堤体.pmxl"));
    EXPECT_TRUE(dlg.shownPath().contains(QStringLiteral("ダム\\(CP932)/堤体.pmxl")))
        << dlg.shownPath().toStdString();
}

// The label names the model the run analyses: a ".." after a folder link climbs from where the
// link leads, not by the letters.
TEST(DriverProgressDlgTest, DotDotAfterAFolderLinkShowsTheModelAnalysed)
{
    testing_support::TempDir dir;
    const std::filesystem::path root = std::filesystem::canonical(dir.path());
    std::filesystem::create_directories(root / "real" / "sub");
    std::filesystem::create_directory_symlink("real/sub", root / "lnk");
    testing_support::CurrentFolderScope here(root.string());
    CDriverProgressDlg dlg("lnk/../m.pmxl");
    dlg.resize(2000, dlg.height()); // room for the whole path
    dlg.show();
    EXPECT_EQ(dlg.shownPath(), readablePathText((root / "real" / "m.pmxl").string()));
}

TEST(DriverProgressDlgTest, ACloseRequestIsIgnored)
{
    CDriverProgressDlg dlg("/tmp/m.pmxl");
    dlg.show();
    dlg.close();
    EXPECT_TRUE(dlg.isVisible());
}

TEST(DriverProgressDlgTest, CancelStopsOnlyOnYes)
{
    for (int answer : {id::No, id::Yes}) {
        ScriptedHost host;
        HostScope scope(host);
        host.boxAnswers = {answer};
        CDriverProgressDlg dlg("/tmp/m.pmxl");
        dlg.show();
        dlg.setProgress(40);
        int confirmed = 0;
        QObject::connect(&dlg, &CDriverProgressDlg::cancelConfirmed, [&] { ++confirmed; });
        dlg.reject();
        EXPECT_EQ(confirmed, answer == id::Yes ? 1 : 0);
        EXPECT_EQ(dlg.progress(), answer == id::Yes ? 100 : 40);
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(host.shown.size(), 2u);
        EXPECT_EQ(host.shown[0].kind, "beep");
        EXPECT_EQ(host.shown[1].text, "解析を中止しますか？");
        EXPECT_EQ(host.shown[1].style, mb::YesNo | mb::IconQuestion | mb::DefButton2);
    }
}

// A real box in a live event loop: the run ends while it is open, then Yes is clicked too late.
TEST(DriverProgressDlgTest, TheQuestionOutlivesTheRunsEndAndALateYesStopsNothing)
{
    QtHost host;
    HostScope scope(host);
    CDriverProgressDlg dlg("/tmp/m.pmxl");
    host.owner = [&dlg]() -> QWidget * { return &dlg; };
    dlg.show();
    int opened = 0;
    int confirmed = 0;
    int closed = 0;
    QObject::connect(&dlg, &CDriverProgressDlg::questionOpened, [&] { ++opened; });
    QObject::connect(&dlg, &CDriverProgressDlg::cancelConfirmed, [&] { ++confirmed; });
    QObject::connect(&dlg, &CDriverProgressDlg::questionClosed, [&] { ++closed; });
    bool askingWhileOpen = false;
    bool openAfterEnd = false;
    QTimer ending;
    ending.setInterval(5);
    QObject::connect(&ending, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        askingWhileOpen = dlg.asking();
        dlg.runEnded();
        QApplication::processEvents();
        openAfterEnd = box->isVisible();
        box->button(QMessageBox::Yes)->click();
        ending.stop();
    });
    ending.start();
    QTimer::singleShot(10000, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->done(QMessageBox::No);
    });
    dlg.reject(); // returns when the box has closed
    EXPECT_TRUE(askingWhileOpen);
    EXPECT_TRUE(openAfterEnd);
    EXPECT_FALSE(dlg.asking());
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(confirmed, 0); // the run had been judged before the answer
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    dlg.reject(); // the run has ended: no second question
    EXPECT_EQ(closed, 1);
}

} // namespace
} // namespace kx::ui
