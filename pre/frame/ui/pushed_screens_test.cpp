// The screens pushed over the step windows in the real frame with every step window of the program
// (offscreen): the confirmation window gives the frame back as it was before it was pushed, for
// every step window, maximised or not; a zoom mode armed on a screen ends with it; and a model
// dropped on the frame while a screen is pushed opens once the screen is gone.
#include "library/host/scripted_host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "library/ui/testing/wait_until.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/window/frame_commands.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"
#include "pre/frame/ui/testing/step_window_areas.h"
#include "pre/geometry_editor/ui/draw_wnd.h"
#include "pre/mesh/example_geometry.h"
#include "pre/mesh/ui/conf_wnd.h"
#include "pre/model_editors/ui/fuk_wnd.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>

namespace kx::pre::ui {
namespace {

using kx::testing_support::operator<<;
using kx::ui::testing::waitUntil;

// What the user sees of the frame around the step windows.
struct FrameLook
{
    std::string title;
    bool childIcon = false;    // the maximised child's icon at the menu bar's left
    bool childButtons = false; // and its buttons at its right
    std::set<std::string> popups, toolBars, docks;
    int prompt = 0;
    bool maximised = false;
    const QMdiSubWindow *active = nullptr;

    bool operator==(const FrameLook &) const = default;
};

std::ostream &operator<<(std::ostream &os, const std::set<std::string> &names)
{
    for (const std::string &n : names)
        os << n << ' ';
    return os;
}

std::ostream &operator<<(std::ostream &os, const FrameLook &f)
{
    return os << "title \"" << f.title << "\", icon " << f.childIcon << ", buttons "
              << f.childButtons << ", popups { " << f.popups << "}, tool bars { " << f.toolBars
              << "}, docks { " << f.docks << "}, prompt " << f.prompt << ", maximised "
              << f.maximised;
}

class PushedScreens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PreProcessorSettings().TmpDir.setValue(tmp.path().string());
        PreProcessorSettings().MDIMaximized.setValue(false);
        app = std::make_unique<CPrepApp>(stepWindowAreas(), &host);
        ASSERT_TRUE(app->InitInstance({}, false));
        frame()->resize(1000, 760);
        frame()->show();
        settle();
    }
    void TearDown() override { app.reset(); }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    CPreMainWnd *frame() { return app->frame(); }
    // The excavation's layers saved with the view `scale` (about the origin).
    std::string writeModel(const char *name, float scale)
    {
        const std::string path = tmp.file(name);
        model::ModelData m;
        kx::mesh::buildExcavationGeometry(m);
        m.Doc.path = path;
        model::file::WriteOptions o;
        o.view = model::file::windowlessView(m);
        o.view.scale = scale;
        o.create = true;
        EXPECT_TRUE(model::file::writeModelFile(m, path, o).ok);
        return path;
    }
    FrameLook look()
    {
        frame()->updateCommands();
        FrameLook f;
        QMenuBar *bar = frame()->menuBar();
        f.title = frame()->windowTitle().toStdString();
        const auto shown = [](QWidget *w) { return w && w->isVisible(); };
        f.childIcon = shown(bar->cornerWidget(Qt::TopLeftCorner));
        f.childButtons = shown(bar->cornerWidget(Qt::TopRightCorner));
        for (QAction *a : bar->actions())
            if (a->menu() && a->isVisible())
                f.popups.insert(a->menu()->objectName().toStdString());
        for (QToolBar *t : frame()->findChildren<QToolBar *>())
            if (t->isVisible())
                f.toolBars.insert(t->objectName().toStdString());
        for (QDockWidget *d : frame()->findChildren<QDockWidget *>())
            if (d->isVisible())
                f.docks.insert(d->objectName().toStdString());
        f.prompt = frame()->currentPrompt().number();
        f.active = frame()->mdiArea()->activeSubWindow();
        f.maximised = f.active && f.active->isMaximized();
        return f;
    }
    CConfWnd *confirm()
    {
        frame()->runCommand(cmd::Confirm);
        settle();
        return dynamic_cast<CConfWnd *>(frame()->topScreen());
    }

    testing_support::TempDir tmp;
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    std::unique_ptr<CPrepApp> app;
};

// Leaving the confirmation window by its back button or by the frame's close box gives the frame
// back as the user left it: the title naming the maximised window, that window's icon and buttons
// in the menu bar, its menus, tool bars and palette, and the prompt it shows when activated.
struct LeaveCase
{
    std::string name;
    int step;
    bool maximised;
    bool byFramesClose;
};

std::vector<LeaveCase> leaveCases()
{
    const char *steps[] = {"Drawing", "Regions", "Restraints", "Loads", "Divisions"};
    std::vector<LeaveCase> cases;
    for (int step = 0; step < 5; ++step)
        for (bool maximised : {true, false})
            for (bool byFramesClose : {false, true})
                cases.push_back({std::string(steps[step]) + (maximised ? "Maximised" : "Tiled") +
                                     (byFramesClose ? "FramesClose" : "BackButton"),
                                 step, maximised, byFramesClose});
    return cases;
}

