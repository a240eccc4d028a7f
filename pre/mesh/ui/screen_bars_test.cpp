// The three screens pushed over the step windows (generation, confirmation, mesh view) in the real
// frame, offscreen, through the keys and the bar a user has: Esc in a zoom mode armed from the bar
// ends the mode and nothing else, the screen's own Esc comes back after it; a held bar button shows
// its prompt until it is released; with the focus on a bar button the scrolling keys move the
// screen's drawing and Enter presses the button; the pointer over the drawing shows where it is.
#include "library/ui/dlg_bar_ex.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/resource_menus.h"
#include "library/ui/testing/wait_until.h"
#include "library/ui/ui_text.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/testing/started_frame.h"
#include "pre/mesh/testing/model_builder.h"
#include "pre/mesh/ui/conf_wnd.h"
#include "pre/mesh/ui/install.h"
#include "pre/mesh/ui/msh_wnd.h"
#include "pre/mesh/ui/testing/generated_mesh.h"
#include "pre/page_layout/ui/install.h"
#include "pre/resources/pre_string_ids.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace kx::pre::ui {
namespace {

using kx::ui::testing::waitUntil;

enum class Screen { Generation, Confirmation, MeshView };

struct ScreenCase
{
    const char *name;
    Screen screen;
    int zoom = 0;                // the zoom command armed from the bar
    bool escapeGoesBack = false; // the screen's own table has Esc
};

// The bar's back button of each screen (ｷｬﾝｾﾙ, 戻る, 戻る).
int backButtonOf(Screen s)
{
    switch (s) {
    case Screen::Generation:
        return 3601;
    case Screen::Confirmation:
        return 5702;
    case Screen::MeshView:
        return 4409;
    }
    return 0;
}

const ScreenCase kScreens[] = {
    {"Generation", Screen::Generation},
    {"Confirmation", Screen::Confirmation},
    {"MeshView", Screen::MeshView},
};

const ScreenCase kZoomsOnScreens[] = {
    {"GenerationZoomIn", Screen::Generation, cmd::ZoomIn, true},
    {"GenerationZoomOut", Screen::Generation, cmd::ZoomOut, true},
    {"ConfirmationZoomIn", Screen::Confirmation, cmd::ZoomIn, false},
    {"ConfirmationZoomOut", Screen::Confirmation, cmd::ZoomOut, false},
    {"MeshViewZoomIn", Screen::MeshView, cmd::ZoomIn, true},
    {"MeshViewZoomOut", Screen::MeshView, cmd::ZoomOut, true},
};

class ScreenBars : public StartedFrame<::testing::TestWithParam<ScreenCase>>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(start({installMesh, installPageLayout}));
        model::ModelData grid;
        kx::mesh::testing::ModelBuilder(grid).grid(2, 2, 5.0f, 5.0f, 3);
        ASSERT_NO_FATAL_FAILURE(open(grid, "grid.pmxl"));
        // A decided mesh, which the mesh view shows.
        ASSERT_NO_FATAL_FAILURE(generateAndDecide(frame()));
    }
    // Pushes the screen of the case, the frame active so that its keys reach it.
    void push()
    {
        switch (GetParam().screen) {
        case Screen::Generation:
            ASSERT_NO_FATAL_FAILURE(showGeneratedMesh(frame()));
            break;
        case Screen::Confirmation:
            frame()->runCommand(cmd::Confirm);
            break;
        case Screen::MeshView:
            frame()->runCommand(cmd::ExportMesh);
            break;
        }
        settle();
        ASSERT_EQ(frame()->pushedCount(), 1);
        frame()->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return frame()->isActiveWindow(); }));
    }
    // Zooms the screen's drawing in about its middle, as a click in the zoom mode would.
    void zoomIn()
    {
        const QPoint middle = drawing()->rect().center();
        if (auto *w = dynamic_cast<CConfWnd *>(frame()->topScreen()))
            w->zoomInAt(middle);
        else
            dynamic_cast<CMeshScreen *>(frame()->topScreen())->zoomInAt(middle);
    }
    // The screen's view and drawing.
    ModelView &view()
    {
        if (auto *w = dynamic_cast<CConfWnd *>(frame()->topScreen()))
            return w->view();
        return dynamic_cast<CMeshScreen *>(frame()->topScreen())->view();
    }
    QWidget *drawing()
    {
        if (auto *w = dynamic_cast<CConfWnd *>(frame()->topScreen()))
            return w->canvas();
        return frame()->topScreen();
    }
    QAbstractButton *barButton(int id)
    {
        auto *bar = qobject_cast<kx::ui::CDlgBarEx *>(frame()->GetModalScreenBar());
        return bar ? qobject_cast<QAbstractButton *>(bar->control(id)) : nullptr;
    }
    // A key as the user types it: to the widget with the focus.
    void press(Qt::Key key)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : frame(), key);
        settle();
    }
    void mouse(QWidget *w, QEvent::Type type)
    {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    QString promptPane()
    {
        return frame()->findChild<kx::ui::CPDVStatusBar *>("promptStatusBar")->paneText(0);
    }
};

class ZoomEscape : public ScreenBars
{
};

