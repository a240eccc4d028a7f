// The generation screen in the real frame under the offscreen platform: a regeneration that is
// cancelled or fails leaves the model without a mesh (nothing to export or analyse, the status
// bar counting none), the screen shows the model at the scale and about the centre of the step
// window that was active, through later resizes, and it prompts and takes keys as its own.
#include "pre/mesh/ui/generate_wnd.h"

#include "library/ui/pdv_status_bar.h"
#include "library/ui/testing/answer_modal.h"
#include "library/ui/testing/wait_until.h"
#include "library/ui/ui_text.h"
#include "model/file/model_file.h"
#include "platform/testing/case_names.h"
#include "pre/core/ui/editor_areas.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/testing/started_frame.h"
#include "pre/frame/ui/total_view.h"
#include "pre/mesh/example_geometry.h"
#include "pre/mesh/testing/model_builder.h"
#include "pre/mesh/ui/cen_wnd.h"
#include "pre/mesh/ui/conf_wnd.h"
#include "pre/mesh/ui/install.h"
#include "pre/mesh/ui/mesh_wait_dlg.h"
#include "pre/mesh/ui/testing/generated_mesh.h"
#include "pre/model_editors/ui/fuk_wnd.h"
#include "pre/model_editors/ui/install.h"
#include "pre/model_editors/ui/settings_dialogs.h"
#include "pre/page_layout/ui/install.h"
#include "pre/page_layout/ui/pre_page_layout.h"
#include "pre/resources/pre_string_ids.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <tuple>

