// The pre-processor's frame through its real widgets under the offscreen platform: what start-up
// builds, how change notices reach the windows and the title, the debounced overview and the
// shared zoom, the file commands on the example models with scripted answers, the zoom mode once
// through mouse events, undo through the commands, and the settings written at close.
#include "pre/frame/ui/pre_main_wnd.h"

#include "library/host/scripted_host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "library/strings/string_table.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/resource_menus.h"
#include "library/ui/tool_tips.h"
#include "library/utilities/recent_file_list.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/core/window/accelerators.h"
#include "pre/frame/ui/prep_app.h"
#include "pre/frame/ui/total_view.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QToolBar>

#include <gtest/gtest.h>

#include "library/ui/ui_text.h"
#include "platform/testing/case_names.h"
#include "pre/resources/pre_string_ids.h"
#include <array>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unistd.h>

namespace kx::pre::ui {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The example models written through the ordinary writer, as make_examples writes them.
std::string writeExample(const TempDir &tmp, const std::string &name, bool twoSteps = false)
{
    const std::string path = tmp.file(name);
    model::ModelData st;
    if (!twoSteps) {
        model::file::buildSquareModel(st, true);
        st.Doc.path = path;
        EXPECT_TRUE(model::file::writeModelFile(st, path, {}).ok);
        return path;
    }
    model::file::buildExcavationStep(st, 1, 100.0f);
    st.Doc.path = path;
    EXPECT_TRUE(model::file::writeModelFile(st, path, {}).ok);
    st.CurrentStep = st.StepCount = 2;
    model::file::buildExcavationStep(st, 2, 40.0f);
    st.Doc.hasFile = 1;
    EXPECT_TRUE(model::file::writeModelFile(st, path, {}).ok);
    return path;
}

class PreFrame : public ::testing::Test
{
protected:
    void start(const QStringList &args = {})
    {
        app = std::make_unique<CPrepApp>(&host);
        ASSERT_TRUE(app->InitInstance(args, false));
        frame()->clock = [this] { return now; };
        frame()->resize(1000, 700);
        frame()->show();
        QApplication::processEvents();
    }
    CPreMainWnd *frame() { return app->frame(); }
    // One command's change through the store's edit scope.
    void change(model::ChangeKind kind)
    {
        model::EditScope edit(store());
        edit.changed(kind);
    }
    void moveKeyPoint(float x)
    {
        model::EditScope edit(store());
        edit.data().KeyPointTable[0].x = x;
        edit.changed(model::ChangeKind::Geometry);
    }
    model::ModelStore &store() { return app->store(); }
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    TempDir tmp;
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    int64_t now = 0;
    std::unique_ptr<CPrepApp> app;
};

TEST_F(PreFrame, StartsWithSixStepWindowsOverviewBothStatusBarsAndJapaneseTitles)
{
    start();
    const char *titles[kStepWindowCount] = {"作図",     "解析域指定", "拘束指定",
                                            "荷重指定", "調整指定",   "確認"};
    const char *classes[kStepWindowCount] = {"CDrawWnd", "CFukWnd", "CPrscWnd",
                                             "CLoadWnd", "CCenWnd", "CConfWnd"};
    for (int i = 0; i < kStepWindowCount; ++i) {
        auto *w = frame()->findChild<CSubWnd *>(classes[i]);
        ASSERT_NE(w, nullptr) << classes[i];
        EXPECT_EQ(w, frame()->GetStepWnd(i));
        EXPECT_EQ(w->windowTitle().toStdString(), titles[i]);
    }
    EXPECT_EQ(frame()->mdiArea()->subWindowList().size(), kStepWindowCount);
    EXPECT_EQ(frame()->activeModelWindow(), frame()->GetStepWnd(0));
    EXPECT_TRUE(frame()->GetStepWnd(0)->isMaximized());
    ASSERT_NE(frame()->overview(), nullptr);
    EXPECT_EQ(frame()->overview()->windowTitle().toStdString(), "全体図(Pre)");
    auto *prompt = frame()->findChild<kx::ui::CPDVStatusBar *>("promptStatusBar");
    auto *model = frame()->findChild<kx::ui::CPDVStatusBar *>("modelStatusBar");
    ASSERT_TRUE(prompt && model);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_TRUE(model->isVisible());
    EXPECT_EQ(model->paneText(0).toStdString(), "弾性");
    EXPECT_EQ(model->paneText(4).toStdString(), "要素数    0");
    // The maximised step window adds its own title as " - [作図]".
    EXPECT_TRUE(frame()->windowTitle().startsWith(
        QString::fromUtf8("(新規) - Plumera Fenlo PreProcessor")));
    const QPixmap shot = frame()->grab();
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), frame()->size());
}

// The menus hold what they show only: an item hidden for the active window (or a recent-file
// slot that is empty) is no item of its menu, which a screen reader would still list.
TEST_F(PreFrame, MenusHoldTheItemsTheyShowOnly)
{
    start();
    frame()->updateCommands();
    for (const QMenu *menu : frame()->menuBar()->findChildren<QMenu *>())
        for (const QAction *a : menu->actions())
            EXPECT_TRUE(a->isVisible())
                << menu->objectName().toStdString() << ": " << a->text().toStdString();
    auto *file = frame()->menuBar()->findChild<QMenu *>("fileMenu");
    ASSERT_NE(file, nullptr);
    ASSERT_NE(frame()->action(cmd::FirstRecent), nullptr);
    EXPECT_FALSE(file->actions().contains(frame()->action(cmd::FirstRecent)));
    EXPECT_FALSE(file->actions().last()->isSeparator());
}

