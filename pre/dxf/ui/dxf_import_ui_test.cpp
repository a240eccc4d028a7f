// The DXF import in the real pre-processor frame under the offscreen platform: from the File
// menu's command and from a drawing dropped on the frame, through the read settings dialog; a
// refused drawing shows its message and leaves every byte of the model as it was; the dialog's
// checks, its scale rule and the settings it keeps.
#include "pre/dxf/ui/dxf_import_command.h"

#include "library/host/scripted_host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/testing/wait_until.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/core/ui/editor_areas.h"
#include "pre/dxf/testing/dxf_drawings.h"
#include "pre/dxf/ui/dxf_read_dlg.h"
#include "pre/dxf/ui/install.h"
#include "pre/dxf/ui/multi_check_list_box.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"
#include "pre/frame/undo_snapshots.h"
#include "pre/geometry_editor/ui/draw_wnd.h"
#include "pre/geometry_editor/ui/install.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kx::pre::ui {
namespace {

using dxf::testing::drawing;

class DxfImportWindow : public ::testing::Test
{
public:
    void SetUp() override
    {
        EditorAreas areas;
        installGeometryEditor(areas);
        installDxfImport(areas);
        PreProcessorSettings().MDIMaximized.setValue(false);
        app = std::make_unique<CPrepApp>(areas, &host);
        ASSERT_TRUE(app->InitInstance({}, false));
        frame()->show();
        saved = dxfImportDialogs();
        dxfImportSettings() = {};
        dxfImportDialogs().chooseLayers =
            [this](QWidget *parent, const std::vector<std::string> &layers,
                   std::vector<std::string> &chosen, dxf::Scales &scales) {
                parents.push_back(parent);
                offered = layers;
                editOpenWhileAsking = editOpenWhileAsking || app->store().editOpen();
                chosen = layersToChoose.empty() ? layers : layersToChoose;
                if (chosenScales)
                    scales = *chosenScales;
                return !cancel;
            };
    }
    void TearDown() override
    {
        dxfImportDialogs() = saved;
        app.reset();
    }
    CPreMainWnd *frame() { return app->frame(); }
    const model::ModelData &model() { return app->store().data(); }

    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    std::unique_ptr<CPrepApp> app;
    DxfImportDialogs saved;
    std::vector<QWidget *> parents;
    std::vector<std::string> offered;
    std::vector<std::string> layersToChoose;
    std::optional<dxf::Scales> chosenScales;
    bool cancel = false;
    bool editOpenWhileAsking = false;
};

// Highlighted in the File menu, in the drawing window and in another step window, the import
// item shows its prompt on the one line of the prompt pane, not the tool tip after it.
TEST_F(DxfImportWindow, ItemShowsItsOneLinePrompt)
{
    QAction *item = frame()->action(cmd::ImportDrawing);
    ASSERT_NE(item, nullptr);
    for (int step : {0, 4}) {
        frame()->ActivateStepWnd(step);
        frame()->updateCommands();
        item->showStatusText(frame()->menuBar());
        EXPECT_EQ(frame()->promptBar()->paneText(0),
                  QString::fromUtf8("DXFファイルの図形を作図データとして読み込みます。"))
            << "step window " << step;
    }
}

TEST_F(DxfImportWindow, FileMenuCommandAsksForTheDrawingAndImportsIt)
{
    QAction *item = nullptr;
    for (QAction *popup : frame()->menuBar()->actions())
        if (popup->menu() && popup->text() == QString::fromUtf8("ファイル(&F)"))
            for (QAction *a : popup->menu()->actions())
                if (a->text() == QString::fromUtf8("DXFファイル読み込み(&D)..."))
                    item = a;
    ASSERT_NE(item, nullptr) << "no import item in the File menu";
    std::vector<QWidget *> fileParents;
    dxfImportDialogs().chooseFile = [&](QWidget *parent) {
        fileParents.push_back(parent);
        return drawing("blocks_r2000");
    };
    chosenScales = dxf::Scales{1.0f, 2.0f, 0.0f, 0.0f};
    frame()->updateCommands();
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    ASSERT_EQ(fileParents.size(), 1u);
    EXPECT_EQ(fileParents[0], frame()->GetStepWnd(0)); // the drawing window asks
    EXPECT_EQ(model().segmentCount, 23);
    EXPECT_EQ(model().KeyPointTable[1].x, 202.0f); // (101, 0) at CAD scale 2
    EXPECT_EQ(model().Doc.modified, 1);
    EXPECT_TRUE(checkStore(model()).ok());
    // The dialog's values stay for the next import.
    EXPECT_EQ(dxfImportSettings().cadScale, 2.0f);
}

TEST_F(DxfImportWindow, DroppedDrawingIsImportedWithTheFrameAsParent)
{
    layersToChoose = {"Soil"};
    frame()->dropFiles({drawing("layers_r12")});
    ASSERT_EQ(parents.size(), 1u);
    EXPECT_EQ(parents[0], frame());
    // The frame's timers may write the undo snapshot while the dialog shows.
    EXPECT_FALSE(editOpenWhileAsking);
    EXPECT_NE(std::find(offered.begin(), offered.end(), "Wall"), offered.end());
    EXPECT_EQ(model().segmentCount, 1);
    EXPECT_EQ(model().KeyPointTable[0].y, 1.0f);
}

TEST_F(DxfImportWindow, RefusedDrawingShowsItsMessageAndLeavesTheModel)
{
    const auto before = testing::Snapshot(model());
    host.boxAnswers = {id::Ok};
    frame()->dropFiles({drawing("self_insert")});
    ASSERT_EQ(host.texts("box").size(), 1u);
    EXPECT_NE(host.texts("box")[0].find("自分自身を挿入"), std::string::npos);
    EXPECT_EQ(testing::Snapshot(model()), before);
    EXPECT_EQ(model().Doc.modified, 0);
}

// A million layers: refused before the dialog would list them, with the words of dxfimport.
TEST_F(DxfImportWindow, DrawingBeyondTheLimitsIsRefusedBeforeTheDialogAsTheProgramRefusesIt)
{
    testing_support::TempDir dir;
    const std::string path = dir.file("layers.dxf");
    {
        std::ofstream out(path, std::ios::binary);
        out << "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n";
        for (int i = 0; i < 1000000; ++i)
            out << "0\nLAYER\n2\nLayer" << i << "\n70\n0\n62\n7\n";
        out << "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
    }
    const std::string err = dir.file("stderr.txt");
    const int raw = std::system(
        (std::string(KX_BIN_DIR "/dxfimport ") + path + " " + dir.file("out.pmxl") + " 2> " + err)
            .c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    std::ifstream in(err);
    std::string programSays;
    std::getline(in, programSays);
    const auto before = testing::Snapshot(model());
    host.boxAnswers = {id::Ok};
    frame()->dropFiles({path});
    EXPECT_TRUE(parents.empty()) << "the dialog was offered " << offered.size() << " layers";
    ASSERT_EQ(host.texts("box").size(), 1u);
    const std::string shown = host.texts("box")[0];
    EXPECT_NE(shown.find("画層とブロックが多すぎます"), std::string::npos) << shown;
    // "dxfimport: FILE: MESSAGE"
    EXPECT_EQ(programSays, "dxfimport: " + path + ": " + shown);
    EXPECT_EQ(testing::Snapshot(model()), before);
}

TEST_F(DxfImportWindow, CancelledDialogAndEmptyLayersChangeNothing)
{
    cancel = true;
    frame()->dropFiles({drawing("lines_r12")});
    EXPECT_EQ(model().keyPointCount, 0);
    EXPECT_TRUE(host.shown.empty());
    cancel = false;
    layersToChoose = {"NoSuchLayer"};
    frame()->dropFiles({drawing("lines_r12")});
    EXPECT_EQ(model().keyPointCount, 0);
    EXPECT_EQ(model().Doc.modified, 0);
    EXPECT_EQ(host.texts("status").size(), 1u);
}

// The real dialog, answered as a user would once it shows.
TEST_F(DxfImportWindow, ReadSettingsDialogTakesTheCheckedLayersAndTheScales)
{
    dxfImportDialogs().chooseLayers = saved.chooseLayers;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<CDXFReadDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        seen = true;
        CMultiCKLBox *list = dlg->layerList();
        ASSERT_GE(list->count(), 2);
        for (int i = 0; i < list->count(); ++i)
            EXPECT_EQ(list->item(i)->checkState(), Qt::Checked) << i;
        // Only "A" stays checked: the lines' layer.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() != "A")
                list->item(i)->setCheckState(Qt::Unchecked);
        dlg->cadScaleEdit()->setText("0");
        dlg->accept(); // a scale of 0: stays open
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(dxfImportSettings().cadScale, 0.0f);
        dlg->cadScaleEdit()->setText("3");
        dlg->refXEdit()->setText("10");
        dlg->accept();
    });
    frame()->dropFiles({drawing("lines_r12")});
    ASSERT_TRUE(seen);
    ASSERT_EQ(model().segmentCount, 2);
    EXPECT_EQ(model().KeyPointTable[1].point(),
              (model::FPoint{40.0f, 0.0f})); // (10, 0) * 3 + (10, 0)
    EXPECT_EQ(dxfImportSettings().cadScale, 3.0f);
    EXPECT_EQ(dxfImportSettings().refX, 10.0f);
}