// Esc in a zoom mode armed from the bar ends the mode and gives the prompt before it back; the
// screen stays and the next click on its drawing does not zoom. Then Esc is the screen's own key.
TEST_P(ZoomEscape, EndsTheZoomModeFirst)
{
    push();
    const Prompt before = frame()->currentPrompt();
    frame()->runCommand(GetParam().zoom); // as its bar button does
    settle();
    ASSERT_TRUE(frame()->zoomMode().active());
    ASSERT_NE(frame()->currentPrompt(), before);

    press(Qt::Key_Escape);
    EXPECT_FALSE(frame()->zoomMode().active());
    EXPECT_EQ(frame()->currentPrompt(), before);
    EXPECT_EQ(promptPane(), kx::ui::numberedText(before.number()).section('\n', 0, 0));
    ASSERT_EQ(frame()->pushedCount(), 1) << "Esc ended the zoom mode and nothing else";
    EXPECT_FALSE(frame()->action(GetParam().zoom)->isChecked());
    const float scale = view().transform().scale;
    mouse(drawing(), QEvent::MouseButtonPress);
    mouse(drawing(), QEvent::MouseButtonRelease);
    settle();
    EXPECT_EQ(view().transform().scale, scale) << "the click after Esc zoomed";

    if (GetParam().escapeGoesBack) {
        press(Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return frame()->pushedCount() == 0; }));
    }
}

// A press on a bar button in a zoom mode ends the mode and does nothing else: the back button
// leaves the screen up, the other zoom button arms nothing.
TEST_P(ZoomEscape, APressOnABarButtonOnlyEndsTheMode)
{
    push();
    const int otherZoom = GetParam().zoom == cmd::ZoomIn ? cmd::ZoomOut : cmd::ZoomIn;
    for (int id : {backButtonOf(GetParam().screen), otherZoom}) {
        SCOPED_TRACE(id);
        const Prompt before = frame()->currentPrompt();
        frame()->runCommand(GetParam().zoom);
        settle();
        ASSERT_TRUE(frame()->zoomMode().active());
        QAbstractButton *button = barButton(id);
        ASSERT_NE(button, nullptr);
        mouse(button, QEvent::MouseButtonPress);
        mouse(button, QEvent::MouseButtonRelease);
        settle();
        EXPECT_FALSE(frame()->zoomMode().active());
        EXPECT_FALSE(frame()->action(otherZoom)->isChecked()) << "the press armed the other zoom";
        EXPECT_EQ(frame()->currentPrompt(), before);
        ASSERT_EQ(frame()->pushedCount(), 1) << "the press left the screen";
    }
}

// Held, a bar button shows its command's prompt; released, the screen's prompt comes back.
TEST_P(ScreenBars, AHeldButtonShowsItsPromptUntilReleased)
{
    push();
    const QString idle =
        kx::ui::numberedText(frame()->currentPrompt().number()).section('\n', 0, 0);
    QAbstractButton *copy = barButton(cmd::Copy);
    ASSERT_NE(copy, nullptr);
    mouse(copy, QEvent::MouseButtonPress);
    EXPECT_EQ(promptPane(), kx::ui::numberedText(cmd::Copy).section('\n', 0, 0));
    mouse(copy, QEvent::MouseButtonRelease);
    settle();
    EXPECT_EQ(promptPane(), idle);
}

class HeldBack : public ScreenBars
{
};

// Held, the back button of the confirmation window and of the mesh view shows its prompt, as the
// other bar buttons do.
TEST_P(HeldBack, ShowsItsPrompt)
{
    push();
    QAbstractButton *back = barButton(backButtonOf(GetParam().screen));
    ASSERT_NE(back, nullptr);
    mouse(back, QEvent::MouseButtonPress);
    EXPECT_EQ(promptPane(), QString::fromUtf8("戻る(&B)"));
    mouse(back, QEvent::MouseButtonRelease);
    settle();
}

// Over the screen's drawing the pointer's world coordinates show in the two coordinate panes,
// whatever another window left there.
TEST_P(ScreenBars, ThePointerShowsItsWorldCoordinates)
{
    push();
    frame()->showCoordinates("left by another window", "left by another window");
    const QPoint at = drawing()->rect().center() + QPoint(17, -9);
    QMouseEvent e(QEvent::MouseMove, QPointF(at), drawing()->mapToGlobal(QPointF(at)), Qt::NoButton,
                  Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(drawing(), &e);
    const model::ViewTransform &v = view().transform();
    auto *panes = frame()->findChild<kx::ui::CPDVStatusBar *>("promptStatusBar");
    EXPECT_EQ(panes->paneText(1).toStdString(),
              ModelView::coordinateText(model::DeviceToWorldX(v, at.x())));
    EXPECT_EQ(panes->paneText(2).toStdString(),
              ModelView::coordinateText(model::DeviceToWorldY(v, at.y())));
}

// With the focus on a bar button (where a click leaves it), the page and end keys scroll the
// screen's drawing and Enter presses the button.
TEST_P(ScreenBars, WithTheFocusOnTheBarTheKeysScrollAndEnterPresses)
{
    push();
    // Zoomed in about the middle: there is room to scroll every way.
    for (int i = 0; i < 3; ++i)
        zoomIn();
    QAbstractButton *copy = barButton(cmd::Copy);
    ASSERT_NE(copy, nullptr);
    copy->setFocus();
    settle();
    ASSERT_EQ(QApplication::focusWidget(), copy);
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_End, Qt::Key_Home}) {
        const model::ViewTransform was = view().transform();
        press(key);
        const model::ViewTransform now = view().transform();
        EXPECT_TRUE(now.originX != was.originX || now.originY != was.originY)
            << QKeySequence(key).toString().toStdString() << " did not move the drawing";
        EXPECT_EQ(QApplication::focusWidget(), copy);
    }
    QGuiApplication::clipboard()->clear();
    press(Qt::Key_Return);
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull()) << "Enter did not copy";
}

const auto kCaseName = [](const auto &info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(, ScreenBars, ::testing::ValuesIn(kScreens), kCaseName);
INSTANTIATE_TEST_SUITE_P(, ZoomEscape, ::testing::ValuesIn(kZoomsOnScreens), kCaseName);
INSTANTIATE_TEST_SUITE_P(, HeldBack, ::testing::Values(kScreens[1], kScreens[2]), kCaseName);

} // namespace
} // namespace kx::pre::ui
