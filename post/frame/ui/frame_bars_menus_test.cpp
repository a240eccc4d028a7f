// The frame's bars, menus and status panes between runs and without a model: the bars come back as
// they were left, the File menu sets its recent files apart from Exit, the status panes tell the
// analysis the frame starts with, a file that is no model leaves the open one, and the help
// commands open the support site when one is set.

#include "post/frame/ui/mdi_post_frame.h"
#include "post/frame/ui/testing/open_model.h"

#include "library/host/testing/test_backends.h"
#include "library/layout/ui/text_font_dialog.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/ui_text.h"
#include "model/file/example_models.h"
#include "model/resources/model_string_ids.h"
#include "post/core/post_settings.h"
#include "post/core/testing/post_fixtures.h"
#include "post/resources/post_string_ids.h"
#include "post/views/ui/post_wnd.h"
#include "solver/testing/temp_dir.h"

#include <QApplication>
#include <QFontDialog>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace kx::post::ui {
namespace {

using testing::openThroughCommand;
using testing::shownFrame;

// A solved model, made once.
const std::string &solvedSquare()
{
    // The folder is static like the path and is constructed before it, so it outlives the path
    // that callers hold by reference.
    static solver::testing::TempDir dir;
    static const std::string path = [] {
        model::ModelData st;
        model::file::buildSquareModel(st, true, 1.0, true);
        const std::string p = dir.folder() + "square.pmxl";
        // EXPECT is used because an ASSERT cannot return from a lambda that yields a string. When
        // solving fails, the test that called first reports it, and later tests get the same path
        // without another try.
        EXPECT_EQ(kx::post::testing::writeAndSolve(st, p, 0), "");
        return p;
    }();
    return path;
}

class FrameBarsMenus : public ::testing::Test, protected testing_support::TestBackends
{
protected:
    void SetUp() override { host.boxAnswers = {id::Ok, id::Ok, id::Ok}; }
};

// Each frame stands for one run. The bars' state is written in closeEvent and read back in the
// constructor, so every close() has to come before the next shownFrame().
TEST_F(FrameBarsMenus, BarsHiddenOrMovedComeBackAsTheyWereLeft)
{
    {
        auto frame = shownFrame();
        // These commands toggle: both status bars start visible, so one call hides each.
        ASSERT_TRUE(frame->OnCommand(cmd::StatusBar2));
        ASSERT_TRUE(frame->OnCommand(cmd::StatusBar));
        QToolBar *bar = frame->findChild<QToolBar *>("mainToolBar");
        // Qt hides a tool bar when it is removed, and adding it to another area does not show it
        // again, hence the explicit show() below.
        frame->removeToolBar(bar);
        frame->addToolBar(Qt::LeftToolBarArea, bar);
        bar->show();
        frame->close();
    }
    {
        auto frame = shownFrame();
        QToolBar *bar = frame->findChild<QToolBar *>("mainToolBar");
        EXPECT_EQ(frame->toolBarArea(bar), Qt::LeftToolBarArea);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_FALSE(frame->modelBar()->isVisible());
        EXPECT_FALSE(frame->statusBar()->isVisible());
        // The second run reverses two of the three bars: the tool bar goes and the model bar
        // returns. The third frame thus shows that a changed state replaces the stored one, in
        // both directions.
        ASSERT_TRUE(frame->OnCommand(cmd::ToolBar));
        ASSERT_TRUE(frame->OnCommand(cmd::StatusBar2));
        frame->close();
    }
    auto frame = shownFrame();
    EXPECT_FALSE(frame->findChild<QToolBar *>("mainToolBar")->isVisible());
    EXPECT_TRUE(frame->modelBar()->isVisible());
    // A frame closed minimised keeps what was stored before.
    frame->showMinimized();
    QApplication::processEvents();
    // This would bring the tool bar back, but writeSettings skips the bars while the frame is
    // minimised. The last frame must therefore still find it hidden, as the second run left it.
    ASSERT_TRUE(frame->OnCommand(cmd::ToolBar));
    frame->close();
    auto again = shownFrame();
    EXPECT_FALSE(again->findChild<QToolBar *>("mainToolBar")->isVisible());
}

// The File menu's items as text: separators "-", recent files "R".
std::vector<std::string> fileMenu(CMDIPostFrame &frame)
{
    frame.updateCommands();
    QMenu *menu = frame.menuBar()->findChild<QMenu *>("fileMenu");
    std::vector<std::string> out;
    for (QAction *a : menu->actions()) {
        // Unused entries stay in the menu as hidden actions, so only what the user would see is
        // listed.
        if (!a->isVisible())
            continue;
        const int id = a->data().toInt();
        // The separator test comes first because a separator carries no command number of its own.
        // There are four recent-file numbers: FirstRecent + 3 still gives "R", FirstRecent + 4
        // gives its number as text.
        out.push_back(a->isSeparator()                                      ? "-"
                      : id >= cmd::FirstRecent && id < cmd::FirstRecent + 4 ? "R"
                                                                            : std::to_string(id));
    }
    return out;
}

TEST_F(FrameBarsMenus, RecentFilesStandBetweenSeparatorsBeforeExit)
{
    auto frame = shownFrame();
    const std::vector<std::string> without = fileMenu(*frame);
    // Guards the iterator arithmetic below: end() - 3 on a shorter list would be undefined.
    ASSERT_GE(without.size(), 3u);
    // This holds only while no recent file is stored: the mail command 529 and Exit 103 then share
    // a single separator, not two in a row.
    EXPECT_EQ(std::vector<std::string>(without.end() - 3, without.end()),
              (std::vector<std::string>{"529", "-", "103"}));
    // Opening the model puts one entry in the recent list, so the tail grows from three items to
    // five: the "R" and the second separator.
    ASSERT_TRUE(openThroughCommand(*frame, solvedSquare()));
    const std::vector<std::string> with = fileMenu(*frame);
    ASSERT_GE(with.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(with.end() - 5, with.end()),
              (std::vector<std::string>{"529", "-", "R", "-", "103"}));
}

TEST_F(FrameBarsMenus, WithoutAModelThePanesTellTheAnalysisTheFrameStartsWith)
{
    auto frame = shownFrame();
    // Run twice, on the fresh frame and after Close, so text left over from the closed model would
    // show up as a difference.
    auto expectStart = [&frame] {
        const kx::ui::CPDVStatusBar *bar = frame->modelBar();
        EXPECT_EQ(bar->paneText(0), kx::ui::text(poststr::AnalysisElastic));
        EXPECT_EQ(bar->paneText(1), kx::ui::text(poststr::PlaneStrain));
        EXPECT_EQ(bar->paneText(4), kx::ui::text(poststr::ElementCountLabel) + "0");
        EXPECT_EQ(bar->paneText(5), kx::ui::text(poststr::NodeCountLabel) + "0");
    };
    expectStart();
    ASSERT_TRUE(openThroughCommand(*frame, solvedSquare()));
    EXPECT_NE(frame->modelBar()->paneText(4), kx::ui::text(poststr::ElementCountLabel) + "0");
    ASSERT_TRUE(frame->OnCommand(cmd::Close));
    expectStart();
}

TEST_F(FrameBarsMenus, AFileThatIsNoModelLeavesTheOpenModel)
{
    auto frame = shownFrame();
    ASSERT_TRUE(openThroughCommand(*frame, solvedSquare()));
    const QString title = frame->windowTitle();
    solver::testing::TempDir dir;
    const std::string text = dir.folder() + "notes.txt";
    // The temporary stream is destroyed at the end of this statement, which writes the text out
    // and closes the file before the frame reads it.
    std::ofstream(text) << "no model here\n";
    EXPECT_FALSE(openThroughCommand(*frame, text));
    const auto boxes = host.texts("box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], kx::text(modelstr::NotAModelFile) + text);
    EXPECT_TRUE(frame->document().isLoaded());
    EXPECT_EQ(frame->currentPath(), solvedSquare());
    EXPECT_EQ(frame->windowTitle(), title);
}

// The font dialogs start from the font and its colour; on OK the texts take both.
TEST_F(FrameBarsMenus, TheFontDialogsSetTheColourOfTheirTexts)
{
    auto frame = shownFrame();
    ASSERT_TRUE(openThroughCommand(*frame, solvedSquare()));
    const QColor violet(123, 45, 210);
    QColor started;
    QTimer answer;
    answer.setInterval(10);
    // OnCommand does not return until the dialog is closed, so the answer has to come from a timer
    // that fires inside the dialog's own event loop. It keeps running to answer the second dialog
    // too.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<kx::layout::ui::TextFontDialog *>(top);
                d && d->isVisible()) {
                // Read before anything is changed, so it holds the colour the dialog opened with.
                // The second dialog overwrites it, which is why it is checked between the two
                // commands.
                started = d->chosenColour();
                QFont big = d->chosenFont();
                // Large bold strokes have solid interiors. With thin text, smoothed edges could
                // blend violet with white and leave few pixels that match exactly.
                big.setPixelSize(24);
                big.setBold(true);
                d->fonts()->setCurrentFont(big);
                // Stands in for the colour chooser, so the click below gets violet at once; it
                // must be set before that click.
                d->askColour = [&](QColor) { return violet; };
                d->colourButton()->click();
                d->accept();
            }
    });
    answer.start();
    ASSERT_TRUE(frame->OnCommand(cmd::ScaleFont));
    EXPECT_EQ(started, QColor(Qt::black));
    EXPECT_EQ(frame->document().scaleTextColour(), violet);
    // The scale's colour has changed while the numeric texts keep theirs: the two are separate
    // settings.
    EXPECT_EQ(frame->document().numericTextColour(), QColor(Qt::black));
    ASSERT_TRUE(frame->OnCommand(cmd::NumericFont));
    EXPECT_EQ(frame->document().numericTextColour(), violet);
    answer.stop();
    // The deformation window writes its scale in that colour.
    CPostWnd *w = frame->GetResultWnd(WndHenkei);
    QImage img(w->canvas()->size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The painter's scope ends before the pixels are read, so painting on the image is
        // finished by then.
        QPainter p(&img);
        w->renderCopy(p, img.size(), DrawTarget::Bitmap);
    }
    int coloured = 0;
    // The image starts all white, so each exact match was drawn by the window. The test asks for
    // more than 20, not for one stray pixel.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            coloured += img.pixelColor(x, y) == violet;
    EXPECT_GT(coloured, 20);
}