// The recent files stand just before 終了, a separator between them and it; without any, 終了 keeps
// the one separator above it.
TEST_F(PreFrame, TheRecentFilesStandJustBeforeExit)
{
    start();
    auto *file = frame()->menuBar()->findChild<QMenu *>("fileMenu");
    ASSERT_NE(file, nullptr);
    const auto items = [&] {
        frame()->updateCommands();
        std::vector<int> ids; // 0 for a separator
        for (const QAction *a : file->actions()) {
            int id = -1;
            for (int c : {cmd::Mail, cmd::FirstRecent, cmd::FirstRecent + 1, cmd::Exit})
                if (a == frame()->action(c))
                    id = c;
            ids.push_back(a->isSeparator() ? 0 : id);
        }
        return ids;
    };
    const std::vector<int> tail = {cmd::Mail, 0, cmd::Exit};
    std::vector<int> shown = items();
    ASSERT_GE(shown.size(), tail.size());
    EXPECT_EQ(std::vector<int>(shown.end() - 3, shown.end()), tail);

    AddToRecentFiles(tmp.file("older.pmxl"));
    AddToRecentFiles(tmp.file("newest.pmxl"));
    shown = items();
    const std::vector<int> withRecent = {cmd::Mail, 0, cmd::FirstRecent, cmd::FirstRecent + 1, 0,
                                         cmd::Exit};
    ASSERT_GE(shown.size(), withRecent.size());
    EXPECT_EQ(std::vector<int>(shown.end() - 6, shown.end()), withRecent);
    EXPECT_EQ(file->actions()[file->actions().size() - 4]->text().toStdString(),
              "&1 " + tmp.file("newest"));
}

// Every item of the menu resource is a command of the frame's tables, made before the menus:
// none is left out of its menu for want of one.
TEST_F(PreFrame, EveryMenuResourceItemHasItsCommand)
{
    start();
    const QString menus = kx::ui::resourceText(":/pre/pre_menus.txt");
    for (const QString &line : menus.split('\n')) {
        bool number = false;
        const int id = line.section('\t', 0, 0).toInt(&number);
        if (!number)
            continue;
        QAction *a = frame()->action(id);
        ASSERT_NE(a, nullptr) << line.toStdString();
        EXPECT_FALSE(a->associatedObjects().isEmpty()) << line.toStdString();
    }
}

TEST_F(PreFrame, StartsWithAModelGivenByARelativePath)
{
    const std::string path = writeExample(tmp, "square_mesh.pmxl");
    const fs::path before = fs::current_path();
    fs::current_path(tmp.path());
    start({"square_mesh.pmxl", "ignored.pmxl"});
    fs::current_path(before);
    EXPECT_EQ(store().doc().path, path); // made absolute before the open
    EXPECT_EQ(store().doc().hasFile, 1);
    EXPECT_GT(store().data().segmentCount, 0);
    EXPECT_TRUE(frame()->windowTitle().startsWith(
        QString::fromUtf8("square_mesh - Plumera Fenlo PreProcessor")));
    EXPECT_EQ(frame()->modelBar()->paneText(4).toStdString(), "要素数    4");
}

// An opened model gives the drawing window its stored grid spacing only when it has both values.
TEST_F(PreFrame, OpenTakesTheStoredGridSpacingOnlyWhenBothAreSet)
{
    struct Case
    {
        const char *name;
        float storedX, storedY; // in the file
        float shownX, shownY;   // the drawing window's after the open
    };
    const Case cases[] = {
        {"none.pmxl", 0.0f, 0.0f, 10.0f, 10.0f}, // the window's own
        {"both.pmxl", 2.5f, 5.0f, 2.5f, 5.0f},
        {"onlyX.pmxl", 4.0f, 0.0f, 2.5f, 5.0f}, // kept from the model before
    };
    start();
    for (const Case &c : cases) {
        const std::string path = tmp.file(c.name);
        model::ModelData st;
        model::file::buildSquareModel(st, true);
        st.Doc.path = path;
        model::file::WriteOptions o;
        o.view.scale = 1.0f;
        o.view.spacingX = c.storedX;
        o.view.spacingY = c.storedY;
        ASSERT_TRUE(model::file::writeModelFile(st, path, o).ok) << c.name;
        ASSERT_TRUE(frame()->OpenModel(path)) << c.name;
        const model::ViewTransform &v = frame()->GetStepWnd(0)->view().transform();
        EXPECT_EQ(v.gridSpacingX, c.shownX) << c.name;
        EXPECT_EQ(v.gridSpacingY, c.shownY) << c.name;
    }
}

