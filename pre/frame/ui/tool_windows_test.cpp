// The frame's floating tool windows and its tool bar's prompts under the offscreen platform: the
// drawing palette, and a bar put back floating from the settings, go onto the screen after the
// frame and as its tool windows, so that a window manager keeps them above the frame (and above
// no other program); a tool-bar button that a closing menu uncovers under the resting pointer
// leaves the prompt the chosen command has set.
#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/ui_text.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"
#include "pre/frame/ui/testing/step_window_areas.h"
#include "pre/geometry_editor/draw_commands.h"
#include "pre/geometry_editor/ui/draw_wnd.h"
#include "pre/resources/pre_string_ids.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QEnterEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kx::pre::ui {
namespace {

// Notes, when a tool window first goes onto the screen, whether its owner was there already.
class OnScreenWatch : public QObject
{
public:
    OnScreenWatch(QWidget &tool, const QWidget &owner) : m_owner(owner)
    {
        tool.installEventFilter(this);
    }
    std::optional<bool> ownerFirst;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Show && !ownerFirst)
            ownerFirst = m_owner.windowHandle() && m_owner.windowHandle()->isVisible();
        return false;
    }

private:
    const QWidget &m_owner;
};

class ToolWindows : public ::testing::Test
{
protected:
    // The program built; its frame not yet shown.
    void build()
    {
        app = std::make_unique<CPrepApp>(stepWindowAreas(), &host);
        ASSERT_TRUE(app->InitInstance({}, false));
        frame()->resize(1000, 700);
    }
    void show()
    {
        frame()->show();
        settle();
    }
    CPreMainWnd *frame() { return app->frame(); }
    QDockWidget *palette() { return dynamic_cast<CDrawWnd &>(*frame()->GetStepWnd(0)).palette(); }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // On the screen as the frame's tool window.
    void expectAboveFrame(QWidget *tool)
    {
        ASSERT_TRUE(tool->isVisible());
        EXPECT_TRUE(tool->isWindow());
        EXPECT_EQ(tool->windowType(), Qt::Tool);
        ASSERT_NE(tool->windowHandle(), nullptr);
        EXPECT_EQ(tool->windowHandle()->transientParent(), frame()->windowHandle());
    }

    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    std::unique_ptr<CPrepApp> app;
};

TEST_F(ToolWindows, PaletteGoesOnTheScreenAfterTheFrameAtTheFirstStartAndWhenShownAgain)
{
    build();
    OnScreenWatch watch(*palette(), *frame());
    show();
    EXPECT_EQ(watch.ownerFirst, true);
    expectAboveFrame(palette());

    frame()->runCommand(draw::cmd::TogglePalette);
    settle();
    EXPECT_FALSE(palette()->isVisible());
    frame()->runCommand(draw::cmd::TogglePalette);
    settle();
    expectAboveFrame(palette());
}

// A bar the user left floating (the main tool bar as a floating bar, the palette floating) is put
// back floating at the next start, after the frame.
TEST_F(ToolWindows, BarsPutBackFloatingFromTheSettingsGoOnTheScreenAfterTheFrame)
{
    build();
    show();
    QToolBar *bar = frame()->mainToolBar();
    bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    bar->show();
    ASSERT_TRUE(palette()->isFloating());
    frame()->SaveSettings();
    app.reset();

    build();
    bar = frame()->mainToolBar();
    ASSERT_TRUE(bar->isWindow());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(palette()->isVisible());
    OnScreenWatch barWatch(*bar, *frame());
    OnScreenWatch paletteWatch(*palette(), *frame());
    show();
    EXPECT_EQ(barWatch.ownerFirst, true);
    EXPECT_EQ(paletteWatch.ownerFirst, true);
    expectAboveFrame(bar);
    expectAboveFrame(palette());
}

// 作成 → 作図 chosen from the division window with the pointer over the tool bar's 解析域 button,
// as where the menu's first item lies over the bar: when the menu has gone, a window manager tells
// the button the pointer entered it. The prompt the drawing window has set stays; a move of the
// pointer on the button shows the button's prompt.
TEST_F(ToolWindows, MenuClosingOverAToolBarButtonLeavesThePromptOfTheActivatedWindow)
{
    build();
    show();
    QWidget *regions = frame()->mainToolBar()->widgetForAction(frame()->action(4103));
    ASSERT_NE(regions, nullptr);
    const QPoint onButton = regions->mapToGlobal(regions->rect().center());
    frame()->ActivateStepWnd(4);
    settle();
    QCursor::setPos(onButton);
    settle();

    auto *create = frame()->menuBar()->findChild<QMenu *>("createMenu");
    ASSERT_NE(create, nullptr);
    frame()->menuBar()->setActiveAction(create->menuAction());
    settle();
    ASSERT_TRUE(create->isVisible());
    const QPoint item = create->actionGeometry(frame()->action(4104)).center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(t, item, create->mapToGlobal(item), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
        QApplication::sendEvent(create, &click);
    }
    settle();
    ASSERT_FALSE(create->isVisible());
    ASSERT_EQ(frame()->mdiArea()->activeSubWindow(), frame()->GetStepWnd(0));
    const QString ready = kx::ui::text(prestr::Ready);
    EXPECT_EQ(frame()->promptBar()->paneText(0), ready);

    QEnterEvent entered(regions->mapFromGlobal(onButton), regions->mapFromGlobal(onButton),
                        onButton);
    QApplication::sendEvent(regions, &entered);
    settle();
    EXPECT_EQ(frame()->promptBar()->paneText(0), ready);

    QCursor::setPos(onButton + QPoint(1, 1));
    settle();
    EXPECT_EQ(frame()->promptBar()->paneText(0).toStdString(),
              regions->statusTip().section('\n', 0, 0).toStdString());
    EXPECT_FALSE(regions->statusTip().isEmpty());
}

} // namespace
} // namespace kx::pre::ui