class LeavingConfirmation : public PushedScreens, public ::testing::WithParamInterface<LeaveCase>
{
};

TEST_P(LeavingConfirmation, GivesTheFrameBackAsItWasBeforeThePush)
{
    const LeaveCase &c = GetParam();
    ASSERT_TRUE(frame()->OpenModel(writeModel("layers.pmxl", 20.0f)));
    settle();
    const int stepCommands[] = {cmd::StepDraw, cmd::StepRegions, cmd::StepRestraints,
                                cmd::StepLoads, cmd::StepDivisions};
    frame()->runCommand(stepCommands[c.step]);
    settle();
    CSubWnd *w = frame()->GetStepWnd(c.step);
    ASSERT_EQ(frame()->mdiArea()->activeSubWindow(), w);
    if (c.maximised)
        w->showMaximized();
    settle();
    const FrameLook before = look();
    ASSERT_EQ(before.maximised, c.maximised);
    ASSERT_EQ(before.childButtons, c.maximised);

    CConfWnd *conf = confirm();
    ASSERT_NE(conf, nullptr);
    if (c.byFramesClose)
        frame()->close();
    else
        conf->button(5702)->click();
    ASSERT_TRUE(waitUntil([&] { return frame()->pushedCount() == 0; }));
    settle();
    EXPECT_TRUE(frame()->isVisible());
    EXPECT_EQ(look(), before);
    // A click in the window keeps it so.
    frame()->ActivateStepWnd(c.step);
    settle();
    EXPECT_EQ(look(), before);
}
INSTANTIATE_TEST_SUITE_P(Windows, LeavingConfirmation, ::testing::ValuesIn(leaveCases()),
                         kx::testing_support::CaseName{});

// A zoom mode armed on the confirmation window ends when the screen goes, whichever way it is
// left: the zoom buttons are up and a click in the step window does not zoom it.
struct ZoomLeaveCase
{
    const char *name;
    std::function<void(CConfWnd *, QMainWindow *)> leave;
};

class ZoomUnderConfirmation : public PushedScreens,
                              public ::testing::WithParamInterface<ZoomLeaveCase>
{
};

TEST_P(ZoomUnderConfirmation, EndsWhenTheScreenIsPopped)
{
    ASSERT_TRUE(frame()->OpenModel(writeModel("layers.pmxl", 20.0f)));
    settle();
    frame()->runCommand(cmd::StepRegions);
    settle();
    const int prompt = frame()->currentPrompt().number();
    CConfWnd *conf = confirm();
    ASSERT_NE(conf, nullptr);
    frame()->runCommand(cmd::ZoomIn);
    ASSERT_TRUE(frame()->zoomMode().active());
    GetParam().leave(conf, frame());
    ASSERT_TRUE(waitUntil([&] { return frame()->pushedCount() == 0; }));
    settle();
    EXPECT_FALSE(frame()->zoomMode().active());
    frame()->updateCommands();
    EXPECT_FALSE(frame()->action(cmd::ZoomIn)->isChecked());
    EXPECT_EQ(frame()->currentPrompt().number(), prompt);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

const ZoomLeaveCase kZoomLeaves[] = {
    {"BackButton", [](CConfWnd *w, QMainWindow *) { w->button(5702)->click(); }},
    {"FramesClose", [](CConfWnd *, QMainWindow *f) { f->close(); }},
};
INSTANTIATE_TEST_SUITE_P(Ways, ZoomUnderConfirmation, ::testing::ValuesIn(kZoomLeaves),
                         kx::testing_support::CaseName{});

// A model dropped on an unnamed model under the confirmation window: the screen goes first, then
// the model opens as it would without it, its stored view in every step window.
TEST_F(PushedScreens, AModelDroppedUnderTheConfirmationWindowOpensOnceItIsGone)
{
    ASSERT_TRUE(frame()->OpenModel(writeModel("first.pmxl", 20.0f)));
    settle();
    // The first model unnamed: a new one with the model's content would ask to be saved.
    frame()->runCommand(cmd::New);
    settle();
    const std::string dropped = writeModel("dropped.pmxl", 33.0f);
    ASSERT_NE(confirm(), nullptr);

    frame()->dropFiles({dropped});
    settle();
    EXPECT_EQ(frame()->pushedCount(), 0);
    EXPECT_TRUE(frame()->menuBar()->isVisible());
    EXPECT_EQ(app->store().doc().path, dropped);
    for (int i = 0; i < kStepWindowCount; ++i)
        EXPECT_FLOAT_EQ(frame()->GetStepWnd(i)->GetScale(), 33.0f) << i;
}

} // namespace
} // namespace kx::pre::ui