// Whether v shows the model's extent whole and filling the client area in one direction.
bool showsWholeModel(const model::ModelData &m, const model::ViewTransform &v, std::string &why)
{
    model::FPoint lo, hi;
    if (!ModelExtent(m, lo, hi))
        return false;
    const model::DevicePoint a = model::worldToDevice(v, lo), b = model::worldToDevice(v, hi);
    why = "model at (" + std::to_string(a.x) + ", " + std::to_string(b.y) + ")-(" +
          std::to_string(b.x) + ", " + std::to_string(a.y) + ") in " + std::to_string(v.width) +
          " x " + std::to_string(v.height);
    return std::min(a.x, b.x) >= 0 && std::max(a.x, b.x) <= v.width && std::min(a.y, b.y) >= 0 &&
           std::max(a.y, b.y) <= v.height &&
           (std::abs(b.x - a.x) > v.width * 3 / 4 || std::abs(b.y - a.y) > v.height * 3 / 4);
}

// An open shows the model at the view it was saved with in every step window; a stored view
// that shows none of the model or has no usable scale fits the model instead.
TEST_F(PreFrame, OpenShowsTheStoredViewInEveryStepWindow)
{
    struct Case
    {
        const char *name;
        float scale;
        int originX, originY;
        bool restored; // else fitted
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"PartOfTheModel", 60.0f, -150, -100, true},
        {"SmallInACorner", 3.6f, 50, 50, true},
        {"OffTheModel", 20.0f, 20000, 20000, false},
        {"BelowTheModel", 20.0f, 0, -5000, false},
        {"ZeroScale", 0.0f, 0, 0, false},
        {"NegativeScale", -2.0f, 50, 50, false},
        {"NotANumber", nan, 50, 50, false},
        {"Infinite", inf, 50, 50, false},
    };
    start();
    for (const Case &c : cases) {
        const std::string path = tmp.file(std::string(c.name) + ".pmxl");
        model::ModelData st;
        model::file::buildSquareModel(st, true);
        st.Doc.path = path;
        model::file::WriteOptions o;
        o.view.scale = c.scale;
        o.view.originX = c.originX;
        o.view.originY = c.originY;
        ASSERT_TRUE(model::file::writeModelFile(st, path, o).ok) << c.name;
        ASSERT_TRUE(frame()->OpenModel(path)) << c.name;
        settle();
        for (int i = 0; i < kStepWindowCount; ++i) {
            const model::ViewTransform &v = frame()->GetStepWnd(i)->view().transform();
            if (c.restored) {
                EXPECT_EQ(v.scale, c.scale) << c.name << " window " << i;
                EXPECT_EQ(v.originX, c.originX) << c.name << " window " << i;
                EXPECT_EQ(v.originY, c.originY) << c.name << " window " << i;
            } else if (frame()->GetStepWnd(i) == frame()->activeModelWindow()) {
                std::string why;
                EXPECT_TRUE(showsWholeModel(store().data(), v, why)) << c.name << ": " << why;
            }
        }
    }
}

// A changed model saved while zoomed comes back at the zoom it was saved with (the view is
// written with the changed model).
TEST_F(PreFrame, ZoomedModelSavedAndOpenedAgainKeepsItsView)
{
    const std::string square = writeExample(tmp, "square_mesh.pmxl");
    const std::string zoomed = tmp.file("zoomed.pmxl");
    start({QString::fromStdString(square)});
    CSubWnd *active = frame()->activeModelWindow();
    ASSERT_NE(active, nullptr);
    const QSize client = active->canvas()->size();
    active->ZoomAt(client.width() / 3, client.height() / 3, active->GetScale() * 4.0f);
    const model::ViewTransform saved = active->view().transform();
    change(model::ChangeKind::DataOnly);
    frame()->chooseFile = [&](bool) { return zoomed; };
    frame()->runCommand(cmd::SaveAs);
    ASSERT_EQ(store().doc().path, zoomed);
    frame()->runCommand(cmd::New);
    frame()->runCommand(cmd::Open);
    ASSERT_EQ(store().doc().path, zoomed);
    settle();
    for (int i = 0; i < kStepWindowCount; ++i) {
        const model::ViewTransform &v = frame()->GetStepWnd(i)->view().transform();
        EXPECT_EQ(v.scale, saved.scale) << i;
        EXPECT_EQ(v.originX, saved.originX) << i;
        EXPECT_EQ(v.originY, saved.originY) << i;
    }
}

// A model opened brings no view to go back to, from the command line or from the File menu: the
// views stored before were of the model it replaced, or of none. Zooming it stores its own.
TEST_F(PreFrame, AnOpenedModelHasNoViewToGoBackTo)
{
    const std::string square = writeExample(tmp, "square_mesh.pmxl");
    const auto backOffered = [&] {
        settle();
        frame()->updateCommands();
        return frame()->action(cmd::ZoomBack)->isEnabled();
    };
    start({QString::fromStdString(square)});
    EXPECT_FALSE(backOffered()) << "opened from the command line";
    CSubWnd *active = frame()->activeModelWindow();
    ASSERT_NE(active, nullptr);
    active->ZoomAt(40, 40, active->GetScale() * 2.0f);
    ASSERT_TRUE(backOffered());
    frame()->chooseFile = [&](bool) { return square; };
    frame()->runCommand(cmd::New);
    frame()->runCommand(cmd::Open);
    ASSERT_EQ(store().doc().path, square);
    EXPECT_FALSE(backOffered()) << "opened from the File menu";
    for (int i = 0; i < kStepWindowCount; ++i)
        EXPECT_FALSE(frame()->GetStepWnd(i)->CanGoBack()) << "step window " << i;
    const model::ViewTransform opened = active->view().transform();
    active->ZoomAt(40, 40, active->GetScale() * 2.0f);
    EXPECT_TRUE(backOffered());
    frame()->runCommand(cmd::ZoomBack);
    EXPECT_EQ(active->view().transform().scale, opened.scale);
    EXPECT_FALSE(backOffered());
}

