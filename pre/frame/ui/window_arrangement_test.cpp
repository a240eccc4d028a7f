// The step windows' arrangement in the real frame under the offscreen platform: the Window menu's
// cascade and tiles through their actions and keys, and a start after each of them (the frame
// closed and made again over the same settings) that gives every step window a large share of
// the workspace, never the size of its empty view.
#include "pre/frame/ui/pre_main_wnd.h"

#include "library/host/scripted_host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "platform/testing/case_names.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/core/window/frame_commands.h"
#include "pre/frame/ui/prep_app.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace kx::pre::ui {
namespace {

using kx::testing_support::operator<<;

constexpr int kSteps = kStepWindowCount - 1; // the confirmation window stays hidden

class WindowArrangement : public ::testing::Test
{
protected:
    void start()
    {
        app = std::make_unique<CPrepApp>(&host);
        ASSERT_TRUE(app->InitInstance({}, false));
        frame()->resize(1200, 800);
        frame()->show();
        settle();
    }
    // Closed as the user closes it (the settings are written), then started again.
    void restart()
    {
        frame()->close();
        settle();
        app.reset();
        start();
    }
    CPreMainWnd *frame() { return app->frame(); }
    QRect workspace() { return frame()->mdiArea()->viewport()->rect(); }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // More than half the workspace each way, inside it.
    void expectLarge(const QRect &r, const char *what, int i)
    {
        EXPECT_GT(r.width() * 2, workspace().width()) << what << " " << i;
        EXPECT_GT(r.height() * 2, workspace().height()) << what << " " << i;
        EXPECT_TRUE(workspace().contains(r)) << what << " " << i;
    }
    void expectDefaultRectangles(const char *what)
    {
        for (int i = 0; i < kSteps; ++i) {
            CSubWnd *w = frame()->GetStepWnd(i);
            EXPECT_FALSE(w->isMaximized()) << what;
            expectLarge(w->geometry(), what, i);
            // Each one a title bar further than the one before.
            if (i > 0) {
                EXPECT_GT(w->x(), frame()->GetStepWnd(i - 1)->x()) << what << " " << i;
            }
        }
        // The drawing window's client area is most of its window.
        const QSize client = frame()->GetStepWnd(0)->canvas()->size();
        EXPECT_GT(client.width() * 3, workspace().width()) << what;
        EXPECT_GT(client.height() * 3, workspace().height()) << what;
    }

    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    std::unique_ptr<CPrepApp> app;
};

struct ArrangeCase
{
    const char *name;
    int command;
    const char *keys;
};

class Arranged : public WindowArrangement, public ::testing::WithParamInterface<ArrangeCase>
{
};

TEST_P(Arranged, LargeWindowsNowAndAtTheNextStart)
{
    const ArrangeCase &c = GetParam();
    start();
    ASSERT_TRUE(frame()->GetStepWnd(0)->isMaximized());
    QAction *a = frame()->action(c.command);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(c.keys)));
    a->trigger();
    settle();
    if (c.command == cmd::Cascade) {
        for (int i = 0; i < kSteps; ++i)
            expectLarge(frame()->GetStepWnd(i)->geometry(), "cascaded", i);
    } else {
        long covered = 0;
        for (int i = 0; i < kSteps; ++i) {
            const QRect r = frame()->GetStepWnd(i)->geometry();
            EXPECT_TRUE(workspace().contains(r)) << i;
            covered += long(r.width()) * r.height();
        }
        EXPECT_EQ(covered, long(workspace().width()) * workspace().height());
    }
    EXPECT_FALSE(frame()->GetStepWnd(0)->isMaximized());

    restart();
    EXPECT_FALSE(PreProcessorSettings().MDIMaximized.value());
    expectDefaultRectangles("after the restart");
    // And once more: the start itself keeps them so.
    restart();
    expectDefaultRectangles("after a second restart");
}

const ArrangeCase kArrangements[] = {
    {"Cascade", cmd::Cascade, "Shift+F4"},
    {"TileOneAboveAnother", cmd::Tile, ""},
    {"TileSideBySide", cmd::TileSideBySide, "Shift+F5"},
};
INSTANTIATE_TEST_SUITE_P(WindowMenu, Arranged, ::testing::ValuesIn(kArrangements),
                         kx::testing_support::CaseName{});

TEST_F(WindowArrangement, TheMaximisedDrawingWindowRestoresToItsDefaultRectangle)
{
    start();
    CSubWnd *drawing = frame()->GetStepWnd(0);
    ASSERT_TRUE(drawing->isMaximized());
    drawing->showNormal();
    settle();
    expectLarge(drawing->geometry(), "restored", 0);
    EXPECT_EQ(drawing->pos(), QPoint(0, 0));
}

TEST_F(WindowArrangement, ArrangeIconsLinesTheMinimisedWindowsUpAlongTheBottom)
{
    start();
    frame()->runCommand(cmd::Cascade);
    frame()->GetStepWnd(1)->showMinimized();
    frame()->GetStepWnd(3)->showMinimized();
    settle();
    frame()->GetStepWnd(1)->move(200, 100);
    frame()->runCommand(cmd::ArrangeIcons);
    for (int i : {1, 3})
        EXPECT_EQ(frame()->GetStepWnd(i)->geometry().bottom(), workspace().bottom()) << i;
    EXPECT_FALSE(frame()->GetStepWnd(1)->geometry().intersects(frame()->GetStepWnd(3)->geometry()));
}

} // namespace
} // namespace kx::pre::ui