// The undo timer ticks under the open dialog with a change pending: it writes its snapshot (a
// file command, refused inside an edit), and the import then goes on.
TEST_F(DxfImportWindow, UndoSnapshotIsWrittenWhileTheDialogAsks)
{
    dxfImportDialogs().chooseLayers = saved.chooseLayers;
    frame()->undo().mode = undomode::EveryStep;
    frame()->undo().time = 0; // the first tick 100 ms after the restart
    frame()->RestartUndoTimer();
    {
        model::EditScope edit(app->store()); // a change the next tick is to write
        edit.changed(model::ChangeKind::DataOnly);
    }
    bool answered = false;
    QElapsedTimer clock;
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, [&] {
        auto *dlg = qobject_cast<CDXFReadDlg *>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        if (!clock.isValid())
            clock.start();
        if (!std::filesystem::exists(frame()->undo().currentPath()) && clock.elapsed() < 60000)
            return;
        answered = true;
        dlg->accept();
    });
    answering.start(10);
    frame()->dropFiles({drawing("lines_r12")});
    answering.stop();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(std::filesystem::exists(frame()->undo().currentPath()));
    EXPECT_EQ(model().segmentCount, 2);
    EXPECT_FALSE(app->store().editOpen());
}

TEST(MultiCheckListBox, SpaceAndCheckBoxClicksActOnTheWholeSelection)
{
    CMultiCKLBox list;
    for (const char *name : {"a", "b", "c"})
        list.addCheckedItem(name, name);
    list.show();
    list.setFocus();
    list.setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    list.item(2)->setSelected(true);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(&list, &space);
    EXPECT_EQ(list.checkedKeys(), QList<QByteArray>{"b"});
    // An unselected item's check turns alone.
    list.toggleSelection(list.item(1));
    EXPECT_TRUE(list.checkedKeys().isEmpty());
    list.toggleSelection(list.item(2));
    EXPECT_EQ(list.checkedKeys(), (QList<QByteArray>{"a", "c"}));
}

} // namespace
} // namespace kx::pre::ui

namespace kx::pre::ui {
namespace {

TEST(DxfReadDialog, ShiftJisLayerNamesAreShownDecodedAndGivenBackAsTheyWere)
{
    dxf::Scales settings;
    const std::string soil = "\x93\x79", wall = "Wall\xe5\xa3\x81"; // "土" in Shift_JIS; UTF-8
    CDXFReadDlg dlg(nullptr, settings, {soil, wall});
    ASSERT_EQ(dlg.layerList()->count(), 2);
    EXPECT_EQ(dlg.layerList()->item(0)->text(), QString::fromUtf8("土"));
    EXPECT_EQ(dlg.layerList()->item(1)->text(), QString::fromUtf8("Wall壁"));
    dlg.layerList()->item(1)->setCheckState(Qt::Unchecked);
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.chosenLayers(), std::vector<std::string>{soil});
}

} // namespace
} // namespace kx::pre::ui