TEST_F(PreFrame, UnopenableFileOffersRetryContinueCancelAndLeavesAnEmptyModel)
{
    const std::string bad = tmp.file("broken.pmxl");
    {
        std::ofstream(bad) << "PKT3\nan old set whose mesh file is lost\n";
    }
    host.errorAnswers = {errans::Retry, errans::Continue};
    start({QString::fromStdString(bad)});
    int errors = 0;
    for (const auto &s : host.shown)
        if (s.kind == "error") {
            ++errors;
            EXPECT_EQ(s.style & 0xF, 0xEu); // Retry, Continue, Cancel
        }
    EXPECT_EQ(errors, 2); // the retry tried again
    EXPECT_EQ(store().doc().hasFile, 0);
    EXPECT_EQ(store().data().segmentCount, 0);
    EXPECT_TRUE(frame()->isVisible());
}

struct KindCase
{
    const char *name;
    model::ChangeKind kind;
    int broadcasts;
    bool modified;
    bool printModified;
    bool armsUndo;
};

class FrameChangeKinds : public PreFrame, public ::testing::WithParamInterface<KindCase>
{
};

TEST_P(FrameChangeKinds, ReachWindowsTitleAndFlags)
{
    const KindCase &c = GetParam();
    start({QString::fromStdString(writeExample(tmp, "square_mesh.pmxl"))});
    std::vector<int> heard;
    QObject::connect(frame(), &CPreMainWnd::modelChangeBroadcast, frame(),
                     [&](int k) { heard.push_back(k); });
    frame()->undo().changedSinceSnapshot = false;
    ASSERT_EQ(store().data().elementCount, 4);
    change(c.kind);
    EXPECT_EQ(int(heard.size()), c.broadcasts);
    if (c.broadcasts) {
        EXPECT_EQ(heard[0], int(c.kind));
    }
    EXPECT_EQ(store().doc().modified, c.modified ? 1 : 0);
    EXPECT_EQ(store().doc().printModified, c.printModified ? 1 : 0);
    EXPECT_NE(frame()->windowTitle().indexOf(QString::fromUtf8("(更新)")), -1);
    EXPECT_EQ(frame()->undo().changedSinceSnapshot, c.armsUndo);
    const bool dropped =
        c.kind == model::ChangeKind::Regions || c.kind == model::ChangeKind::Divisions;
    EXPECT_EQ(frame()->modelBar()->paneText(4).toStdString(),
              dropped ? "要素数    0" : "要素数    4");
}

using kx::testing_support::operator<<;
INSTANTIATE_TEST_SUITE_P(
    Kinds, FrameChangeKinds,
    ::testing::Values(KindCase{"DataOnly", model::ChangeKind::DataOnly, 0, true, false, true},
                      KindCase{"Geometry", model::ChangeKind::Geometry, 1, true, false, true},
                      KindCase{"Regions", model::ChangeKind::Regions, 1, true, false, true},
                      KindCase{"Divisions", model::ChangeKind::Divisions, 1, true, false, true},
                      KindCase{"Materials", model::ChangeKind::Materials, 1, true, false, true},
                      KindCase{"PageLayout", model::ChangeKind::PageLayout, 1, false, true, false}),
    kx::testing_support::CaseName{});

TEST_F(PreFrame, TenViewChangesGiveOneOverviewRefreshAfterTheDebounce)
{
    start();
    settle();
    const int before = frame()->overview()->refreshCount();
    for (int i = 0; i < 10; ++i) {
        now = i * 10;
        frame()->GetStepWnd(0)->vScroll(scroll::LineDown);
        settle(); // the posted view notices arrive
    }
    now = 100;
    frame()->deliverOverview();
    settle();
    EXPECT_EQ(frame()->overview()->refreshCount(), before);
    now = 590;
    frame()->deliverOverview();
    settle();
    EXPECT_EQ(frame()->overview()->refreshCount(), before + 1);
    now = 2000;
    frame()->deliverOverview();
    EXPECT_EQ(frame()->overview()->refreshCount(), before + 1);
}

TEST_F(PreFrame, TrueUpZoomRateGivesEveryWindowTheActiveScaleAndOrigin)
{
    start();
    settle();
    ASSERT_TRUE(frame()->trueUpZoomRate());
    std::array<int, kStepWindowCount> depth{};
    for (int i = 0; i < kStepWindowCount; ++i)
        depth[i] = frame()->GetStepWnd(i)->view().historyDepth();
    CSubWnd *active = frame()->activeModelWindow();
    active->zoomInAt(QPoint(100, 100));
    settle();
    now = 10000;
    frame()->deliverOverview();
    const model::ViewTransform &v = active->view().transform();
    for (int i = 1; i < kStepWindowCount; ++i) {
        const model::ViewTransform &w = frame()->GetStepWnd(i)->view().transform();
        EXPECT_EQ(w.scale, v.scale) << i;
        EXPECT_EQ(w.originX, v.originX) << i;
        EXPECT_EQ(w.originY, v.originY) << i;
        EXPECT_EQ(frame()->GetStepWnd(i)->view().historyDepth(), depth[i] + 1) << i;
    }
}

