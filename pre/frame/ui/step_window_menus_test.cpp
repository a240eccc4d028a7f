// The step windows' menus in the real pre-processor frame with every step window of the program,
// under the offscreen platform: as each window becomes the active one, the menu bar holds the
// frame's popups and that window's own, the frame's popups hold another window's items only
// while it is active, and the other windows' commands rest; and each window's command rows as
// the one installer puts them there.
#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "library/ui/bmp_button.h"
#include "library/ui/ui_text.h"
#include "platform/testing/case_names.h"
#include "pre/core/window/frame_commands.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"
#include "pre/frame/ui/testing/step_window_areas.h"
#include "pre/geometry_editor/draw_commands.h"
#include "pre/geometry_editor/ui/draw_wnd.h"
#include "pre/load_editors/load_window_rules.h"
#include "pre/load_editors/restraint_rules.h"
#include "pre/load_editors/testing/two_blocks.h"
#include "pre/mesh/confirm_commands.h"
#include "pre/mesh/division_commands.h"
#include "pre/model_editors/region_window_rules.h"
#include "pre/model_editors/ui/fuk_wnd.h"
#include "pre/resources/pre_string_ids.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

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

// The program's frame with every step window, in memory settings and a scripted host.
class StepWindowsProgram
{
protected:
    // The program's step windows, as its start-up registers them.
    void start()
    {
        app = std::make_unique<CPrepApp>(stepWindowAreas(), &host);
        ASSERT_TRUE(app->InitInstance({}, false));
        frame()->resize(1000, 700);
        frame()->show();
        settle();
    }
    ~StepWindowsProgram() { app.reset(); }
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

class PreWindowMenus : public StepWindowsProgram, public ::testing::TestWithParam<WindowMenuCase>
{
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

// Each step window's command rows as the one installer puts them into the window's popup (the
// confirmation window: its bar): their ids and separators in order, their texts and their enable
// states, in the two blocks' model (with a beam above them) with nothing chosen, or with every
// segment chosen by a band over the whole drawing.
struct Row
{
    int id; // 0: a separator
    prestr::Id text = {};
    bool enabled = false;
};

const Row kSeparator{0, {}, false};

struct CommandRowsCase
{
    const char *name;
    int step;
    const char *menu; // the window's own popup; nullptr: the buttons of its bar
    bool chooseAll;   // a band over the whole drawing
    std::vector<Row> rows;
};

class StepCommandRows : public StepWindowsProgram, public ::testing::TestWithParam<CommandRowsCase>
{
};

TEST_P(StepCommandRows, ShowTheirIdsTextsAndRules)
{
    const CommandRowsCase &c = GetParam();
    start();
    {
        model::EditScope edit(frame()->store());
        edit.data() = conditions::testing_models::TwoBlocks().d;
    }
    // The confirmation window is met pushed over the others by its command.
    if (c.menu)
        frame()->ActivateStepWnd(c.step);
    else
        frame()->runCommand(cmd::Confirm);
    settle();
    CSubWnd *w = frame()->GetStepWnd(c.step);
    w->fitModel();
    settle();
    if (c.chooseAll)
        w->PickInRect(0, {0, 0, w->canvas()->width(), w->canvas()->height()});
    frame()->updateCommands();

    // The items as the user meets them: the popup's, or the buttons of the window's own bar.
    struct Item
    {
        int id; // 0: a separator
        QString text;
        bool enabled;
    };
    std::vector<Item> items;
    if (c.menu) {
        auto *menu = frame()->menuBar()->findChild<QMenu *>(c.menu);
        ASSERT_NE(menu, nullptr);
        for (QAction *a : menu->actions()) {
            const int id = a->isSeparator() ? 0 : a->objectName().mid(3).toInt();
            EXPECT_TRUE(id == 0 || a == frame()->action(id)) << a->objectName().toStdString();
            items.push_back({id, a->text(), a->isEnabled()});
        }
    } else {
        QToolBar *bar = frame()->GetModalScreenBar();
        ASSERT_NE(bar, nullptr);
        // The window's own buttons, captioned; the frame's show their pictures.
        for (kx::ui::CBmpButton *b : bar->findChildren<kx::ui::CBmpButton *>())
            if (!b->hasBitmap())
                items.push_back({b->objectName().mid(3).toInt(), b->text(), b->isEnabled()});
    }
    ASSERT_EQ(items.size(), c.rows.size());
    for (std::size_t n = 0; n < c.rows.size(); ++n) {
        const Row &r = c.rows[n];
        EXPECT_EQ(items[n].id, r.id) << "item " << n;
        if (r.id == 0)
            continue;
        EXPECT_EQ(items[n].text, kx::ui::text(r.text)) << r.id;
        EXPECT_EQ(items[n].enabled, r.enabled) << r.id;
        EXPECT_NE(frame()->action(r.id), nullptr) << r.id << " is a command of the frame";
    }
}

const CommandRowsCase kCommandRows[] = {
    {"Drawing",
     0,
     "drawMenu",
     false,
     {{draw::cmd::EndPoint, prestr::EndPointItem, true},
      {draw::cmd::Segment, prestr::SegmentItem, true},
      {draw::cmd::Box, prestr::BoxItem, true},
      {draw::cmd::Arc, prestr::ArcItem, true},
      {draw::cmd::Circle, prestr::CircleItem, true},
      {draw::cmd::Ellipse, prestr::EllipseItem, true},
      {draw::cmd::CrossingLine, prestr::CrossingLineItem, true},
      {draw::cmd::CrossingLineInRange, prestr::CrossingLineInRangeItem, false},
      {draw::cmd::CrossingBox, prestr::CrossingBoxItem, false},
      {draw::cmd::CrossingArc, prestr::CrossingArcItem, false},
      {draw::cmd::CrossingCircle, prestr::CrossingCircleItem, false},
      {draw::cmd::DivideOrWire, prestr::DivideOrWireItem, false},
      {draw::cmd::ModifyEndPoint, prestr::ModifyEndPointItem, true},
      {draw::cmd::Extend, prestr::ExtendItem, false},
      {draw::cmd::MoveOntoGuideLine, prestr::MoveOntoGuideLineItem, false},
      {draw::cmd::RangeSelect, prestr::RangeSelectItem, true},
      {draw::cmd::ShowValues, prestr::ShowValuesItem, true},
      {draw::cmd::DxfImport, prestr::DxfImportItem, true}}},
    {"Regions",
     1,
     "regionMenu",
     false,
     {{fukcmd::Select, prestr::RegionSelectMenu, true},
      {fukcmd::MethodBand, prestr::RegionByDragMenu, true},
      {fukcmd::ClickInside, prestr::RegionByClickMenu, true},
      {fukcmd::RecognizeAll, prestr::RecognizeAllRegionsMenu, true},
      kSeparator,
      {fukcmd::AssignMaterial, prestr::AssignRegionMaterialMenu, false},
      {fukcmd::DeleteRegions, prestr::DeleteRegionsMenu, false},
      kSeparator,
      {fukcmd::Wire, prestr::AssignWireMenu, false},
      {fukcmd::Beam, prestr::AssignBeamMenu, false},
      {fukcmd::CancelMembers, prestr::CancelMembersMenu, false},
      kSeparator,
      {fukcmd::StepBack, prestr::RegionStepBackMenu, true},
      {fukcmd::Abort, prestr::AbortItem, true}}},
    {"RestraintsWithNothingChosen",
     2,
     "prscMenu",
     false,
     {{prsc::SurfaceX, prestr::SurfaceRestraintXItem, false},
      {prsc::SurfaceY, prestr::SurfaceRestraintYItem, false},
      {prsc::SurfaceXY, prestr::SurfaceRestraintXYItem, false},
      kSeparator,
      {prsc::PointX, prestr::PointRestraintXItem, false},
      {prsc::PointY, prestr::PointRestraintYItem, false},
      {prsc::PointXY, prestr::PointRestraintXYItem, false},
      kSeparator,
      {prsc::Pin, prestr::PinItem, false},
      {prsc::Release, prestr::ReleaseRestraintItem, false},
      {prsc::Auto, prestr::AutoRestraintItem, true}}},
    {"RestraintsWithEverySegmentChosen",
     2,
     "prscMenu",
     true,
     {{prsc::SurfaceX, prestr::SurfaceRestraintXItem, true},
      {prsc::SurfaceY, prestr::SurfaceRestraintYItem, true},
      {prsc::SurfaceXY, prestr::SurfaceRestraintXYItem, true},
      kSeparator,
      {prsc::PointX, prestr::PointRestraintXItem, false},
      {prsc::PointY, prestr::PointRestraintYItem, false},
      {prsc::PointXY, prestr::PointRestraintXYItem, false},
      kSeparator,
      {prsc::Pin, prestr::PinItem, true},
      {prsc::Release, prestr::ReleaseRestraintItem, false},
      {prsc::Auto, prestr::AutoRestraintItem, true}}},
    {"Loads",
     3,
     "loadMenu",
     false,
     {{loadwnd::PointLoad, prestr::PointLoadItem, false},
      {loadwnd::LinearLoad, prestr::LinearLoadItem, false},
      {loadwnd::ArbitraryLoad, prestr::ArbitraryLoadItem, true},
      kSeparator,
      {loadwnd::Unload, prestr::UnloadItem, false},
      {loadwnd::DeletePointLoad, prestr::DeleteLoadItem, true},
      {loadwnd::DeleteSegmentLoad, prestr::DeleteLoadItem, true}}},
    {"Divisions",
     4,
     "divisionMenu",
     false,
     {{mesh::divcmd::SetCount, prestr::SetDivisionCountItem, false},
      {mesh::divcmd::OverallLevel, prestr::OverallLevelItem, true}}},
    // The bar of a model without a mesh.
    {"Confirmation",
     5,
     nullptr,
     false,
     {{mesh::confirmcmd::Mesh, prestr::ConfirmMeshButton, false},
      {mesh::confirmcmd::Conditions, prestr::ConfirmConditionsButton, true},
      {mesh::confirmcmd::Check, prestr::ConfirmCheckButton, true},
      {mesh::confirmcmd::Shrink, prestr::ConfirmShrinkButton, false},
      {mesh::confirmcmd::Back, prestr::BackButton, true}}},
};
INSTANTIATE_TEST_SUITE_P(Windows, StepCommandRows, ::testing::ValuesIn(kCommandRows),
                         kx::testing_support::CaseName{});

// Each window's rule table against what the window installs: every rule row is one command of
// the frame, and every item of the window's popup (the confirmation window: its bar) has exactly
// one rule row. A row missing from a table is a fault the lookup reports, never a guessed state.
template <class Rule> std::vector<int> idsOf(std::span<const CommandRule<Rule>> rows)
{
    std::vector<int> ids;
    for (const CommandRule<Rule> &r : rows)
        ids.push_back(r.id);
    return ids;
}

struct RuleTableCase
{
    const char *name;
    int step;
    const char *menu; // nullptr: the confirmation window's bar
    std::vector<int> (*ids)();
    std::set<int> withoutRule; // popup items that are always enabled, by having no rule
};

class StepRuleTables : public StepWindowsProgram, public ::testing::TestWithParam<RuleTableCase>
{
};

TEST_P(StepRuleTables, CoverExactlyTheInstalledCommands)
{
    const RuleTableCase &c = GetParam();
    start();
    if (c.menu)
        frame()->ActivateStepWnd(c.step);
    else
        frame()->runCommand(cmd::Confirm);
    settle();
    const std::vector<int> table = c.ids();
    const std::set<int> rows(table.begin(), table.end());
    EXPECT_EQ(rows.size(), table.size()) << "a command with two rule rows";
    for (int id : table)
        EXPECT_NE(frame()->action(id), nullptr) << id << " has a rule row but no command";
    std::set<int> installed;
    if (c.menu) {
        auto *menu = frame()->menuBar()->findChild<QMenu *>(c.menu);
        ASSERT_NE(menu, nullptr);
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                installed.insert(a->objectName().mid(3).toInt());
    } else {
        QToolBar *bar = frame()->GetModalScreenBar();
        ASSERT_NE(bar, nullptr);
        for (kx::ui::CBmpButton *b : bar->findChildren<kx::ui::CBmpButton *>())
            if (!b->hasBitmap())
                installed.insert(b->objectName().mid(3).toInt());
    }
    for (int id : installed)
        EXPECT_EQ(rows.count(id) + c.withoutRule.count(id), 1u) << id;
}

const RuleTableCase kRuleTables[] = {
    {"Regions", 1, "regionMenu", [] { return idsOf(regionwnd::regionCommands()); }, {}},
    {"Restraints", 2, "prscMenu", [] { return idsOf(conditions::restraintCommands()); }, {}},
    {"Loads", 3, "loadMenu", [] { return idsOf(loadwnd::loadCommands()); }, {}},
    {"Divisions", 4, "divisionMenu", [] { return idsOf(mesh::divisionCommands()); }, {}},
    {"Confirmation", 5, nullptr, [] { return idsOf(mesh::confirmCommands()); }, {}},
};
INSTANTIATE_TEST_SUITE_P(Windows, StepRuleTables, ::testing::ValuesIn(kRuleTables),
                         kx::testing_support::CaseName{});

// Each lookup reports a command without a rule row.
TEST(StepRuleTables, ACommandWithoutARowIsAFault)
{
    EXPECT_DEATH((void)regionwnd::regionRuleOf(1), "command 1 has no rule row");
    EXPECT_DEATH((void)conditions::restraintRuleOf(1), "command 1 has no rule row");
    EXPECT_DEATH((void)loadwnd::isEnabled(1, {}), "command 1 has no rule row");
    EXPECT_DEATH((void)mesh::divisionRuleOf(1), "command 1 has no rule row");
    EXPECT_DEATH((void)mesh::confirmCommandState(1, 0, true), "command 1 has no rule row");
}

// Each step window is one area's: a second claim is a fault.
TEST(EditorAreasTest, AStepWindowClaimedTwiceIsAFault)
{
    EditorAreas areas;
    installMesh(areas);
    EXPECT_DEATH(installMesh(areas), "step window 4 claimed twice");
}

// A row's status text comes from where the row says: the first line of the command's own
// string, a text named by the row, its menu text without the ellipsis, or none.
struct StatusCase
{
    const char *name;
    int id;
    QString tip;
};

class StepCommandStatus : public StepWindowsProgram, public ::testing::TestWithParam<StatusCase>
{
};

TEST_P(StepCommandStatus, ComesFromWhereTheRowSays)
{
    start();
    EXPECT_EQ(frame()->action(GetParam().id)->statusTip(), GetParam().tip);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StepCommandStatus,
    ::testing::Values(StatusCase{"OwnStringsFirstLine", mesh::divcmd::SetCount,
                                 QString::fromUtf8("選択したセグメントの分割数を設定します。")},
                      StatusCase{"NamedText", loadwnd::ArbitraryLoad,
                                 kx::ui::text(prestr::PromptArbitraryClick)},
                      StatusCase{"MenuTextWithoutEllipsis", prsc::SurfaceX,
                                 kx::ui::text(prestr::SurfaceRestraintXItem).remove("...")},
                      StatusCase{"None", prsc::Escape, QString()}),
    kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre::ui
