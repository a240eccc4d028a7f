// The step windows' menus in the real pre-processor frame with every step window of the program,
// under the offscreen platform: as each window becomes the active one, the menu bar holds the
// frame's popups and that window's own, the frame's popups hold another window's items only
// while it is active, and the other windows' commands rest.
#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "platform/testing/case_names.h"
#include "pre/core/ui/pre_main_wnd.h"
#include "pre/core/ui/prep_app.h"
#include "pre/core/window/frame_commands.h"
#include "pre/geometry_editor/ui/draw_wnd.h"
#include "pre/load_editors/ui/register.h"
#include "pre/mesh/ui/mesh_windows.h"
#include "pre/model_editors/ui/fuk_wnd.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace kx::pre::ui {
namespace {

using kx::testing_support::operator<<;

// Each step window's menus hold its own commands only: its popup (and tool bar) shows while it is
// the active window and no other's does; the frame's popups hold the drawing window's items only
// while it is active, and another window's commands rest.
struct WindowMenuCase
{
    const char *name;
    int step;
    const char *ownMenu;  // nullptr: none
    const char *toolBar;  // nullptr: none
    bool joinsFrameMenus; // its items join the frame's popups
};

const WindowMenuCase kWindowMenus[] = {
    {"Drawing", 0, "drawMenu", nullptr, true},
    {"Regions", 1, "regionMenu", "regionToolBar", false},
    {"Restraints", 2, "prscMenu", nullptr, false},
    {"Loads", 3, "loadMenu", nullptr, false},
    {"Divisions", 4, "divisionMenu", nullptr, false},
    {"Confirmation", 5, nullptr, nullptr, false},
};

class PreWindowMenus : public ::testing::TestWithParam<WindowMenuCase>
{
protected:
    // The program's step windows, as its start-up registers them.
    void start()
    {
        CDrawWnd::Register();
        registerConditionWindows();
        CFukWnd::Register();
        registerMeshWindows();
        app = std::make_unique<CPrepApp>(&host);
        ASSERT_TRUE(app->InitInstance({}, false));
        frame()->resize(1000, 700);
        frame()->show();
        settle();
    }
    void TearDown() override
    {
        app.reset();
        for (int i = 0; i < kStepWindowCount; ++i)
            setStepWindowFactory(i, {});
    }
    CPreMainWnd *frame() { return app->frame(); }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // The object names of the popups the bar holds, and the items of the frame's popups.
    std::set<std::string> barPopups()
    {
        std::set<std::string> names;
        for (QAction *a : frame()->menuBar()->actions())
            if (a->menu() && a->isVisible())
                names.insert(a->menu()->objectName().toStdString());
        return names;
    }
    std::set<QAction *> frameMenuItems()
    {
        std::set<QAction *> items;
        for (const char *name : kFrameMenus)
            for (QAction *a : frame()->menuBar()->findChild<QMenu *>(name)->actions())
                if (!a->isSeparator())
                    items.insert(a);
        return items;
    }
    static constexpr const char *kFrameMenus[] = {"fileMenu",   "editMenu",     "createMenu",
                                                  "zoomMenu",   "settingsMenu", "analysisMenu",
                                                  "windowMenu", "helpMenu"};

    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    std::unique_ptr<CPrepApp> app;
};

TEST_P(PreWindowMenus, HoldTheActiveWindowsOwnCommandsOnly)
{
    const WindowMenuCase &c = GetParam();
    start();
    // The frame's own items: what its popups hold in the window that adds none.
    frame()->ActivateStepWnd(5);
    const std::set<QAction *> frameOnly = frameMenuItems();
    frame()->ActivateStepWnd(c.step);
    settle();
    frame()->updateCommands();

    std::set<std::string> expected(std::begin(kFrameMenus), std::end(kFrameMenus));
    if (c.ownMenu)
        expected.insert(c.ownMenu);
    EXPECT_EQ(barPopups(), expected);
    const std::set<QAction *> items = frameMenuItems();
    EXPECT_TRUE(std::includes(items.begin(), items.end(), frameOnly.begin(), frameOnly.end()));
    EXPECT_EQ(items.size() > frameOnly.size(), c.joinsFrameMenus);
    // The other windows' popups leave the bar, and their commands rest.
    for (const WindowMenuCase &other : kWindowMenus) {
        if (!other.ownMenu || other.step == c.step)
            continue;
        auto *menu = frame()->menuBar()->findChild<QMenu *>(other.ownMenu);
        ASSERT_NE(menu, nullptr) << other.ownMenu;
        for (QAction *a : menu->actions()) {
            if (!a->isSeparator() && a->objectName() != QString("cmd%1").arg(cmd::ImportDrawing)) {
                EXPECT_FALSE(a->isEnabled() || a->isVisible())
                    << other.ownMenu << ": " << a->text().toStdString();
            }
        }
    }
    for (const WindowMenuCase &other : kWindowMenus) {
        if (other.toolBar) {
            EXPECT_EQ(frame()->findChild<QToolBar *>(other.toolBar)->isVisible(),
                      other.step == c.step)
                << other.toolBar;
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Windows, PreWindowMenus, ::testing::ValuesIn(kWindowMenus),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre::ui