// Switched to before the debounced sync has come (or before any sync at all, while the other
// windows still have the views fitted to the size they were first laid out at), a linked window
// shows the model as the window before showed it, and the sync that follows leaves that view.
TEST_F(PreFrame, LinkedWindowActivatedBeforeTheSyncShowsTheViewOfTheWindowBefore)
{
    start();
    settle();
    ASSERT_TRUE(frame()->trueUpZoomRate());
    CSubWnd *draw = frame()->GetStepWnd(0);
    draw->zoomInAt(QPoint(100, 100));
    const model::ViewTransform v = draw->view().transform();
    for (int step : {1, 2}) {
        frame()->ActivateStepWnd(step);
        settle();
        const model::ViewTransform &w = frame()->GetStepWnd(step)->view().transform();
        EXPECT_EQ(w.scale, v.scale) << step;
        EXPECT_EQ(w.originX, v.originX) << step;
        EXPECT_EQ(w.originY, v.originY) << step;
    }
    now = 10000;
    frame()->deliverOverview();
    EXPECT_EQ(draw->view().transform().scale, v.scale);
    EXPECT_EQ(draw->view().transform().originX, v.originX);
}

// The confirmation screen asked from the region window zoomed four times, the step windows
// maximised or standing at their places: it shows the model at that window's scale about the point
// in its middle (that window's origin would put the model in the larger screen's lower left), a
// view notice due meanwhile reaches no step window, and going back leaves every step window's view
// as it was, the region window active (maximised again when it was) and the confirmation window
// hidden in the workspace.
class ConfirmationScreen : public PreFrame, public ::testing::WithParamInterface<bool>
{
};

TEST_P(ConfirmationScreen, TakesTheActiveViewAndLeavesEveryStepWindowAsItWas)
{
    const bool maximised = GetParam();
    PreProcessorSettings().MDIMaximized.setValue(maximised);
    start({QString::fromStdString(writeExample(tmp, "excavation.pmxl", true))});
    frame()->runCommand(cmd::StepRegions);
    settle();
    CSubWnd *regions = frame()->GetStepWnd(1);
    const QSize client = regions->canvas()->size();
    regions->ZoomAt(client.width() / 2, client.height() / 2, regions->GetScale() * 4);
    // The linked windows take the zoom once the overview's notice is due.
    now += 1000;
    frame()->deliverOverview();
    settle();
    std::array<model::ViewTransform, kConfirmationStep> before;
    for (int i = 0; i < kConfirmationStep; ++i)
        before[i] = frame()->GetStepWnd(i)->view().transform();
    const auto middle = [](const model::ViewTransform &v) {
        return model::deviceToWorld(v, model::DevicePoint{v.width / 2, v.height / 2});
    };

    frame()->runCommand(cmd::Confirm);
    settle();
    CSubWnd *conf = frame()->GetStepWnd(kConfirmationStep);
    ASSERT_EQ(frame()->topScreen(), conf);
    EXPECT_EQ(frame()->activeModelWindow(), conf);
    const model::ViewTransform &v = conf->view().transform();
    EXPECT_EQ(v.scale, before[1].scale);
    EXPECT_EQ(v.width, conf->canvas()->width());
    EXPECT_NEAR(middle(v).x, middle(before[1]).x, 1.0f / v.scale);
    EXPECT_NEAR(middle(v).y, middle(before[1]).y, 1.0f / v.scale);
    now += 1000;
    frame()->deliverOverview();

    frame()->runCommand(cmd::PopScreen);
    settle();
    now += 1000;
    frame()->deliverOverview();
    settle();
    for (int i = 0; i < kConfirmationStep; ++i) {
        const model::ViewTransform &after = frame()->GetStepWnd(i)->view().transform();
        EXPECT_EQ(after.scale, before[i].scale) << i;
        EXPECT_EQ(after.originX, before[i].originX) << i;
        EXPECT_EQ(after.originY, before[i].originY) << i;
    }
    EXPECT_EQ(frame()->mdiArea()->activeSubWindow(), regions);
    EXPECT_EQ(frame()->activeModelWindow(), regions);
    EXPECT_EQ(regions->isMaximized(), maximised);
    EXPECT_FALSE(conf->isVisible());
    EXPECT_TRUE(frame()->mdiArea()->subWindowList().contains(conf));
    EXPECT_EQ(frame()->keys().table(), accel::FukWnd);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ConfirmationScreen, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             return i.param ? "Maximised" : "Standing";
                         });