// F1, Shift+F1 and the help commands open the support site; without one they do nothing.
TEST_F(FrameBarsMenus, HelpCommandsOpenTheSupportSite)
{
    auto frame = shownFrame();
    ::unsetenv("KX_SUPPORT_SITE");
    // The command still counts as run, so OnCommand returns true although no address is opened.
    ASSERT_TRUE(frame->OnCommand(cmd::SupportSite));
    EXPECT_TRUE(host.texts("url").empty());
    ::setenv("KX_SUPPORT_SITE", "https://support.example/kx2d", 1);
    // The same frame now opens the site, so the variable is read when a command runs and not when
    // the frame is made.
    for (int id : {cmd::SupportSite, cmd::UsingHelp, cmd::ContextHelp, cmd::Help, cmd::DefaultHelp})
        ASSERT_TRUE(frame->OnCommand(id)) << id;
    EXPECT_EQ(frame->action(cmd::SupportSite)->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(frame->action(cmd::ContextHelp)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));
    QMenu *help = frame->menuBar()->findChild<QMenu *>("helpMenu");
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->actions().contains(frame->action(cmd::SupportSite)));
    ::unsetenv("KX_SUPPORT_SITE");
    const auto urls = host.texts("url");
    // One address for each of the five commands; the earlier call without a site added none.
    ASSERT_EQ(urls.size(), 5u);
    for (const std::string &u : urls)
        EXPECT_EQ(u, "https://support.example/kx2d");
}

} // namespace
} // namespace kx::post::ui