namespace kx::pre::ui {
namespace {

using kx::testing_support::operator<<;

using kx::ui::testing::waitUntil;

class GenerationScreen : public StartedFrame<>
{
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(start({installMesh})); }
    void TearDown() override
    {
        StartedFrame::TearDown();
        host.whileBusy = nullptr;
    }
    void open(model::ModelData &m) { StartedFrame::open(m, "model.pmxl"); }
    const model::ModelData &data() { return app->store().data(); }
    CGenerateWnd *screen() { return generationScreen(frame()); }
    bool enabled(int id)
    {
        frame()->updateCommands();
        return frame()->action(id)->isEnabled();
    }
    // The key points and segments that still name a node of a mesh ("" when none does).
    std::string keptNodeNumbers(const model::ModelData *m = nullptr)
    {
        const model::ModelData &d = m ? *m : data();
        std::string kept;
        for (int k = 0; k < d.keyPointCount; ++k)
            if (d.KeyPointTable[k].nodeNumber != 0)
                kept += " K" + std::to_string(k + 1);
        for (int g = 0; g < d.segmentCount; ++g)
            for (uint16_t n : d.SegmentTable[g].nodeChain)
                if (n != 0) {
                    kept += " S" + std::to_string(g + 1);
                    break;
                }
        return kept;
    }
};

struct EndCase
{
    const char *name;
    bool cancel;     // Cancel clicked while the run works; else a limit failure
    prestr::Id told; // the box that ends the run
};

class RegenerationThatDoesNotEnd : public GenerationScreen,
                                   public ::testing::WithParamInterface<EndCase>
{
};

TEST_P(RegenerationThatDoesNotEnd, LeavesNoMesh)
{
    const EndCase &c = GetParam();
    // 8 x 8 regions of 5 x 5 divisions mesh within the limits; 6 x 6 would not.
    model::ModelData grid;
    kx::mesh::testing::ModelBuilder(grid).grid(8, 8, 5.0f, 5.0f, 5);
    open(grid);
    generateAndDecide(frame());
    ASSERT_GT(data().elementCount, 0);
    ASSERT_TRUE(enabled(cmd::ExportMesh));

    std::atomic<bool> cancelClicked{false};
    std::unique_ptr<QTimer> answering;
    if (c.cancel) {
        // The worker holds until Cancel has been clicked.
        host.whileBusy = [&cancelClicked, since = std::make_shared<QElapsedTimer>()] {
            if (!since->isValid())
                since->start();
            while (!cancelClicked.load() && !since->hasExpired(60000))
                std::this_thread::yield();
        };
        answering = kx::ui::testing::answerNextModal<CMeshWaitDlg>([&](CMeshWaitDlg *wait) {
            QTimer::singleShot(20, wait, [&, wait] {
                wait->cancelButton()->click();
                cancelClicked = true;
            });
        });
    } else {
        // Divisions the file's earlier mesh was not made with.
        model::ModelData &m = app->store().fileAccess();
        for (int s = 0; s < m.segmentCount; ++s)
            m.SegmentTable[s].divisionCount = 6;
    }
    host.boxAnswers = {id::Ok};
    frame()->runCommand(cmd::GenerateMesh);
    ASSERT_TRUE(waitUntil([&] { return frame()->pushedCount() == 0 && !host.shown.empty(); }));
    EXPECT_EQ(host.texts("box").back(), kx::ui::text(c.told).toStdString());
    EXPECT_EQ(data().elementCount, 0);
    EXPECT_EQ(data().nodeCount, 0);
    EXPECT_EQ(frame()->modelBar()->paneText(4).toStdString(), "要素数    0");
    EXPECT_FALSE(enabled(cmd::ExportMesh));
    EXPECT_FALSE(enabled(cmd::StartAnalysis));
    // The decided mesh the model held is gone from the model too: the file must follow.
    EXPECT_TRUE(data().Doc.modified);
    EXPECT_EQ(keptNodeNumbers(), "");
}

const EndCase kEnds[] = {
    {"Cancelled", true, prestr::MeshGenerationInterrupted},
    {"LimitFailure", false, prestr::TotalDivisionsTooMany},
};
INSTANTIATE_TEST_SUITE_P(Runs, RegenerationThatDoesNotEnd, ::testing::ValuesIn(kEnds),
                         kx::testing_support::CaseName{});

struct BackCase
{
    const char *name;
    bool savedMesh; // the model was opened with a decided mesh in its file
};

class BackWithoutDeciding : public GenerationScreen, public ::testing::WithParamInterface<BackCase>
{
};

// ｷｬﾝｾﾙ after a generation without a division change. A mesh the file holds goes as a change of
// the model (the title marked, an undo step, a save that writes no mesh), told as a data change,
// never as a change of the regions; a model that had no mesh is as it was before.
TEST_P(BackWithoutDeciding, LeavesTheModelAndItsFileWithoutAMesh)
{
    const BackCase &c = GetParam();
    frame()->undo().mode = undomode::EveryStep;
    model::ModelData grid;
    kx::mesh::testing::ModelBuilder(grid).grid(2, 2, 5.0f, 5.0f, 3);
    open(grid);
    if (c.savedMesh) {
        generateAndDecide(frame());
        frame()->runCommand(cmd::Save);
        ASSERT_FALSE(data().Doc.modified);
    }
    const int savedElements = data().elementCount;
    frame()->OnUndoTimer(); // the long interval ends
    frame()->OnUndoTimer(); // the model as saved is the undo snapshot
    std::vector<int> told;
    QObject::connect(frame(), &CPreMainWnd::modelChangeBroadcast, frame(),
                     [&told](int kind) { told.push_back(kind); });

    frame()->runCommand(cmd::GenerateMesh);
    ASSERT_TRUE(waitUntil([&] { return screen() && screen()->meshShown(); }));
    ASSERT_GT(data().elementCount, 0);
    screen()->backButton()->click();
    ASSERT_TRUE(waitUntil([&] { return frame()->pushedCount() == 0; }));

    EXPECT_EQ(data().elementCount, 0);
    EXPECT_EQ(keptNodeNumbers(), "");
    EXPECT_FALSE(enabled(cmd::StartAnalysis));
    for (int kind : told)
        EXPECT_FALSE(kind > 0 && (kind & int(model::ChangeKind::Regions))) << kind;
    const bool marked = frame()->windowTitle().contains(QString::fromUtf8("(更新)"));
    EXPECT_EQ(marked, c.savedMesh);
    EXPECT_EQ(bool(data().Doc.modified), c.savedMesh);
    if (!c.savedMesh)
        return;

    frame()->runCommand(cmd::Save);
    model::ModelData reread;
    ASSERT_TRUE(model::file::openModelFile(reread, data().Doc.path).ok);
    EXPECT_EQ(reread.elementCount, 0);
    EXPECT_EQ(keptNodeNumbers(&reread), "");
    // The undo step brings the decided mesh back.
    frame()->OnUndoTimer();
    frame()->OnUndoTimer();
    ASSERT_TRUE(enabled(cmd::Undo));
    frame()->runCommand(cmd::Undo);
    EXPECT_EQ(data().elementCount, savedElements);
}

const BackCase kBacks[] = {
    {"SavedMesh", true},
    {"NoMeshBefore", false},
};
INSTANTIATE_TEST_SUITE_P(Models, BackWithoutDeciding, ::testing::ValuesIn(kBacks),
                         kx::testing_support::CaseName{});

TEST_F(GenerationScreen, ShowsTheModelAtTheScaleAndCentreOfTheActiveWindow)
{
    model::ModelData geometry;
    kx::mesh::buildExcavationGeometry(geometry);
    open(geometry);
    CSubWnd *drawing = frame()->GetStepWnd(0);
    frame()->runCommand(cmd::StepDraw);
    settle();
    // Zoomed in twice about a point off the model's centre.
    const QSize client = drawing->canvas()->size();
    drawing->ZoomAt(client.width() / 3, client.height() / 3, drawing->GetScale() * 1.5f);
    drawing->ZoomAt(client.width() / 3, client.height() / 3, drawing->GetScale() * 1.5f);
    settle();
    const model::ViewTransform &v = drawing->view().transform();
    const model::FPoint centre =
        model::deviceToWorld(v, model::DevicePoint{v.width / 2, v.height / 2});
    const float scale = v.scale;

    frame()->runCommand(cmd::GenerateMesh);
    ASSERT_TRUE(waitUntil([&] { return screen() && screen()->meshShown(); }));
    for (QSize size : {QSize(1000, 760), QSize(760, 560)}) {
        frame()->resize(size);
        settle();
        const model::ViewTransform &g = screen()->view().transform();
        EXPECT_EQ(g.scale, scale) << size.width();
        const model::FPoint shown =
            model::deviceToWorld(g, model::DevicePoint{g.width / 2, g.height / 2});
        EXPECT_NEAR(shown.x, centre.x, 2.0f / scale) << size.width();
        EXPECT_NEAR(shown.y, centre.y, 2.0f / scale) << size.width();
    }
}

// Pushed, the screen asks for the decision while the mesh is still being generated; its keys
// are its own table's, whose hidden key opens the convergence settings over it.
TEST_F(GenerationScreen, PromptsForTheDecisionAtThePushAndItsHiddenKeyOpensTheConvergenceSettings)
{
    // The frame with the region window, whose analysis commands it carries.
    app.reset();
    ASSERT_NO_FATAL_FAILURE(start({installModelEditors, installMesh}));
    model::ModelData grid;
    kx::mesh::testing::ModelBuilder(grid).grid(2, 2, 5.0f, 5.0f, 3);
    open(grid);
    // The generation holds until the prompt shown under its wait dialog has been read.
    std::atomic<bool> read{false};
    host.whileBusy = [&read, since = std::make_shared<QElapsedTimer>()] {
        if (!since->isValid())
            since->start();
        while (!read.load() && !since->hasExpired(3000))
            std::this_thread::yield();
    };
    Prompt whileGenerating{prestr::Ready};
    const auto watching = kx::ui::testing::answerNextModal<CMeshWaitDlg>([&](CMeshWaitDlg *) {
        whileGenerating = frame()->currentPrompt();
        read = true;
    });
    frame()->runCommand(cmd::GenerateMesh);
    ASSERT_TRUE(waitUntil([&] { return screen() && screen()->meshShown(); }));
    EXPECT_EQ(whileGenerating, Prompt(prestr::PromptDecideOptimises));
    EXPECT_EQ(frame()->currentPrompt(), Prompt(prestr::PromptDecideOptimises));

    bool opened = false;
    const auto answering = kx::ui::testing::answerNextModal<CConverg>([&](CConverg *dlg) {
        opened = true;
        dlg->reject();
    });
    EXPECT_TRUE(frame()->keys().activate("Ctrl+Alt+Shift+F1"));
    EXPECT_TRUE(opened);
    EXPECT_NE(screen(), nullptr); // the screen stays under the dialog
}

// The screen's keys reach the frame's commands while the menu bar that shows them is hidden:
// Ctrl+C and Ctrl+Ins copy the screen's drawing, F9 shows and hides the overview, Ctrl+P lays out
// the pages over it, Ctrl+S saves and leaves the screen as it was. The file holds the shown mesh
// then: ｷｬﾝｾﾙ gives it up as a change of the model, so that the next save writes none.
TEST_F(GenerationScreen, ItsKeysActAndASaveKeepsItWhileCancelThenDropsTheSavedMesh)
{
    EditorAreas layout;
    installPageLayout(layout);
    layout.installOn(*frame());
    model::ModelData grid;
    kx::mesh::testing::ModelBuilder(grid).grid(2, 2, 5.0f, 5.0f, 3);
    open(grid);
    ASSERT_EQ(data().elementCount, 0);
    {
        // An edit not yet saved: the save writes the model whole, with the shown mesh.
        model::EditScope edit(app->store());
        edit.data().MaxIterations = 7;
        edit.changed(model::ChangeKind::DataOnly);
    }
    frame()->runCommand(cmd::GenerateMesh);
    ASSERT_TRUE(waitUntil([&] { return screen() && screen()->meshShown(); }));
    frame()->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return frame()->isActiveWindow(); }));
    const auto press = [&](QKeyCombination k) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : screen(), k.key(), k.keyboardModifiers());
        settle();
    };

    for (QKeyCombination k : {Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_Insert}) {
        QGuiApplication::clipboard()->clear();
        press(k);
        EXPECT_EQ(QGuiApplication::clipboard()->image().size(), screen()->size())
            << QKeySequence(k).toString().toStdString();
    }
    const bool overview = frame()->overview()->isVisible();
    press(QKeyCombination(Qt::Key_F9));
    EXPECT_NE(frame()->overview()->isVisible(), overview);
    press(QKeyCombination(Qt::Key_F9));
    EXPECT_EQ(frame()->overview()->isVisible(), overview);

    // The page layout over the screen, and back to it.
    press(Qt::CTRL | Qt::Key_P);
    ASSERT_EQ(frame()->pushedCount(), 2);
    EXPECT_NE(frame()->topScreen(), screen());
    frame()->PopModalScreen();
    settle();
    ASSERT_EQ(frame()->pushedCount(), 1);
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->isVisible());
    frame()->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return frame()->isActiveWindow(); }));

    const int elements = data().elementCount;
    press(Qt::CTRL | Qt::Key_S);
    model::ModelData saved;
    ASSERT_TRUE(model::file::openModelFile(saved, data().Doc.path).ok);
    EXPECT_EQ(saved.elementCount, elements);
    EXPECT_FALSE(data().Doc.modified);
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->meshShown());
    EXPECT_TRUE(screen()->decideButton()->isEnabled());
    EXPECT_EQ(data().elementCount, elements);

    screen()->backButton()->click();
    ASSERT_TRUE(waitUntil([&] { return frame()->pushedCount() == 0; }));
    EXPECT_EQ(data().elementCount, 0);
    EXPECT_TRUE(data().Doc.modified);
    EXPECT_TRUE(frame()->windowTitle().contains(QString::fromUtf8("(更新)")));
    frame()->runCommand(cmd::Save);
    model::ModelData reread;
    ASSERT_TRUE(model::file::openModelFile(reread, data().Doc.path).ok);
    EXPECT_EQ(reread.elementCount, 0);
}