TEST_F(PreFrame, NewOpenSaveSaveAsAndCloseThroughTheCommands)
{
    const std::string square = writeExample(tmp, "square_mesh.pmxl");
    const std::string copy = tmp.file("copy.pmxl");
    start();
    std::deque<std::string> files = {square, copy};
    frame()->chooseFile = [&](bool) {
        std::string f = files.front();
        files.pop_front();
        return f;
    };
    // Open on an unchanged new model asks nothing.
    frame()->runCommand(cmd::Open);
    ASSERT_EQ(store().doc().path, square);
    const int segments = store().data().segmentCount;
    // A change, then Save As: written, flags cleared, title named after the new file.
    moveKeyPoint(store().data().KeyPointTable[0].x + 1.0f);
    frame()->runCommand(cmd::SaveAs);
    EXPECT_EQ(store().doc().path, copy);
    EXPECT_EQ(store().doc().modified, 0);
    EXPECT_TRUE(
        frame()->windowTitle().startsWith(QString::fromUtf8("copy - Plumera Fenlo PreProcessor")));
    // New with changes: answered No discards them.
    change(model::ChangeKind::Geometry);
    host.boxAnswers = {id::No};
    frame()->runCommand(cmd::New);
    EXPECT_EQ(store().data().segmentCount, 0);
    EXPECT_EQ(store().doc().hasFile, 0);
    // The saved copy holds the change.
    model::ModelData check;
    ASSERT_TRUE(model::file::openModelFile(check, copy).ok);
    EXPECT_EQ(check.segmentCount, segments);
    // Save of an empty new model: nothing to save, no dialog.
    host.shown.clear();
    frame()->runCommand(cmd::Save);
    frame()->runCommand(cmd::SaveAs);
    EXPECT_TRUE(files.empty());
    // Close of an unchanged model closes without a question.
    EXPECT_TRUE(frame()->close());
}

TEST_F(PreFrame, FailedSaveKeepsTheChangesAndIsNeverTakenAsSaved)
{
    start({QString::fromStdString(writeExample(tmp, "square_mesh.pmxl"))});
    frame()->chooseFile = [](bool) { return std::string("/nonexistent/folder/x.pmxl"); };
    change(model::ChangeKind::Geometry);
    // Close asks; Yes saves; the save fails; the close is refused and the flag stays set.
    // The model's file was replaced by a folder of the same name meanwhile.
    host.boxAnswers = {id::Yes, id::Ok}; // the question, then the failure's message
    const std::string path = store().doc().path;
    fs::remove(path);
    fs::create_directory(path);
    EXPECT_FALSE(frame()->close());
    EXPECT_EQ(store().doc().modified, 1);
    EXPECT_TRUE(frame()->isVisible());
    fs::remove(path);
    // Now the close is answered No: the program may end.
    host.boxAnswers = {id::No};
    EXPECT_TRUE(frame()->close());
}

struct SamePathCase
{
    const char *name;
    bool viaSymlink;
};

class SaveAsOwnPath : public PreFrame, public ::testing::WithParamInterface<SamePathCase>
{
};

TEST_P(SaveAsOwnPath, RewritesInPlaceWithoutLoss)
{
    const std::string path = writeExample(tmp, "exc.pmxl", true);
    start({QString::fromStdString(path)});
    ASSERT_EQ(store().data().StepCount, 2);
    std::string target;
    if (GetParam().viaSymlink) {
        target = tmp.file("link.pmxl");
        fs::create_symlink(path, target);
    } else {
        target = (tmp.path() / "." / "exc.pmxl").string();
    }
    frame()->chooseFile = [&](bool) { return target; };
    change(model::ChangeKind::Geometry);
    frame()->runCommand(cmd::SaveAs);
    EXPECT_EQ(store().doc().modified, 0);
    model::ModelData check;
    ASSERT_TRUE(model::file::openModelFile(check, path).ok);
    EXPECT_EQ(check.StepCount, 2);
    EXPECT_EQ(check.segmentCount, store().data().segmentCount);
    model::file::ReadOptions first;
    first.step = 1;
    ASSERT_TRUE(model::file::openModelFile(check, path, first).ok);
    EXPECT_GT(check.elementCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, SaveAsOwnPath,
                         ::testing::Values(SamePathCase{"DotSlash", false},
                                           SamePathCase{"Symlink", true}),
                         kx::testing_support::CaseName{});

TEST_F(PreFrame, ZoomModeThroughTheMouse)
{
    start();
    settle();
    CSubWnd *w = frame()->activeModelWindow();
    QWidget *canvas = w->canvas();
    const float scale = w->GetScale();
    auto send = [&](QEvent::Type t, QWidget *target, QPoint p, ulong time) {
        QMouseEvent e(t, QPointF(p), target->mapToGlobal(QPointF(p)), Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        e.setTimestamp(time);
        QApplication::sendEvent(target, &e);
    };
    const QCursor *shown = QApplication::overrideCursor();
    const int cursorBefore = shown ? int(shown->shape()) : -1;
    frame()->runCommand(cmd::ZoomIn);
    EXPECT_EQ(frame()->zoomMode().mode(), ZoomMode::InArmed);
    EXPECT_EQ(frame()->currentPrompt(), Prompt(prestr::PromptZoomIn));
    send(QEvent::MouseButtonPress, canvas, QPoint(200, 150), 1000);
    send(QEvent::MouseButtonRelease, canvas, QPoint(200, 150), 1050);
    EXPECT_FLOAT_EQ(w->GetScale(), scale * 1.5f);
    EXPECT_TRUE(w->CanGoBack());
    // A slow drag zooms to the rectangle.
    send(QEvent::MouseButtonPress, canvas, QPoint(100, 100), 2000);
    send(QEvent::MouseMove, canvas, QPoint(150, 120), 2300);
    EXPECT_TRUE(frame()->zoomMode().bandVisible());
    send(QEvent::MouseButtonRelease, canvas, QPoint(300, 200), 2400);
    EXPECT_GT(w->GetScale(), scale * 1.5f * 2.0f);
    // Back to the previous view, then a click on the tool bar ends the mode.
    frame()->runCommand(cmd::ZoomBack);
    EXPECT_FLOAT_EQ(w->GetScale(), scale * 1.5f);
    QWidget *bar = frame()->findChild<QWidget *>("mainToolBar");
    send(QEvent::MouseButtonPress, bar, QPoint(2, 2), 3000);
    EXPECT_FALSE(frame()->zoomMode().active());
    EXPECT_EQ(frame()->currentPrompt(), prestr::Ready);
    // Ended by the click, the mode gives the cursor back as the end command does.
    shown = QApplication::overrideCursor();
    EXPECT_EQ(shown ? int(shown->shape()) : -1, cursorBefore);
}

// A click of the zoom mode on another step window activates it; the prompt that window shows
// is the one the end of the mode gives back. A press on the menu bar ends the mode.
TEST_F(PreFrame, ZoomModeGivesBackTheActivatedWindowsPromptAndEndsOnTheMenuBar)
{
    start();
    settle();
    frame()->ActivateStepWnd(0);
    frame()->SetPrompt(prestr::NothingToSave);
    // The activated window shows its own prompt, as a step window does.
    QObject::connect(frame()->mdiArea(), &QMdiArea::subWindowActivated, frame(),
                     [this] { frame()->SetPrompt(prestr::PromptWritingData); });
    auto press = [](QWidget *target, QPoint p) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(p), target->mapToGlobal(QPointF(p)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
        QMouseEvent r(QEvent::MouseButtonRelease, QPointF(p), target->mapToGlobal(QPointF(p)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &r);
    };
    frame()->runCommand(cmd::ZoomIn);
    CSubWnd *other = frame()->GetStepWnd(1);
    press(other->canvas(), QPoint(20, 20));
    ASSERT_EQ(frame()->activeModelWindow(), other);
    EXPECT_EQ(frame()->currentPrompt(), Prompt(prestr::PromptZoomIn));
    EXPECT_TRUE(frame()->zoomMode().active());
    frame()->runCommand(cmd::EndZoom);
    EXPECT_EQ(frame()->currentPrompt(), prestr::PromptWritingData);

    // A press on the menu bar is a click outside the step windows: the mode ends, the menu opens.
    frame()->runCommand(cmd::ZoomOut);
    QMenuBar *bar = frame()->menuBar();
    const QList<QAction *> items = bar->actions();
    ASSERT_FALSE(items.isEmpty());
    press(bar, bar->actionGeometry(items.first()).center());
    settle();
    EXPECT_FALSE(frame()->zoomMode().active());
    EXPECT_EQ(frame()->currentPrompt(), prestr::PromptWritingData);
    EXPECT_NE(bar->activeAction(), nullptr) << "the menu asked for opens";
    if (QMenu *open = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
        open->close();
}

TEST_F(PreFrame, EachStepWindowBringsItsKeysAndTheZoomModeItsOwn)
{
    start();
    settle();
    // Commands of editors that register them; the frame binds their keys from the tables.
    std::vector<int> ran;
    for (int id : {4027, 4201, 4202})
        frame()->addCommand(id, [&ran, id] { ran.push_back(id); });
    frame()->ActivateStepWnd(1);
    frame()->ActivateStepWnd(0);
    settle();
    EXPECT_EQ(frame()->keys().table(), accel::DrawWnd);
    EXPECT_EQ(frame()->keys().commandOf("Esc"), 4027);
    EXPECT_EQ(frame()->keys().commandOf("Backspace"), 0);
    EXPECT_EQ(frame()->keys().commandOf("Ctrl+N"), cmd::New); // the frame's keys stay
    // The delete key's command is still to come: the key is left to the window.
    EXPECT_EQ(frame()->keys().commandOf("Del"), 0);
    ASSERT_TRUE(frame()->keys().activate("Esc"));
    EXPECT_EQ(ran, std::vector<int>{4027});

    frame()->ActivateStepWnd(1);
    settle();
    EXPECT_EQ(frame()->keys().table(), accel::FukWnd);
    ASSERT_TRUE(frame()->keys().activate("Esc"));
    ASSERT_TRUE(frame()->keys().activate("Backspace"));
    EXPECT_EQ(ran, (std::vector<int>{4027, 4201, 4202}));

    // The zoom mode takes over Esc and gives the window's table back when it ends.
    frame()->runCommand(cmd::ZoomIn);
    EXPECT_EQ(frame()->keys().table(), accel::Zoom);
    EXPECT_EQ(frame()->keys().commandOf("Backspace"), 0);
    EXPECT_EQ(frame()->keys().commandOf("Alt+Backspace"), cmd::ZoomBack);
    ASSERT_TRUE(frame()->keys().activate("Esc"));
    EXPECT_FALSE(frame()->zoomMode().active());
    EXPECT_EQ(frame()->keys().table(), accel::FukWnd);
    EXPECT_EQ(ran.size(), 3u) << "Esc ended the zoom mode and nothing else";
}

TEST_F(PreFrame, ZoomModesShowTheirOwnCursorsAndEndingRestoresTheArrow)
{
    start();
    settle();
    // Whatever cursor was shown before comes back at the end.
    const QCursor *shown = QApplication::overrideCursor();
    const int before = shown ? int(shown->shape()) : -1;
    frame()->runCommand(cmd::ZoomIn);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BitmapCursor);
    const QImage in = QApplication::overrideCursor()->pixmap().toImage();
    EXPECT_EQ(QApplication::overrideCursor()->hotSpot(), QPoint(12, 12));
    // Switching to zoom out changes the cursor without stacking a second one.
    frame()->runCommand(cmd::ZoomOut);
    const QImage out = QApplication::overrideCursor()->pixmap().toImage();
    EXPECT_NE(in, out);
    EXPECT_EQ(out, ZoomMouse::cursor(kCursorZoomOut).pixmap().toImage());
    frame()->runCommand(cmd::EndZoom);
    shown = QApplication::overrideCursor();
    EXPECT_EQ(shown ? int(shown->shape()) : -1, before);
}

TEST_F(PreFrame, UndoAndRedoThroughTheCommands)
{
    PreProcessorSettings().UndoMode.setValue(1);
    start({QString::fromStdString(writeExample(tmp, "square_mesh.pmxl"))});
    const float x0 = store().data().KeyPointTable[0].x;
    moveKeyPoint(x0 + 5.0f);
    frame()->OnUndoTimer(); // the long interval ends
    frame()->OnUndoTimer(); // a change is pending: snapshot
    frame()->updateCommands();
    ASSERT_TRUE(frame()->action(cmd::Undo)->isEnabled());
    frame()->runCommand(cmd::Undo);
    EXPECT_EQ(store().data().KeyPointTable[0].x, x0);
    EXPECT_NE(frame()->windowTitle().indexOf(QString::fromUtf8("(更新)")), -1);
    EXPECT_TRUE(frame()->action(cmd::Redo)->isEnabled());
    frame()->runCommand(cmd::Redo);
    EXPECT_EQ(store().data().KeyPointTable[0].x, x0 + 5.0f);
}

TEST_F(PreFrame, SettingsWrittenAtCloseAndRestoredClamped)
{
    PreProcessorSettings().Sensitive.setValue(50);
    PreProcessorSettings().UndoTime.setValue(100000);
    start();
    EXPECT_EQ(frame()->editor().pickSize, 6);
    EXPECT_EQ(frame()->undo().time, kMaxUndoTime);
    frame()->runCommand(cmd::TrueUpZoom);
    frame()->runCommand(cmd::ShowKeyPoints);
    frame()->runCommand(cmd::ModelStatusBar);
    frame()->runCommand(cmd::ToolBarGuide);
    frame()->setGeometry(120, 90, 900, 650);
    ASSERT_TRUE(frame()->close());
    app.reset();

    start();
    EXPECT_FALSE(frame()->trueUpZoomRate());
    EXPECT_FALSE(frame()->editor().showKeyPoints);
    EXPECT_FALSE(frame()->modelBar()->isVisibleTo(frame()));
    EXPECT_FALSE(kx::ui::toolTipsShown(frame()->mainToolBar()));
    EXPECT_EQ(frame()->editor().pickSize, 6);
    PreProcessorSettings s;
    const auto p = s.profile().readWindowPlacement("WindowPlacement");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->right - p->left, 900);
    EXPECT_EQ(p->bottom - p->top, 650);
}

struct ProgramCase
{
    const char *name;
    const char *argument; // "" none; "@" the example model; "./" relative; "!" unopenable
};

class PreProgram : public ::testing::TestWithParam<ProgramCase>
{
};

TEST_P(PreProgram, KeepsRunning)
{
    TempDir tmp;
    const std::string model = writeExample(tmp, "square.pmxl");
    {
        std::ofstream(tmp.file("bad.pmxl")) << "garbage";
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KX_CONFIG_HOME", QString::fromStdString(tmp.file("config")));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QString::fromStdString(tmp.path().string()));
    QStringList args;
    const std::string a = GetParam().argument;
    if (a == "@")
        args << QString::fromStdString(model);
    else if (a == "./")
        args << "./square.pmxl";
    else if (a == "!")
        args << "bad.pmxl";
    p.start(QString(KX_BIN_DIR) + "/pre", args);
    ASSERT_TRUE(p.waitForStarted(5000));
    // The wait is the test: a program that fails at its start has ended by then.
    EXPECT_FALSE(p.waitForFinished(1500)) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.state(), QProcess::Running);
    p.kill();
    p.waitForFinished(5000);
}

INSTANTIATE_TEST_SUITE_P(Arguments, PreProgram,
                         ::testing::Values(ProgramCase{"NoArgument", ""},
                                           ProgramCase{"ModelFile", "@"},
                                           ProgramCase{"RelativePath", "./"},
                                           ProgramCase{"UnopenableFile", "!"}),
                         kx::testing_support::CaseName{});

} // namespace
} // namespace kx::pre::ui