// The bar's zoom buttons are the frame's: pressed, they arm the frame's zoom mode, whose click
// zooms the screen's drawing in, the point clicked brought to its centre (the step windows stay
// as they are); the mode ends with the screen.
TEST_F(GenerationScreen, ItsZoomButtonsArmTheFramesZoomModeOnItsDrawing)
{
    model::ModelData grid;
    kx::mesh::testing::ModelBuilder(grid).grid(2, 2, 5.0f, 5.0f, 3);
    open(grid);
    frame()->runCommand(cmd::GenerateMesh);
    ASSERT_TRUE(waitUntil([&] { return screen() && screen()->meshShown(); }));
    auto *bar = qobject_cast<kx::ui::CDlgBarEx *>(frame()->GetModalScreenBar());
    ASSERT_NE(bar, nullptr);
    const auto button = [&](int id) { return qobject_cast<QAbstractButton *>(bar->control(id)); };
    ASSERT_NE(button(cmd::ZoomOut), nullptr);
    ASSERT_NE(button(cmd::ZoomIn), nullptr);
    const float scale = screen()->view().transform().scale;
    const float drawing = frame()->GetStepWnd(0)->GetScale();

    button(cmd::ZoomIn)->click();
    settle();
    ASSERT_TRUE(frame()->zoomMode().active());
    EXPECT_EQ(screen()->view().transform().scale, scale) << "armed, not zoomed";
    EXPECT_TRUE(frame()->action(cmd::ZoomIn)->isChecked());
    const QPoint at(screen()->width() / 3, screen()->height() / 3);
    const model::FPoint under =
        model::deviceToWorld(screen()->view().transform(), model::DevicePoint{at.x(), at.y()});
    for (auto [type, buttons, time] : {std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, 1000},
                                       {QEvent::MouseButtonRelease, Qt::NoButton, 1050}}) {
        QMouseEvent e(type, QPointF(at), screen()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      buttons, Qt::NoModifier);
        e.setTimestamp(ulong(time));
        QApplication::sendEvent(screen(), &e);
    }
    const model::ViewTransform &v = screen()->view().transform();
    EXPECT_FLOAT_EQ(v.scale, scale * 1.5f);
    const model::FPoint centre =
        model::deviceToWorld(v, model::DevicePoint{v.width / 2, v.height / 2});
    EXPECT_NEAR(centre.x, under.x, 2.0f / v.scale);
    EXPECT_NEAR(centre.y, under.y, 2.0f / v.scale);
    EXPECT_EQ(frame()->GetStepWnd(0)->GetScale(), drawing);

    screen()->backButton()->click();
    ASSERT_TRUE(waitUntil([&] { return frame()->pushedCount() == 0; }));
    EXPECT_FALSE(frame()->zoomMode().active());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace kx::pre::ui
