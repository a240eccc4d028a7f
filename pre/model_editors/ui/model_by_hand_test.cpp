// A model made by hand in the real pre-processor frame (offscreen): the excavation example's
// drawn geometry, opened without regions, materials or mesh, gets its regions recognised in the
// region window, two materials defined in the material editor and assigned by clicks, the
// physical model and the convergence settings set in their dialogs; saved, its solver input is
// taken by the Solver program, and the values come back in the dialogs after reopening.

#include "pre/model_editors/ui/fuk_wnd.h"

#include "library/controls/numeric_field.h"
#include "library/grid/grid_clipboard.h"
#include "library/host/scripted_host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "library/ui/grid_ctrl.h"
#include "library/ui/grid_ex_ctrl.h"
#include "library/ui/num_input_dlg.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/testing/input_events.h"
#include "library/ui/ui_text.h"
#include "model/file/example_models.h"
#include "model/file/model_check.h"
#include "model/file/model_file.h"
#include "model/solver_input/step_counts.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/core/ui/editor_areas.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"
#include "pre/mesh/renumber_nodes.h"
#include "pre/mesh/testing/model_builder.h"
#include "pre/mesh/testing/solver_run.h"
#include "pre/model_editors/material_library.h"
#include "pre/model_editors/region_recognition.h"
#include "pre/model_editors/testing/planted_file.h"
#include "pre/model_editors/ui/install.h"
#include "pre/model_editors/ui/material_dialogs.h"
#include "pre/model_editors/ui/settings_dialogs.h"
#include "pre/resources/pre_string_ids.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx::pre::ui {
namespace {

using kx::testing_support::operator<<;
using testing_support::EnvScope;
using testing_support::TempDir;
namespace input = kx::testing_input;

// Handling one event can post others, such as layout, paint and focus events after a resize, so
// one pass of the queue is not enough. The number of passes is fixed so that a window that keeps
// posting events cannot hold the test here.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Runs `act` on the modal dialog of type D once it is open; `start` opens it (and returns when
// the dialog has ended).
template <class D> bool inDialog(const std::function<void()> &start, std::function<void(D *)> act)
{
    // Returns true once a visible dialog of type D was met and `act` ran on it. `act` has to end
    // the dialog, by OK or by reject(), because start() comes back only when the dialog's own
    // event loop has ended.
    bool seen = false;
    // The poll is a std::function held by name so that it can queue itself again. It refers to
    // variables of this call, which stay alive while start() blocks in the dialog's event loop.
    std::function<void()> poll = [&] {
        auto *dlg = qobject_cast<D *>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible()) {
            // Also taken while a dialog of another type is on top. That lets calls nest: with
            // CConverg open, an inner inDialog<CLoadDivVal> finds CConverg first, fails the cast
            // and tries again 10 ms later.
            QTimer::singleShot(10, poll);
            return;
        }
        seen = true;
        // Focus moves within the active window only, as on a desktop.
        dlg->activateWindow();
        QApplication::setActiveWindow(dlg);
        act(dlg);
    };
    // Queued before start(), because start() does not return while the dialog is open. The timer
    // then fires from within the dialog's nested event loop.
    QTimer::singleShot(0, poll);
    start();
    return seen;
}

void clickOk(QDialog *d)
{
    // The button is found by its text, with or without the mnemonic's "&", so one helper serves
    // dialogs that build their OK differently. A click need not close the dialog: an input can be
    // refused, and the tests that expect this look at isVisible() afterwards.
    for (QPushButton *b : d->findChildren<QPushButton *>())
        if (b->text() == "OK" || b->text() == "&OK") {
            // The search ends with the first match, since the click can run the dialog's whole
            // confirmation, message boxes included, before it returns.
            b->click();
            return;
        }
    ADD_FAILURE() << "no OK button";
}

// Types text into a line edit as keys, replacing what it held.
void type(QLineEdit *e, const QString &text)
{
    // Taking the focus is part of the effect. In the material editor the first value field that
    // gets it commits the name typed in the name box, so calling this on a field can raise the
    // registration question.
    e->setFocus();
    e->selectAll();
    // Backspace on the full selection empties the edit by the keyboard path, so the widget sees an
    // edit made by a user and not a setText().
    input::keyClick(e, Qt::Key_Backspace);
    // Each character goes in as the text of a key event with no key code, which is how names such
    // as "砂" can be typed although no key stands for them.
    for (QChar c : text)
        input::keyClick(e, Qt::Key_unknown, Qt::NoModifier, QString(c));
}

// Types on a keypad's buttons, as a user does with the mouse: its clear key first.
void onKeypad(kx::CNumInpDlg *d, const char *keys)
{
    // The keypad's buttons carry their numeric id as object name. A missing button is reported as
    // a failure and the remaining keys are still pressed.
    auto press = [d](int id) {
        if (auto *b = d->findChild<QPushButton *>(QString::number(id)))
            b->click();
        else
            ADD_FAILURE() << "no keypad button " << id;
    };
    press(kx::keypad::Clear);
    // A character's own code is its button's id: "21" presses the button named "50" and then the
    // one named "49".
    for (const char *k = keys; *k; ++k)
        press(*k);
}

// Fixture that runs the whole application against a scripted host. Message boxes are answered from
// host.boxAnswers and recorded in host.shown, so a test queues its answers before the action that
// raises the boxes and reads afterwards what was told. Settings live in memory and the data folder
// is temporary, so tests do not see each other's materials or formats.
class ModelByHand : public ::testing::Test
{
public:
    void SetUp() override
    {
        EditorAreas areas;
        installModelEditors(areas);
        // Stored before the application is built, so that a frame reading the setting at its start
        // finds this value.
        PreProcessorSettings().MDIMaximized.setValue(false);
        app = std::make_unique<CPrepApp>(areas, &host);
        ASSERT_TRUE(app->InitInstance({}, false));
        frame()->resize(1000, 750);
        frame()->show();
        settle();
        // Connected after the window has settled, so broadcasts of the start are not counted. The
        // counter then runs through the test; a test sets it to zero just before the command whose
        // notices it wants to count.
        QObject::connect(frame(), &CPreMainWnd::modelChangeBroadcast, frame(),
                         [this](int) { ++notices; });
    }
    // The application holds a pointer to the host and works on the settings and the data folder,
    // so it is ended here while all of them still exist.
    void TearDown() override { app.reset(); }
    CPreMainWnd *frame() { return app->frame(); }
    model::ModelStore &store() { return app->store(); }
    const model::ModelData &data() { return store().data(); }
    // Step window 1 is the region window. The result is null if that step has no window or one of
    // another type; the first test asserts that it is there.
    CFukWnd *regions() { return dynamic_cast<CFukWnd *>(frame()->GetStepWnd(1)); }

    // The drawn geometry of the excavation example: no regions, materials or mesh.
    std::string drawnGeometry()
    {
        // Builds the finished example and strips what the tests are to make by hand, so the
        // geometry is the example's own while regions, materials and mesh are gone. The result is
        // written as a model file and its path returned, so the tests enter by OpenModel.
        auto st = std::make_unique<model::ModelData>();
        model::file::buildExcavationStep(*st, 1, 0.0f);
        for (int r = 0; r < st->regionCount; ++r)
            st->RegionTable[r] = model::fukur{};
        st->regionCount = 0;
        // The segments carry traces of the regions just removed: their use by regions and the
        // Reversed flag. Left in place, they would contradict a region count of zero when regions
        // are recognised again.
        for (int i = 0; i < st->segmentCount; ++i) {
            st->SegmentTable[i].regionUse = 0;
            st->SegmentTable[i].flags &= static_cast<uint16_t>(~model::segflag::Reversed);
        }
        st->materialCount = 0;
        st->MaterialNames.clear();
        // The values are zeroed in place and the table keeps its size; the names, by contrast, are
        // a list that is emptied along with the count.
        std::fill(st->MaterialTable.begin(), st->MaterialTable.end(), 0.0f);
        st->elementCount = st->nodeCount = 0;
        st->meshGenerated = 0;
        const std::string path = dir.file("drawn.pmxl");
        st->Doc.path = path;
        model::file::WriteOptions o;
        o.view = model::file::windowlessView(*st);
        o.create = true;
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this
        // function has to return the path.
        EXPECT_TRUE(model::file::writeModelFile(*st, path, o).ok);
        return path;
    }

    // Clicks the world point in the region window.
    void clickAt(model::FPoint w)
    {
        CFukWnd *wnd = regions();
        // The position depends on the view's current transform, so the model should be open and
        // fitted into the window before a click. Press and release at the same point make a click;
        // a drag needs moves in between.
        const model::DevicePoint d = model::worldToDevice(wnd->view().transform(), w);
        input::mouse(wnd->canvas(), QEvent::MouseButtonPress, QPoint(d.x, d.y));
        input::mouse(wnd->canvas(), QEvent::MouseButtonRelease, QPoint(d.x, d.y));
        settle();
    }

    // Registers a material in the open editor by typing its name and values.
    void defineMaterial(CSetMatVal *dlg, const QString &name, std::initializer_list<float> values)
    {
        auto *names = dlg->findChild<QComboBox *>("1401");
        // Queued before the typing: the question comes from inside the first type() on a value
        // field below, when that field takes the focus, and by then the answer has to be waiting.
        host.boxAnswers.push_back(id::Yes); // "register the new material?"
        type(names->lineEdit(), name);
        int k = 0; // the first value field taking the focus registers the name
        for (float v : values) {
            // Values go to the enabled fields in slot order, passing over slots the current
            // physical model does not use. With Huber-Von Mises the sixth value thus ends in slot
            // 9, not in slot 5. A call must not give more values than there are enabled fields.
            while (!dlg->findChild<kx::CFloatEdit *>(QString::number(1410 + k))->isEnabled())
                ++k;
            auto *f = dlg->findChild<kx::CFloatEdit *>(QString::number(1410 + k));
            // Six significant digits are the default here, which hides the float's rounding: 0.3f
            // widened to double is about 0.300000012 and is still typed as "0.3".
            type(f, QString::number(double(v)));
            // Tab leaves the field as a user would, so the value is committed before the next one
            // is typed.
            input::keyClick(f, Qt::Key_Tab);
            ++k;
        }
    }

    // The order of these members matters. settingsScope refers to settings and dataHome takes its
    // path from dir, so each must follow what it uses; app comes after all of them and is
    // therefore also destroyed before them.
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    TempDir dir;
    EnvScope dataHome{"KX_DATA_HOME", dir.path().string()};
    std::unique_ptr<CPrepApp> app;
    int notices = 0;
};

// The steps build on each other. Regions have to exist before a material can be assigned to them,
// and the physical model decides which value fields are enabled, so it is set before the materials
// are typed. Moving a step means checking what the later ones read.
TEST_F(ModelByHand, ExcavationGeometryBecomesAModelTheSolverTakes)
{
    ASSERT_NE(regions(), nullptr);
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    frame()->ActivateStepWnd(1);
    settle();
    CFukWnd *wnd = regions();
    wnd->fitModel();
    settle();
    EXPECT_TRUE(wnd->toolBar()->isVisible());

    // Regions: all closed areas at once; one command, one notice.
    notices = 0;
    // The counter was reset after opening the model, so what is counted is the command alone: two
    // regions are made, yet one notice goes out.
    frame()->runCommand(fukcmd::RecognizeAll);
    ASSERT_EQ(data().regionCount, 2);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(store().doc().modified, 1);

    // Physical model: elasto-plastic Huber-Von Mises, plane strain.
    EXPECT_TRUE(inDialog<CPhysModel>([&] { frame()->runCommand(fukcmd::PhysicalModel); },
                                     [](CPhysModel *d) {
                                         // Controls are found by their numeric id as object name.
                                         // Such ids are unique within one dialog only: "1240" is
                                         // the increment count in CConverg and a button in
                                         // CLoadDivVal.
                                         d->findChild<QRadioButton *>("1210")->click();
                                         d->findChild<QComboBox *>("1217")->setCurrentIndex(1);
                                         clickOk(d);
                                     }));
    // The list position and the stored code differ: Huber-Von Mises is entry 1 of the list and is
    // stored as 2.
    EXPECT_EQ(data().MaterialModel, 2);

    // Two materials, typed into the editor; the library gets their files.
    host.boxAnswers.push_back(id::Ok); // "no material registered yet"
    EXPECT_TRUE(
        inDialog<CSetMatVal>([&] { frame()->runCommand(fukcmd::MaterialValues); },
                             [&](CSetMatVal *d) {
                                 // Six values for the six enabled slots, in slot order. Typing the
                                 // second name over the first registers a second material; the
                                 // first one keeps its values.
                                 defineMaterial(d, "砂質土", {30000, 0.3f, 1, 18, 1000, 35});
                                 defineMaterial(d, "粘性土", {8000, 0.35f, 1, 17, 2000, 20});
                                 clickOk(d);
                             }));
    ASSERT_EQ(data().materialCount, 2);
    EXPECT_EQ(data().MaterialNames[1].name, "粘性土");
    // The table holds the materials' rows one after another, kMaterialValues apart, so material 2
    // starts at index kMaterialValues and its slot 9 is at kMaterialValues + 9.
    EXPECT_FLOAT_EQ(data().MaterialTable[model::kMaterialValues + 0], 8000);
    EXPECT_FLOAT_EQ(data().MaterialTable[model::kMaterialValues + 9], 20); // von Mises: slot H
    // A fresh library object, so the names come from the files that the editor's OK wrote and not
    // from anything the editor held.
    const MaterialLibrary library;
    EXPECT_EQ(library.names(), (std::vector<std::string>{"砂質土", "粘性土"}));

    // Convergence: two increments of equal shares through the shares' dialog.
    EXPECT_TRUE(inDialog<CConverg>([&] { frame()->runCommand(fukcmd::Convergence); },
                                   [&](CConverg *d) {
                                       auto *count = d->findChild<QLineEdit *>("1240");
                                       // The count has to be more than the model's initial one for
                                       // the shares to be set: once "2" is typed the button for
                                       // the shares is enabled, which is checked before it is
                                       // clicked.
                                       type(count, "2");
                                       auto *shares = d->findChild<QPushButton *>("1237");
                                       ASSERT_TRUE(shares->isEnabled());
                                       EXPECT_TRUE(inDialog<CLoadDivVal>(
                                           [&] { shares->click(); },
                                           [](CLoadDivVal *s) {
                                               // This button fills in equal shares, 1/2 = 0.5 for
                                               // each of the two increments, as checked in the
                                               // model below.
                                               s->findChild<QPushButton *>("1240")->click();
                                               clickOk(s);
                                           }));
                                       clickOk(d);
                                   }));
    EXPECT_EQ(data().IncrementCount, 2);
    EXPECT_EQ(data().LoadIncrementRatios, (std::vector<float>{0.5f, 0.5f}));

    // Materials by clicks: the lower layer the first, the upper the second.
    for (int m = 0; m < 2; ++m) {
        // The lower layer lies between y = 0 and y = 5 and the upper one above it, so 2.5 and 7.5
        // at x = 5 are well inside each and away from any segment that a click could pick instead.
        clickAt({5.0f, m == 0 ? 2.5f : 7.5f});
        ASSERT_EQ(wnd->selectedRegions().size(), 1u);
        notices = 0;
        EXPECT_TRUE(inDialog<CMatNameDlg>([&] { frame()->runCommand(fukcmd::AssignMaterial); },
                                          [m](CMatNameDlg *d) {
                                              // The list's index m becomes material number m + 1
                                              // in the region: index 0 gives 1 and index 1 gives
                                              // 2, as checked after the loop.
                                              d->findChild<QComboBox *>("1400")->setCurrentIndex(m);
                                              clickOk(d);
                                          }));
        EXPECT_LE(notices, 1);
    }
    // The regions are looked up by a point inside them, so the test does not depend on the order
    // in which recognition numbered them.
    const int lower = regionAtPoint(data(), {5, 2.5f}), upper = regionAtPoint(data(), {5, 7.5f});
    EXPECT_EQ(data().RegionTable[lower].materialNumber, 1);
    EXPECT_EQ(data().RegionTable[upper].materialNumber, 2);

    // The mesh, as the generation command makes it.
    {
        model::EditScope edit(store());
        // Regions and members are numbered before the generation, and the nodes are renumbered
        // once it has made them. The generation is called directly and not by its command, so
        // meshGenerated is set here by hand, and changed() announces the edit before the scope
        // ends.
        model::NumberRegionsAndMembers(edit.data());
        ASSERT_EQ(mesh::testing::runGeneration(edit.data()).outcome, mesh::RunOutcome::Generated);
        mesh::RenumberNodes(edit.data(), 1);
        edit.data().meshGenerated = 1;
        edit.changed(model::ChangeKind::DataOnly);
    }
    ASSERT_GT(data().elementCount, 0);

    // The check before an analysis passes without a word; saved, the Solver takes it.
    const std::size_t boxes = host.texts("box").size();
    {
        model::EditScope edit(store());
        EXPECT_EQ(model::file::CheckModelBeforeAnalysis(edit.data()), 0);
    }
    // Counts are compared because earlier steps have already raised boxes. The text of the last
    // box is fetched only if the comparison fails, to say what the check complained about.
    EXPECT_EQ(host.texts("box").size(), boxes) << host.texts("box").back();
    const std::string path = dir.file("by hand.pmxl");
    // Stands in for the file dialog, so Save As takes this path without opening a window. The name
    // contains a blank, which the solver run further down then has to cope with.
    frame()->chooseFile = [&](bool) { return path; };
    frame()->runCommand(cmd::SaveAs);
    ASSERT_EQ(store().doc().path, path);
    // A folder of its own for the solver's run, apart from the one that holds the model and the
    // material files.
    TempDir run;
    EXPECT_TRUE(mesh::testing::solveModelFile(path, run));

    // Reopened, the dialogs show the same values.
    frame()->runCommand(cmd::New);
    // The emptied model is checked first: what the dialogs show after reopening can then come only
    // from the file.
    ASSERT_EQ(data().regionCount, 0);
    ASSERT_TRUE(frame()->OpenModel(path));
    EXPECT_EQ(data().regionCount, 2);
    EXPECT_TRUE(
        inDialog<CPhysModel>([&] { frame()->runCommand(fukcmd::PhysicalModel); },
                             [](CPhysModel *d) {
                                 EXPECT_TRUE(d->findChild<QRadioButton *>("1210")->isChecked());
                                 EXPECT_EQ(d->findChild<QComboBox *>("1217")->currentIndex(), 1);
                                 d->reject();
                             }));
    EXPECT_TRUE(inDialog<CConverg>([&] { frame()->runCommand(fukcmd::Convergence); },
                                   [](CConverg *d) {
                                       EXPECT_EQ(d->findChild<QLineEdit *>("1240")->text(), "2");
                                       d->reject();
                                   }));
    EXPECT_TRUE(inDialog<CSetMatVal>(
        [&] { frame()->runCommand(fukcmd::MaterialValues); },
        [](CSetMatVal *d) {
            auto *names = d->findChild<QComboBox *>("1401");
            ASSERT_EQ(names->count(), 2);
            EXPECT_EQ(names->itemText(1), QString::fromUtf8("粘性土"));
            names->setCurrentIndex(1);
            // setCurrentIndex() alone does not emit activated(), which Qt sends for a choice made
            // by the user, so the test sends it for the editor to load the second material.
            emit names->activated(1);
            EXPECT_FLOAT_EQ(d->findChild<kx::CFloatEdit *>("1410")->GetFloat(), 8000);
            // Field ids are 1410 plus the slot, so "1419" is slot 9, where the sixth value of the
            // second material was typed.
            EXPECT_FLOAT_EQ(d->findChild<kx::CFloatEdit *>("1419")->GetFloat(), 20);
            d->reject();
        }));
    EXPECT_EQ(data().RegionTable[regionAtPoint(data(), {5, 7.5f})].materialNumber, 2);
}

// A name typed into the choice of a material is registered by the question's Yes and assigned at
// OK: the dialog and its question run with no edit open, and the model changes in one command.
// The advice names the recommended count in each of its places; the count's label keeps its fixed
// text while the spin enforces the settings' bound.
TEST_F(ModelByHand, DuncanChangAdviceAndTheIncrementBoundShowTheSettingsCounts)
{
    // Two different settings: 12 is the count the advice recommends and sets, 40 is the upper
    // bound of the increment count's spin. Both are chosen so that they show up in the checks as
    // distinct numbers.
    PreProcessorSettings().DefaultMincs.setValue(12);
    PreProcessorSettings().DefaultMaxMincs.setValue(40);
    {
        model::EditScope edit(store());
        edit.data().MaterialModel = 0; // no criterion: the stored nonlinear model stays
        edit.data().NonlinearModel = 3;
        // A count of 2 lies far from the recommended 12, so the confirmed dialog gives its advice
        // and replaces the count, which the checks below read as 12.
        edit.data().IncrementCount = 2;
        edit.changed(model::ChangeKind::DataOnly);
    }
    host.boxAnswers.push_back(id::Ok);
    EXPECT_TRUE(inDialog<CPhysModel>([&] { frame()->runCommand(fukcmd::PhysicalModel); },
                                     [](CPhysModel *d) { clickOk(d); }));
    EXPECT_EQ(data().IncrementCount, 12);
    ASSERT_FALSE(host.texts("box").empty());
    EXPECT_EQ(host.texts("box").back(),
              "Duncan-Chang の場合、収束特性により荷重増分数は 12 "
              "前後であることを推奨します。荷重増分数に既定値 12 を設定します。");
    QStringList labels;
    EXPECT_TRUE(inDialog<CConverg>([&] { frame()->runCommand(fukcmd::Convergence); },
                                   [&](CConverg *d) {
                                       for (QLabel *l : d->findChildren<QLabel *>())
                                           labels << l->text();
                                       // The bound follows the setting, 40, although the label
                                       // checked below goes on saying 20. Both are expected; a
                                       // change that ties the label to the setting breaks this
                                       // test.
                                       EXPECT_EQ(d->findChild<kx::CSpinEdit *>("1240")->maximum(),
                                                 40);
                                       d->reject();
                                   }));
    EXPECT_TRUE(labels.contains(QString::fromUtf8("荷重増分数(≦20) (&D)")))
        << labels.join('|').toStdString();
}

// The region window gives the frame the model's settings: they lead the analysis menu in every
// step window, in their groups, before the run commands.
TEST_F(ModelByHand, TheModelSettingsLeadTheAnalysisMenuInTheirGroups)
{
    for (int step : {0, 1, 4}) {
        frame()->ActivateStepWnd(step);
        // Run for every step before the menu is read, so that the items compared are those brought
        // up to date for the window just activated.
        frame()->updateCommands();
        auto *analysis = frame()->menuBar()->findChild<QMenu *>("analysisMenu");
        ASSERT_NE(analysis, nullptr);
        const QList<QAction *> items = analysis->actions();
        // A 0 stands for a separator, so the list gives the groups as well as the order. Items
        // after StartAnalysis are not looked at, which is why the size check asks for at least
        // this many.
        const std::vector<int> expected = {
            fukcmd::PhysicalModel, fukcmd::Convergence, 0, fukcmd::MaterialValues,
            fukcmd::WireSets,      fukcmd::BeamSets,    0, cmd::StartAnalysis};
        ASSERT_GE(items.size(), qsizetype(expected.size())) << "step " << step;
        for (size_t i = 0; i < expected.size(); ++i) {
            if (expected[i] == 0)
                EXPECT_TRUE(items[i]->isSeparator()) << "step " << step << ", item " << i;
            else
                EXPECT_EQ(items[i], frame()->action(expected[i]))
                    << "step " << step << ", item " << i;
        }
    }
}

// The material editor, the choice of a material, the physical model, the convergence settings and
// the increments shares open centred on the cursor.
TEST_F(ModelByHand, TheMaterialPhysicalModelAndConvergenceDialogsOpenAtTheCursor)
{
    const QPoint cursor(520, 420);
    QCursor::setPos(cursor);
    // Not every platform lets a program move the pointer. Without the move there is no known point
    // to compare the dialogs with, so the test is skipped and does not fail.
    if (QCursor::pos() != cursor)
        GTEST_SKIP() << "this platform does not move the cursor";
    std::map<std::string, QPoint> centres;
    EXPECT_TRUE(inDialog<CPhysModel>([&] { frame()->runCommand(fukcmd::PhysicalModel); },
                                     [&](CPhysModel *d) {
                                         centres["physical model"] = d->frameGeometry().center();
                                         d->reject();
                                     }));
    host.boxAnswers = {id::Ok}; // no material registered yet
    EXPECT_TRUE(inDialog<CSetMatVal>([&] { frame()->runCommand(fukcmd::MaterialValues); },
                                     [&](CSetMatVal *d) {
                                         centres["material editor"] = d->frameGeometry().center();
                                         d->reject();
                                     }));
    EXPECT_TRUE(inDialog<CConverg>([&] { frame()->runCommand(fukcmd::Convergence); },
                                   [&](CConverg *d) {
                                       centres["convergence"] = d->frameGeometry().center();
                                       // The shares' button needs more than one increment. The
                                       // count is typed only to open the nested dialog; both
                                       // dialogs are then rejected.
                                       type(d->findChild<QLineEdit *>("1240"), "2");
                                       EXPECT_TRUE(inDialog<CLoadDivVal>(
                                           [&] { d->findChild<QPushButton *>("1237")->click(); },
                                           [&](CLoadDivVal *s) {
                                               centres["increment shares"] =
                                                   s->frameGeometry().center();
                                               s->reject();
                                           }));
                                       d->reject();
                                   }));
    // Built and shown directly, since the command that normally opens it needs a selected region.
    // It is not modal here, so the test goes on at once and settle() lets the window take its
    // place.
    CMatNameDlg choice(frame(), data(), 0);
    choice.show();
    settle();
    centres["choice of a material"] = choice.frameGeometry().center();
    // A dialog that never opened would leave no entry and pass the loop below unnoticed; the count
    // catches that.
    EXPECT_EQ(centres.size(), 5u);
    // A few pixels are allowed, because the centre of a window with an even width or height is
    // rounded. A centre at (522, 421) is 2 + 1 = 3 away from (520, 420) and passes.
    for (const auto &[name, centre] : centres)
        EXPECT_LE((centre - cursor).manhattanLength(), 4)
            << name << " at " << centre.x() << "," << centre.y();
}

// The increments' shares are a table of the library's grid: a number key on a share opens the
// keypad with it, what is typed there is the share at OK, and Ctrl+C copies the table as text.
TEST_F(ModelByHand, TheIncrementSharesAreEditedInTheLibrarysGrid)
{
    {
        model::EditScope edit(store());
        edit.data().IncrementCount = 2;
        edit.data().LoadIncrementRatios = {0.5f, 0.5f};
        edit.changed(model::ChangeKind::DataOnly);
    }
    // The first key goes to the grid and opens the keypad with that digit already in it, so the
    // caller gives only the rest: "0" followed by ".3" makes 0.3.
    const auto typeShare = [](kx::CGrid *grid, const QString &rest) {
        return inDialog<kx::CNumInpDlg>(
            [&] { input::keyClick(grid, Qt::Key_0, Qt::NoModifier, "0"); },
            [&](kx::CNumInpDlg *k) {
                input::keyClicks(k->field(), rest);
                k->accept();
            });
    };
    QString copied;
    EXPECT_TRUE(inDialog<CConverg>([&] { frame()->runCommand(fukcmd::Convergence); },
                                   [&](CConverg *d) {
                                       EXPECT_TRUE(inDialog<CLoadDivVal>(
                                           [&] { d->findChild<QPushButton *>("1237")->click(); },
                                           [&](CLoadDivVal *s) {
                                               auto *grid = s->findChild<kx::CGrid *>("1238");
                                               ASSERT_NE(grid, nullptr);
                                               grid->setFocus();
                                               EXPECT_TRUE(typeShare(grid, ".3"));
                                               // Moves from the first share to the second. The copy
                                               // afterwards is taken before OK, so it shows the
                                               // grid's own contents with both new shares.
                                               input::keyClick(grid, Qt::Key_Down);
                                               EXPECT_TRUE(typeShare(grid, ".7"));
                                               input::keyClick(grid, Qt::Key_C,
                                                               Qt::ControlModifier);
                                               copied = QGuiApplication::clipboard()->text();
                                               clickOk(s);
                                           }));
                                       clickOk(d);
                                   }));
    // The grid writes shares with six decimals, so the copied text is searched for 0.300000 and
    // not for 0.3.
    EXPECT_TRUE(copied.contains("0.300000") && copied.contains("0.700000")) << copied.toStdString();
    // Exact equality is meant: the text typed has to become the same float as the literal, without
    // a detour that loses digits.
    EXPECT_EQ(data().LoadIncrementRatios, (std::vector<float>{0.3f, 0.7f}));
}

// Stored values beyond a field's range open clamped into it, without a beep.
TEST_F(ModelByHand, TheConvergenceSettingsOpenStoredValuesClampedIntoTheirRanges)
{
    PreProcessorSettings().DefaultMaxMincs.setValue(40);
    {
        model::EditScope edit(store());
        // Both stored values lie beyond their fields: 150 iterations against a limit of 100, and
        // 50 increments against the 40 set above. The 50 shares of 0.02 keep the ratios in step
        // with the count and add up to 1.
        edit.data().MaxIterations = 150;
        edit.data().IncrementCount = 50;
        edit.data().LoadIncrementRatios.assign(50, 0.02f);
        edit.changed(model::ChangeKind::DataOnly);
    }
    // The number of beeps before opening, so that only a beep caused by filling the fields counts.
    // A typed value out of range is a different matter from a stored one.
    const std::size_t beeps = host.texts("beep").size();
    EXPECT_TRUE(inDialog<CConverg>([&] { frame()->runCommand(fukcmd::Convergence); },
                                   [](CConverg *d) {
                                       EXPECT_EQ(d->findChild<QLineEdit *>("1236")->text(), "100");
                                       EXPECT_EQ(d->findChild<QLineEdit *>("1240")->text(), "40");
                                       d->reject();
                                   }));
    EXPECT_EQ(host.texts("beep").size(), beeps);
}

// The elasto-plastic list offers Tresca and Huber-Von Mises; a model stored with another
// criterion shows that one, and OK without a new choice keeps it.
TEST_F(ModelByHand, ThePlasticListShowsItsTwoCriteriaAndAStoredOtherOneWhileKept)
{
    const auto items = [](QComboBox *list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out.join('|').toStdString();
    };
    // Three stored codes: -3 is not a plastic criterion, so the list keeps its two entries and
    // stands on Tresca; 3 and 4 are criteria outside the two on offer and add their own entry.
    for (const int16_t code : {int16_t(-3), int16_t(3), int16_t(4)}) {
        {
            model::EditScope edit(store());
            edit.data().MaterialModel = code;
            edit.changed(model::ChangeKind::DataOnly);
        }
        std::string shown, current;
        EXPECT_TRUE(inDialog<CPhysModel>([&] { frame()->runCommand(fukcmd::PhysicalModel); },
                                         [&](CPhysModel *d) {
                                             auto *list = d->findChild<QComboBox *>("1217");
                                             shown = items(list);
                                             current = list->currentText().toStdString();
                                             clickOk(d);
                                         }));
        // The entry expected at the end of the list, with its separator: "|Mohr-Coulomb" for 3,
        // "|Drucker-Prager" for 4, and nothing for -3.
        const std::string kept = code == 3 ? "|Mohr-Coulomb" : code == 4 ? "|Drucker-Prager" : "";
        EXPECT_EQ(shown, "Tresca|Huber-Von Mises" + kept) << code;
        // substr(1) drops the leading "|". It is evaluated only for a positive code, where `kept`
        // is not empty; on the empty string it would throw.
        EXPECT_EQ(current, code > 0 ? kept.substr(1) : std::string("Tresca")) << code;
        // OK must not write back what the list happens to show. For -3 the list stands on Tresca,
        // and the stored code still has to be -3 afterwards.
        EXPECT_EQ(data().MaterialModel, code);
    }
}

// The name goes through three stages: it is typed, registered in the dialog's own copy after the
// question, and written into the model together with the region's material number once the dialog
// has closed. One notice for the whole shows that both changes share one edit.
TEST_F(ModelByHand, ANewNameInTheChoiceIsRegisteredAndAssignedAfterOk)
{
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    frame()->ActivateStepWnd(1);
    settle();
    regions()->fitModel();
    settle();
    frame()->runCommand(fukcmd::RecognizeAll);
    ASSERT_EQ(data().regionCount, 2);
    clickAt({5.0f, 2.5f});
    ASSERT_EQ(regions()->selectedRegions().size(), 1u);
    notices = 0;
    // Starts as true, so that the check below fails if the dialog was never reached.
    bool editOpenInDialog = true;
    EXPECT_TRUE(inDialog<CMatNameDlg>([&] { frame()->runCommand(fukcmd::AssignMaterial); },
                                      [&](CMatNameDlg *d) {
                                          editOpenInDialog = store().editOpen();
                                          auto *names = d->findChild<QComboBox *>("1400");
                                          type(names->lineEdit(), "sand");
                                          // The question is raised by OK, so its answer is queued
                                          // just before the click and after the typing, which asks
                                          // nothing in this dialog.
                                          host.boxAnswers.push_back(id::Yes);
                                          clickOk(d);
                                      }));
    EXPECT_FALSE(editOpenInDialog);
    EXPECT_FALSE(store().editOpen());
    ASSERT_EQ(data().materialCount, 1);
    EXPECT_EQ(data().MaterialNames[0].name, "sand");
    EXPECT_EQ(data().RegionTable[regionAtPoint(data(), {5, 2.5f})].materialNumber, 1);
    EXPECT_EQ(notices, 1);
}

// The material is really registered and given values inside the editor, which works on a copy.
// Rejecting drops that copy: the model stays without materials and no material file is written.
TEST_F(ModelByHand, ACancelledEditorLeavesTheModelAndTheLibraryAlone)
{
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    frame()->ActivateStepWnd(1);
    settle();
    // The flag is compared with its value before the command, since what opening a file leaves
    // there is not the point of this test.
    const int modified = store().doc().modified;
    host.boxAnswers.push_back(id::Ok); // "no material registered yet"
    EXPECT_TRUE(inDialog<CSetMatVal>([&] { frame()->runCommand(fukcmd::MaterialValues); },
                                     [&](CSetMatVal *d) {
                                         defineMaterial(d, "仮", {100, 0.2f});
                                         d->reject();
                                     }));
    EXPECT_EQ(data().materialCount, 0);
    EXPECT_EQ(store().doc().modified, modified);
    EXPECT_TRUE(MaterialLibrary().names().empty());
}

// Vertices are collected in the window and the model stays as it is until the first vertex is
// clicked again; then the region is made in one edit. That is why no notice may come while picking
// and exactly one at the close.
TEST_F(ModelByHand, ARegionByVerticesIsOneCommand)
{
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    frame()->ActivateStepWnd(1);
    settle();
    regions()->fitModel();
    settle();
    frame()->runCommand(fukcmd::MethodBand);
    ASSERT_EQ(regions()->mode(), CFukWnd::BandMode);
    notices = 0;
    // The lower layer's corners, each clicked a little off (the clicks snap to the key points);
    // a second click on the last vertex makes it a corner; the first closes the region.
    clickAt({0.2f, 0.1f});
    // The start vertex was clicked once above; the other three corners get two clicks each. Seven
    // clicks thus leave four vertices, a second click on a vertex adding none.
    for (model::FPoint p :
         {model::FPoint{9.8f, 0.2f}, model::FPoint{10.1f, 4.9f}, model::FPoint{0.1f, 5.2f}}) {
        clickAt(p);
        clickAt(p);
    }
    ASSERT_EQ(regions()->vertices().size(), 4u);
    EXPECT_EQ(notices, 0);
    // Back on the first vertex: this closes the outline, makes region 0 and empties the list of
    // vertices.
    clickAt({0.0f, 0.0f});
    EXPECT_TRUE(regions()->vertices().empty());
    ASSERT_EQ(data().regionCount, 1);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(regionAtPoint(data(), {5, 2.5f}), 0);
    EXPECT_EQ(data().segmentCount, 7); // nothing added: every side existed
}

// Two edits are followed here: a click inside an area makes a region, then a drag moves the start
// of one of its sides from one vertex to another. The notice counter is not reset in between, so
// it ends at 2.
TEST_F(ModelByHand, AClickMakesTheRegionAndADragMovesItsSideStart)
{
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    {
        // A key point in the middle of the base: a vertex that starts no side.
        model::EditScope edit(store());
        // The base from (0, 0) to (10, 0) is segment number 1, at SegmentTable[0]. Splitting it at
        // (5, 0) gives the outline a fifth vertex that lies on a straight side and so is no corner
        // by itself.
        const int k = AddKeyPoint(edit.data(), {5, 0});
        ASSERT_TRUE(SplitSegmentAtKeyPoint(edit.data(), 1, k).ok());
    }
    frame()->ActivateStepWnd(1);
    settle();
    regions()->fitModel();
    settle();
    frame()->runCommand(fukcmd::ClickInside);
    notices = 0;
    clickAt({5.0f, 2.5f});
    ASSERT_EQ(data().regionCount, 1);
    EXPECT_EQ(notices, 1);
    const auto device = [&](model::FPoint w) {
        const model::DevicePoint d = model::worldToDevice(regions()->view().transform(), w);
        return QPoint(d.x, d.y);
    };
    const int corner = 1, middle = data().keyPointCount - 1; // (10, 0) and (5, 0)
    auto v = regionVertices(data(), 0);
    // The four corners of the lower layer and the key point added in the middle of its base.
    ASSERT_EQ(v.keyPoints.size(), 5u);
    // A drag: the button held past the drag delay (the events' time stamps).
    ulong time = 1000;
    const auto send = [&](QEvent::Type type, QPoint at) {
        // Follows Qt's convention for mouse events: a move has no button of its own but reports
        // the left one as held, and a release names the left button while none is held any more.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(at), regions()->canvas()->mapToGlobal(QPointF(at)), button,
                      held, Qt::NoModifier);
        // Time stamps are made up, 150 ms apart, so the length of the drag does not depend on how
        // fast the test runs.
        e.setTimestamp(time += 150);
        QApplication::sendEvent(regions()->canvas(), &e);
    };
    send(QEvent::MouseButtonPress, device({10, 0}));
    // The moves approach the middle vertex in steps and end at (5.2, 0.1), slightly off it, so the
    // release also relies on the snap to the key point.
    for (float x : {9.0f, 7.0f, 5.2f})
        send(QEvent::MouseMove, device({x, 0.1f}));
    send(QEvent::MouseButtonRelease, device({5.2f, 0.1f}));
    settle();
    // Read again from the model; the earlier value was a copy taken before the drag. The vertices
    // themselves stay, and only the corner marks have changed places.
    v = regionVertices(data(), 0);
    for (std::size_t i = 0; i < v.keyPoints.size(); ++i) {
        if (v.keyPoints[i] == corner) {
            EXPECT_FALSE(v.corners[i]);
        }
        if (v.keyPoints[i] == middle) {
            EXPECT_TRUE(v.corners[i]);
        }
    }
    EXPECT_EQ(notices, 2);
}

// Esc in the click mode takes the shown region's corner marks away with the selection; the mode
// stays.
TEST_F(ModelByHand, EscClearsTheShownRegionsCornerMarks)
{
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    frame()->ActivateStepWnd(1);
    settle();
    regions()->fitModel();
    settle();
    frame()->runCommand(fukcmd::ClickInside);
    clickAt({5.0f, 2.5f});
    ASSERT_EQ(data().regionCount, 1);
    // The mark to look for is at (10, 0), the lower right corner of the region. Its pixel is
    // computed after fitModel(), and the view must not move before both looks at it.
    const model::DevicePoint corner =
        model::worldToDevice(regions()->view().transform(), model::FPoint{10, 0});
    // Draws the canvas anew at each call and reads one pixel. Red there means that the corner mark
    // is shown.
    const auto cornerColour = [&] {
        return regions()->canvas()->grab().toImage().pixelColor(corner.x, corner.y);
    };
    EXPECT_EQ(cornerColour(), QColor(255, 0, 0)) << "the side start's mark is shown";
    input::keyClick(regions()->canvas(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(regions()->mode(), CFukWnd::ClickMode);
    EXPECT_NE(cornerColour(), QColor(255, 0, 0)) << "the side start's mark stayed";
}

// Copy and paste go through the clipboard itself: the editor's table is copied, the name in the
// text is changed, and the text is pasted back as a second material. The editor is then cancelled,
// so none of it reaches the model.
TEST_F(ModelByHand, TheEditorsTableGoesToTheClipboardAndComesBack)
{
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    frame()->ActivateStepWnd(1);
    settle();
    QString copied;
    QImage picture;
    int names = 0;
    host.boxAnswers.push_back(id::Ok); // "no material registered yet"
    EXPECT_TRUE(inDialog<CSetMatVal>([&] { frame()->runCommand(fukcmd::MaterialValues); },
                                     [&](CSetMatVal *d) {
                                         defineMaterial(d, "砂質土", {30000, 0.3f});
                                         auto *menu = d->findChild<QMenu *>("editMenu");
                                         ASSERT_NE(menu, nullptr);
                                         // The menu is not really opened, so its aboutToShow() is
                                         // sent by hand for whatever the editor prepares at that
                                         // moment.
                                         emit menu->aboutToShow();
                                         const auto action = [&](const char *text) {
                                             for (QAction *a : menu->actions())
                                                 if (a->text() == QString::fromUtf8(text))
                                                     return a;
                                             // The cast gives both returns the same type; a plain
                                             // nullptr would not agree with the QAction * returned
                                             // in the loop when the lambda's return type is
                                             // deduced.
                                             return static_cast<QAction *>(nullptr);
                                         };
                                         action("複写(&C)")->trigger();
                                         copied = QGuiApplication::clipboard()->text();
                                         picture = QGuiApplication::clipboard()->image();
                                         // The copied line under another name pastes in as a second
                                         // material.
                                         QString again = copied;
                                         // A new name is needed for a second material to appear.
                                         // The text still starts with the copied heading and a
                                         // paste registers names without asking, so no answers are
                                         // queued for it.
                                         again.replace(QString::fromUtf8("砂質土"),
                                                       QString::fromUtf8("砂質土2"));
                                         QGuiApplication::clipboard()->setText(again);
                                         action("貼り付け(&P)")->trigger();
                                         names = d->findChild<QComboBox *>("1401")->count();
                                         d->reject();
                                     }));
    EXPECT_TRUE(copied.startsWith(QString::fromUtf8("材料名"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QString::fromUtf8("砂質土"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains("30000")) << copied.toStdString();
    // The picture shows the material's swatch in its first brush, solid blue, beside the text.
    int swatchPixels = 0;
    // A fixed format makes the pixels comparable: in RGB32 every pixel reads back as opaque, and
    // so does qRgb(0, 0, 255).
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            swatchPixels += rgb.pixel(x, y) == qRgb(0, 0, 255);
    // The threshold asks for an area of blue and not for the exact size of the swatch, which
    // depends on the table's layout.
    EXPECT_GT(swatchPixels, 20) << rgb.width() << "x" << rgb.height();
    EXPECT_EQ(names, 2);
    EXPECT_EQ(data().materialCount, 0); // cancelled
}

// The drag-or-vertices command given while vertices are picked goes back to the selection; given
// there it starts the method again.
TEST_F(ModelByHand, TheVertexMethodCommandLeavesAPickForTheSelection)
{
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    frame()->ActivateStepWnd(1);
    settle();
    regions()->fitModel();
    settle();
    frame()->runCommand(fukcmd::MethodBand);
    clickAt({0.2f, 0.1f});
    clickAt({9.8f, 0.2f});
    ASSERT_EQ(regions()->vertices().size(), 2u);
    frame()->updateCommands();
    // With vertices picked, the step back is available and the method's command is shown
    // unchecked. The unchecked state goes with its meaning at this point: giving the command now
    // ends the pick.
    EXPECT_TRUE(frame()->action(fukcmd::StepBack)->isEnabled());
    EXPECT_FALSE(frame()->action(fukcmd::MethodBand)->isChecked());
    frame()->runCommand(fukcmd::MethodBand);
    EXPECT_EQ(regions()->mode(), CFukWnd::SelectMode);
    EXPECT_TRUE(regions()->vertices().empty());
    EXPECT_EQ(frame()->promptBar()->paneText(0).toStdString(),
              kx::ui::text(prestr::SelectRegionOrSegmentPrompt).toStdString());
    // The second time the command starts from the selection and enters the method again. There it
    // is shown as checked, and the step back is available although no vertex has been picked yet.
    frame()->runCommand(fukcmd::MethodBand);
    EXPECT_EQ(regions()->mode(), CFukWnd::BandMode);
    frame()->updateCommands();
    EXPECT_TRUE(frame()->action(fukcmd::MethodBand)->isChecked());
    EXPECT_TRUE(frame()->action(fukcmd::StepBack)->isEnabled());
}

// Recognising every area makes the regions it can and says nothing of an area with a hole.
TEST_F(ModelByHand, RecognizingEveryAreaLeavesAnAreaWithAHoleSilently)
{
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    {
        // A square hole in the lower layer (0..10 x 0..5).
        model::EditScope edit(store());
        model::ModelData &s = edit.data();
        // The four lines run round the hole from (4, 2) to (6, 3) without touching the layer's own
        // sides, so the lower layer becomes an area with an inner boundary.
        const int a = testing::point(s, 4, 2), b = testing::point(s, 6, 2),
                  c = testing::point(s, 6, 3), d = testing::point(s, 4, 3);
        testing::Line(s, a, b);
        testing::Line(s, b, c);
        testing::Line(s, c, d);
        testing::Line(s, d, a);
        edit.changed(model::ChangeKind::Geometry);
    }
    frame()->ActivateStepWnd(1);
    settle();
    // Drops what was told while opening, so the check for beeps covers the command alone.
    host.shown.clear();
    frame()->runCommand(fukcmd::RecognizeAll);
    settle();
    EXPECT_EQ(data().regionCount, 2); // the hole and the upper layer
    // The point (1, 1) is in the lower layer and outside the hole. -1 means that no region holds
    // it, so the layer was left out and not filled over the hole.
    EXPECT_EQ(regionAtPoint(data(), {1, 1}), -1);
    EXPECT_TRUE(host.texts("beep").empty());
}

// The same dialog stays open through the refusals: 0, 21 and 1e30 are each answered by a box, then
// 4 is taken. 1e30 checks that a number too large for an integer is refused as well and does not
// turn into some value within the range.
TEST_F(ModelByHand, AMemberNumberOutsideOneToTwentyAsksAgain)
{
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    frame()->ActivateStepWnd(1);
    settle();
    regions()->fitModel();
    settle();
    clickAt({5.0f, 0.0f}); // the base segment
    ASSERT_EQ(regions()->selectedSegments().size(), 1u);
    host.boxAnswers.assign(3, id::Ok);
    int asked = 0;
    // Unlike inDialog, this poll acts several times on one dialog: each pass enters the next
    // answer, and a dialog still visible after OK queues another pass. When 4 closes the dialog no
    // further pass is queued.
    std::function<void()> poll = [&] {
        auto *d = qobject_cast<CMemberNumberDlg *>(QApplication::activeModalWidget());
        if (!d) {
            QTimer::singleShot(10, poll);
            return;
        }
        const char *answers[] = {"0", "21", "1e30", "4"};
        onKeypad(d, answers[asked++]);
        clickOk(d);
        if (d->isVisible())
            QTimer::singleShot(0, poll);
    };
    QTimer::singleShot(0, poll);
    frame()->runCommand(fukcmd::Wire);
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(host.texts("box").size(), 3u);
    EXPECT_EQ(data().SegmentTable[0].flags & model::segflag::Wire, model::segflag::Wire);
    EXPECT_EQ(data().SegmentTable[0].memberSet, 4);
    // The number of sets grows to take in the number given: choosing set 4 makes four wire sets.
    EXPECT_EQ(data().wireSetCount, 4);
}

// The set number is asked on the library's keypad, opened at the cursor: a letter typed is
// refused as it is typed, the keypad's keys make the number.
TEST_F(ModelByHand, TheMemberNumberIsAskedOnTheKeypadAtTheCursor)
{
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    frame()->ActivateStepWnd(1);
    settle();
    regions()->fitModel();
    settle();
    clickAt({5.0f, 0.0f});
    ASSERT_EQ(regions()->selectedSegments().size(), 1u);
    // The middle of the screen leaves room on all sides, so the keypad need not be moved away from
    // the cursor to fit.
    const QPoint cursor = QGuiApplication::primaryScreen()->availableGeometry().center();
    QCursor::setPos(cursor);
    if (QCursor::pos() != cursor)
        GTEST_SKIP() << "this platform does not move the cursor";
    QRect shownAt;
    QString title, afterLetter;
    host.shown.clear();
    // Waits for any QDialog and not for the keypad's type. A number asked in some other dialog is
    // then rejected here and reported through the empty title below, where a poll for the keypad
    // alone would wait on.
    EXPECT_TRUE(inDialog<QDialog>([&] { frame()->runCommand(fukcmd::Beam); },
                                  [&](QDialog *d) {
                                      auto *pad = qobject_cast<kx::CNumInpDlg *>(d);
                                      if (!pad) {
                                          d->reject();
                                          return;
                                      }
                                      shownAt = pad->frameGeometry();
                                      title = pad->windowTitle();
                                      onKeypad(pad, "7");
                                      // The letter comes by the keyboard after the keypad's 7. The
                                      // text must stay "7" and the host must have beeped once.
                                      input::keyClick(pad->field(), Qt::Key_X, Qt::NoModifier, "x");
                                      afterLetter = pad->field()->text();
                                      clickOk(pad);
                                  }));
    ASSERT_FALSE(title.isEmpty()) << "the number was not asked on the keypad";
    EXPECT_EQ(title.toStdString(), "材質番号");
    EXPECT_TRUE(shownAt.contains(cursor))
        << "opened at " << shownAt.x() << "," << shownAt.y() << ", not at the cursor";
    EXPECT_EQ(afterLetter.toStdString(), "7");
    EXPECT_EQ(host.texts("beep").size(), 1u) << "the letter was not refused with a beep";
    EXPECT_EQ(data().SegmentTable[0].memberSet, 7);
    EXPECT_EQ(data().SegmentTable[0].flags & model::segflag::Beam, model::segflag::Beam);
}

// Cancel leaves the segments chosen; a number given clears the choice.
TEST_F(ModelByHand, AMemberNumberCancelledKeepsTheChosenSegments)
{
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    frame()->ActivateStepWnd(1);
    settle();
    regions()->fitModel();
    settle();
    clickAt({5.0f, 0.0f});
    ASSERT_EQ(regions()->selectedSegments().size(), 1u);
    EXPECT_TRUE(inDialog<CMemberNumberDlg>([&] { frame()->runCommand(fukcmd::Wire); },
                                           [](CMemberNumberDlg *d) { d->reject(); }));
    EXPECT_EQ(regions()->selectedSegments().size(), 1u);
    // The mask takes in the member bits of the flags, so 0 says that the cancelled command has
    // made the segment neither a wire nor a beam.
    EXPECT_EQ(data().SegmentTable[0].flags & model::segflag::MemberMask, 0);
    EXPECT_TRUE(inDialog<CMemberNumberDlg>([&] { frame()->runCommand(fukcmd::Wire); },
                                           [](CMemberNumberDlg *d) {
                                               onKeypad(d, "1");
                                               clickOk(d);
                                           }));
    EXPECT_TRUE(regions()->selectedSegments().empty());
    EXPECT_EQ(data().SegmentTable[0].memberSet, 1);
}

// Two zeros are treated differently. A shear area of 0 is replaced by the section area after a
// notice, whereas a section area of 0 is refused and keeps the dialog open, since there is nothing
// to take in its place.
TEST_F(ModelByHand, BeamSetsTakeTheSectionAreaForAZeroShearAreaAndRefuseZeros)
{
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    frame()->ActivateStepWnd(1);
    settle();
    regions()->fitModel();
    settle();
    clickAt({5.0f, 0.0f});
    EXPECT_TRUE(inDialog<CMemberNumberDlg>([&] { frame()->runCommand(fukcmd::Beam); },
                                           [](CMemberNumberDlg *d) {
                                               onKeypad(d, "2");
                                               clickOk(d);
                                           }));
    ASSERT_EQ(data().beamSetCount, 2);
    // Columns: No, colour, E, nu, I, A, As.
    host.boxAnswers.assign(4, id::Ok);
    EXPECT_TRUE(inDialog<CMemberSetDlg>([&] { frame()->runCommand(fukcmd::BeamSets); },
                                        [&](CMemberSetDlg *d) {
                                            auto &g = d->grid()->core();
                                            // Rows and columns count from 0: (0, 6) is the shear
                                            // area of set 1, while (1, 5) and (1, 6) are the
                                            // section and shear areas of set 2.
                                            ASSERT_TRUE(g.SetCellText(0, 6, "0"));
                                            ASSERT_TRUE(g.SetCellText(1, 5, "0"));
                                            ASSERT_TRUE(g.SetCellText(1, 6, "0"));
                                            clickOk(d); // refused: set 2 has no area
                                            EXPECT_TRUE(d->isVisible());
                                            ASSERT_TRUE(g.SetCellText(1, 5, "0.5"));
                                            clickOk(d);
                                        }));
    const auto texts = host.texts("box");
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].rfind("せん断有効断面積に 0.0", 0), 0u);
    EXPECT_EQ(texts[1].rfind("2 番目の梁について、材料値に0以下", 0), 0u);
    // The stored row starts at E, the grid's column 2, so the shear area in column 6 is index 4.
    // Set 1 takes its untouched section area of 0.25, set 2 the 0.5 typed after the refusal.
    EXPECT_FLOAT_EQ(data().BeamSetTable[0][4], 0.25f); // the section area
    EXPECT_FLOAT_EQ(data().BeamSetTable[1][4], 0.5f);
}

// A pasted line naming set 5 of two sets in use adds sets 3 and 4 as zeros, not as the values
// the model keeps in its unused rows, so that OK refuses them until they are filled.
TEST_F(ModelByHand, PastingBeyondTheWireSetsAddsZeroedSets)
{
    {
        model::EditScope edit(store());
        edit.data().wireSetCount = 2;
        edit.changed(model::ChangeKind::DataOnly);
    }
    // Makes sure that the test can prove something: the unused row of set 3 holds a value other
    // than zero, so a zero in the grid cannot have come from there.
    ASSERT_NE(data().WireSetTable[2][0], 0.0f);
    host.boxAnswers.assign(2, id::Ok);
    EXPECT_TRUE(inDialog<CMemberSetDlg>([&] { frame()->runCommand(fukcmd::WireSets); },
                                        [&](CMemberSetDlg *d) {
                                            auto &g = d->grid()->core();
                                            // The line's first cell is the set's number, so the
                                            // grid grows from two rows to five. Row 2 is set 3 and
                                            // row 3 is set 4, the two that the line does not fill.
                                            PasteText(g, "5\t3e7\t0.02\n");
                                            ASSERT_EQ(g.rowCount(), 5);
                                            EXPECT_EQ(std::stof(g.CellText(2, 2)), 0.0f);
                                            EXPECT_EQ(std::stof(g.CellText(3, 3)), 0.0f);
                                            clickOk(d); // refused: set 3 is zero
                                            EXPECT_TRUE(d->isVisible());
                                            d->reject();
                                        }));
    ASSERT_EQ(host.texts("box").size(), 1u);
    EXPECT_EQ(host.texts("box").front().rfind("3 番目のワイヤー", 0), 0u);
    EXPECT_EQ(data().wireSetCount, 2);
}

// OK in the wire and beam dialogs marks the model changed even when no value changed; Cancel
// does not.
TEST_F(ModelByHand, MemberSetDialogsMarkTheModelChangedOnOk)
{
    struct Case
    {
        const char *name;
        int command;
        bool ok;
    };
    const Case cases[] = {{"WiresOk", fukcmd::WireSets, true},
                          {"WiresCancel", fukcmd::WireSets, false},
                          {"BeamsOk", fukcmd::BeamSets, true},
                          {"BeamsCancel", fukcmd::BeamSets, false}};
    {
        model::EditScope edit(store());
        edit.data().wireSetCount = 1;
        edit.data().beamSetCount = 1;
        edit.changed(model::ChangeKind::DataOnly);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each case, because a case confirmed by OK leaves the flag at 1 and the
        // Cancel case after it would then fail for no fault of its own.
        store().fileAccess().Doc.modified = 0;
        EXPECT_TRUE(inDialog<CMemberSetDlg>([&] { frame()->runCommand(c.command); },
                                            [&](CMemberSetDlg *d) {
                                                if (c.ok)
                                                    clickOk(d);
                                                else
                                                    d->reject();
                                            }));
        EXPECT_EQ(data().Doc.modified, c.ok ? 1 : 0);
    }
}

// The wire and beam dialogs carry copy and print beside OK and Cancel, and show every column of
// their grid without a horizontal scroll bar.
TEST_F(ModelByHand, MemberSetDialogsCopyByTheirButtonAndShowEveryColumn)
{
    {
        model::EditScope edit(store());
        edit.data().wireSetCount = 1;
        edit.data().beamSetCount = 1;
        edit.changed(model::ChangeKind::DataOnly);
    }
    for (const int command : {int(fukcmd::WireSets), int(fukcmd::BeamSets)}) {
        // Emptied for each dialog, so the text found after the click was put there by this
        // dialog's button and not by the one before.
        QApplication::clipboard()->clear();
        EXPECT_TRUE(inDialog<CMemberSetDlg>(
            [&] { frame()->runCommand(command); },
            [&](CMemberSetDlg *d) {
                settle();
                // The two dialogs give their copy button different ids, 1452 for wires and 3 for
                // beams; the print button is 4 in both.
                const char *copyId = command == int(fukcmd::WireSets) ? "1452" : "3";
                auto *copy = d->findChild<QPushButton *>(copyId);
                auto *print = d->findChild<QPushButton *>("4");
                ASSERT_TRUE(copy && print);
                EXPECT_EQ(copy->text(), QString::fromUtf8("複写(&C)"));
                EXPECT_EQ(print->text(), QString::fromUtf8("印刷(&P)..."));
                EXPECT_FALSE(d->grid()->horizontalScrollBar()->isVisible());
                const int last = d->grid()->model()->columnCount() - 1;
                // The right edge of the last column, its left position plus its width, has to lie
                // within the viewport. This catches a column that is cut off even where the scroll
                // bar is merely switched off.
                EXPECT_LE(d->grid()->columnViewportPosition(last) + d->grid()->columnWidth(last),
                          d->grid()->viewport()->width());
                copy->click();
                EXPECT_FALSE(QApplication::clipboard()->text().isEmpty());
                d->reject();
            }));
    }
}

// ---- the material library as the editor meets it ----

struct BadNameCase
{
    const char *name;
    std::string text;
    NameProblem problem;
};

// The limits are probed closely: the overlong name has a single byte too many. The limit counts
// bytes, so a Japanese name reaches it with fewer characters than an ASCII one. A parent folder's
// ".." is reported as a leading dot, like any hidden name.
const BadNameCase kBadNames[] = {
    {"Slash", "砂/礫", NameProblem::Separator},
    {"ParentFolder", "..", NameProblem::LeadingDot},
    {"HiddenFile", ".砂", NameProblem::LeadingDot},
    {"Overlong", std::string(kMaxMaterialNameBytes + 1, 'x'), NameProblem::TooLong},
};

// Lets the same four names run through both places that accept a typed name: the material editor
// and the choice of a material.
class MaterialNameBeforeTheQuestion : public ModelByHand,
                                      public ::testing::WithParamInterface<BadNameCase>
{
};

// A name that can never be a file name is refused at once: the user is not first asked whether
// to register it.
TEST_P(MaterialNameBeforeTheQuestion, InTheEditor)
{
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    frame()->ActivateStepWnd(1);
    settle();
    // The second answer is a Yes on purpose: if the registration question were asked after all, it
    // would be agreed to, and the loop over the captions and the material count would show it.
    host.boxAnswers = {id::Ok, id::Yes, id::Ok, id::Ok};
    EXPECT_TRUE(inDialog<CSetMatVal>([&] { frame()->runCommand(fukcmd::MaterialValues); },
                                     [&](CSetMatVal *d) {
                                         auto *names = d->findChild<QComboBox *>("1401");
                                         type(names->lineEdit(),
                                              QString::fromStdString(GetParam().text));
                                         // Moving the focus to the colour list commits the typed
                                         // name, so the refusal is raised here, before the dialog
                                         // is rejected.
                                         d->findChild<QComboBox *>("1403")->setFocus();
                                         d->reject();
                                     }));
    ASSERT_FALSE(host.shown.empty());
    for (const auto &shown : host.shown)
        EXPECT_NE(shown.caption, "材料の新規登録") << shown.text;
    // The editor opened on a model without materials says so first.
    EXPECT_EQ(host.texts("box"), (std::vector<std::string>{prestr::str(prestr::NoMaterialsYet),
                                                           nameProblemText(GetParam().problem)}));
    EXPECT_EQ(data().materialCount, 0);
}

// A full list refuses a new name with the registration's caption, in the editor and in the
// choice of a material.
TEST_F(ModelByHand, AFullMaterialListRefusesANewNameUnderTheRegistrationCaption)
{
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    frame()->ActivateStepWnd(1);
    settle();
    {
        model::EditScope edit(store());
        edit.data().MaterialNames.clear();
        // 120 names fill the list. The second field runs through 0 to 69 and starts again, so
        // entry 75 gets 5.
        for (int i = 0; i < 120; ++i)
            edit.data().MaterialNames.push_back({"m" + std::to_string(i), i % 70});
        edit.data().materialCount = 120;
        edit.changed(model::ChangeKind::DataOnly);
    }
    // Looks at the last box shown, so it has to be called right after the refusal. The style also
    // holds the buttons, hence the mask before the icon is compared.
    const auto expectRefusal = [&] {
        ASSERT_FALSE(host.shown.empty());
        EXPECT_EQ(host.shown.back().text, prestr::str(prestr::TooManyMaterials));
        EXPECT_EQ(host.shown.back().caption, prestr::str(prestr::NewMaterialCaption));
        EXPECT_EQ(host.shown.back().style & mb::IconMask, mb::IconExclamation);
    };
    // Enough answers for a question whether to register and for the refusal after it. The
    // assignment replaces whatever is still queued, and is repeated below for the second dialog.
    host.boxAnswers = {id::Yes, id::Ok};
    EXPECT_TRUE(inDialog<CSetMatVal>([&] { frame()->runCommand(fukcmd::MaterialValues); },
                                     [&](CSetMatVal *d) {
                                         type(d->findChild<QComboBox *>("1401")->lineEdit(), "new");
                                         d->findChild<QComboBox *>("1403")->setFocus();
                                         expectRefusal();
                                         d->reject();
                                     }));
    host.boxAnswers = {id::Yes, id::Ok};
    CMatNameDlg dlg(frame(), data(), 0);
    dlg.show();
    type(dlg.findChild<QComboBox *>("1400")->lineEdit(), "new");
    clickOk(&dlg);
    expectRefusal();
    // The refusal keeps OK from completing: no material counts as chosen, and the caller has
    // nothing to assign.
    EXPECT_EQ(dlg.chosen(), -1);
    EXPECT_EQ(data().materialCount, 120);
}

// OK with a new name that the user declines to register confirms the other edits and closes.
TEST_F(ModelByHand, OkAfterANewNameIsDeclinedKeepsTheOtherEdits)
{
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    frame()->ActivateStepWnd(1);
    settle();
    host.boxAnswers.push_back(id::Ok); // "no material registered yet"
    bool stillOpen = false;
    EXPECT_TRUE(inDialog<CSetMatVal>([&] { frame()->runCommand(fukcmd::MaterialValues); },
                                     [&](CSetMatVal *d) {
                                         defineMaterial(d, "砂", {30000, 0.3f});
                                         type(d->findChild<QComboBox *>("1401")->lineEdit(), "粘");
                                         host.boxAnswers.push_back(id::No);
                                         // OK first deals with the name still standing in the name
                                         // box, which raises the question answered with No.
                                         // Declining drops that name alone; the material defined
                                         // before is confirmed and the dialog closes.
                                         clickOk(d);
                                         stillOpen = d->isVisible();
                                         // Closes the dialog if OK did not, so that a failure is
                                         // reported by the check below and the command still
                                         // returns.
                                         if (stillOpen)
                                             d->reject();
                                     }));
    EXPECT_FALSE(stillOpen);
    EXPECT_EQ(host.shown.back().caption, prestr::str(prestr::NewMaterialCaption));
    ASSERT_EQ(data().materialCount, 1);
    EXPECT_EQ(data().MaterialNames[0].name, "砂");
    EXPECT_FLOAT_EQ(data().MaterialTable[0], 30000);
}

// The typed name is taken when a value field or the colour list gets the focus, not when the
// focus leaves the name box for Cancel.
TEST_F(ModelByHand, TheEditorAsksAboutATypedNameOnlyWhenAFieldTakesTheFocus)
{
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    frame()->ActivateStepWnd(1);
    settle();
    host.boxAnswers = {id::Ok, id::No, id::No};
    EXPECT_TRUE(inDialog<CSetMatVal>([&] { frame()->runCommand(fukcmd::MaterialValues); },
                                     [&](CSetMatVal *d) {
                                         auto *names = d->findChild<QComboBox *>("1401");
                                         type(names->lineEdit(), "砂");
                                         // Button 1450 takes the focus from the name box without
                                         // committing the name, so the one box so far is the
                                         // notice shown at opening. The colour list, which needs a
                                         // material to act on, then raises the second.
                                         d->findChild<QPushButton *>("1450")->setFocus();
                                         EXPECT_EQ(host.texts("box").size(), 1u);
                                         d->findChild<QComboBox *>("1403")->setFocus();
                                         EXPECT_EQ(host.texts("box").size(), 2u);
                                         d->reject();
                                     }));
    EXPECT_EQ(data().materialCount, 0);
}

TEST_P(MaterialNameBeforeTheQuestion, InTheChoiceOfAMaterial)
{
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    host.boxAnswers = {id::Yes, id::Ok, id::Ok};
    // Shown and not executed, so clickOk() returns here with the refusal already recorded. This
    // dialog gives no notice about missing materials, so exactly one box is expected below,
    // against two in the editor.
    CMatNameDlg dlg(frame(), data(), 0);
    dlg.show();
    auto *names = dlg.findChild<QComboBox *>("1400");
    type(names->lineEdit(), QString::fromStdString(GetParam().text));
    clickOk(&dlg);
    ASSERT_FALSE(host.shown.empty());
    for (const auto &shown : host.shown)
        EXPECT_NE(shown.caption, "材料の新規登録") << shown.text;
    EXPECT_EQ(host.texts("box"), std::vector<std::string>{nameProblemText(GetParam().problem)});
    EXPECT_EQ(dlg.chosen(), -1);
    EXPECT_EQ(data().materialCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Names, MaterialNameBeforeTheQuestion, ::testing::ValuesIn(kBadNames),
                         kx::testing_support::CaseName{});

using pre::testing::Planted;

struct PlantedCase
{
    const char *name;
    Planted what;
    MaterialFileProblem problem;
};

// For a link it is the way out of the folder that counts, not the target: a device, a file and a
// target that does not exist all give OutsideFolder. The FIFO lies in the folder itself and is
// refused for its kind, the oversized file for its length.
const PlantedCase kPlanted[] = {
    {"Fifo", Planted::Fifo, MaterialFileProblem::NotAFile},
    {"LinkToDevZero", Planted::LinkToDevZero, MaterialFileProblem::OutsideFolder},
    {"FileOf200MB", Planted::Oversized, MaterialFileProblem::TooLarge},
    {"LinkOutOfTheFolder", Planted::LinkOutOfTheFolder, MaterialFileProblem::OutsideFolder},
    {"DanglingLinkOutOfTheFolder", Planted::DanglingLinkOut, MaterialFileProblem::OutsideFolder},
};

class MaterialEditorOkWithAPlantedFile : public ModelByHand,
                                         public ::testing::WithParamInterface<PlantedCase>
{
};

// OK writes the material's file: whatever lies there is refused without blocking, left as it
// was, and named in the message; the model takes the material all the same.
TEST_P(MaterialEditorOkWithAPlantedFile, EndsPromptlyAndLeavesItAsItWas)
{
    namespace fs = std::filesystem;
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    frame()->ActivateStepWnd(1);
    settle();
    const MaterialLibrary library;
    // The library's folder may not exist before a first material is saved, and the planted entry
    // needs it.
    fs::create_directories(library.folder());
    const fs::path file = library.fileOf("砂");
    const fs::path outside = dir.path() / "outside.bin";
    ASSERT_TRUE(pre::testing::plant(GetParam().what, file, outside, "keep"));
    // symlink_status() describes the entry itself and does not follow a link. With status() a link
    // replaced by a regular file could pass for unchanged.
    const fs::file_type planted = fs::symlink_status(file).type();
    // Remembered because either answer can be right: where nothing lies outside, as with the
    // dangling link, the editor must not create the target through the link.
    const bool outsideBefore = fs::exists(outside);
    // A FIFO opened for reading is given a writer after a while, so that a read that blocks ends
    // and the test can fail instead of hanging.
    std::atomic<bool> done{false}, unblocked{false};
    // Waits up to 100 x 100 ms, about ten seconds, and looks at `done` in between. No ASSERT may
    // stand between here and join(): leaving the test with the thread still joinable would end the
    // whole program.
    std::thread watchdog([&] {
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done && GetParam().what == Planted::Fifo) {
            unblocked = true;
            // With O_NONBLOCK this open fails at once when nobody reads the FIFO, so the watchdog
            // itself cannot hang. If a reader is waiting, the open lets it go on, and the close
            // then gives it an end of file.
            const int w = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
            if (w >= 0)
                ::close(w);
        }
    });
    host.boxAnswers.push_back(id::Ok); // "no material registered yet"
    EXPECT_TRUE(inDialog<CSetMatVal>([&] { frame()->runCommand(fukcmd::MaterialValues); },
                                     [&](CSetMatVal *d) {
                                         defineMaterial(d, "砂", {30000, 0.3f});
                                         host.boxAnswers.push_back(id::Ok);
                                         clickOk(d);
                                     }));
    // Set before the join, so that the watchdog leaves its loop at the next look, within about 100
    // ms, and does not wait out its ten seconds.
    done = true;
    watchdog.join();
    EXPECT_FALSE(unblocked) << "the editor's OK blocked on the FIFO";
    ASSERT_EQ(data().materialCount, 1);
    const auto boxes = host.texts("box");
    // No material yet, the question to register, the refusal.
    ASSERT_EQ(boxes.size(), 3u);
    // rfind with position 0 tests for a prefix. The message starts with the material's name and
    // goes on with the reason, which is looked for separately because it contains the file's path.
    EXPECT_EQ(boxes[2].rfind("材料ファイルを書き込めませんでした: 砂", 0), 0u) << boxes[2];
    EXPECT_NE(boxes[2].find(materialFileProblemText(GetParam().problem, file.string())),
              std::string::npos)
        << boxes[2];
    // What was planted is there as it was, and so is the file outside (or its absence).
    EXPECT_EQ(fs::symlink_status(file).type(), planted);
    // Size is compared for a planted regular file only; for a FIFO or a link the unchanged type
    // above is the check.
    if (fs::is_regular_file(fs::symlink_status(file))) {
        EXPECT_EQ(fs::file_size(file), pre::testing::kPlantedFileBytes);
    }
    EXPECT_EQ(fs::exists(outside), outsideBefore);
    if (outsideBefore) {
        // Where a file lay outside, its content is read back as well: a write through the link
        // would have left the link itself unchanged and passed the check of its type.
        std::ifstream in(outside);
        std::string kept;
        in >> kept;
        EXPECT_EQ(kept, "keep");
    }
}

INSTANTIATE_TEST_SUITE_P(Planted, MaterialEditorOkWithAPlantedFile, ::testing::ValuesIn(kPlanted),
                         kx::testing_support::CaseName{});

// The fields of the model's letters are shown; an unused slot shows its label "=====" disabled and
// hides its field.
TEST_F(ModelByHand, TheMaterialEditorShowsEveryLabelAndOnlyTheUsedFields)
{
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    ASSERT_EQ(data().MaterialModel, -3); // letters "enhr", slots 4 to 17 unused
    frame()->ActivateStepWnd(1);
    settle();
    host.boxAnswers = {id::Ok}; // no material registered yet
    EXPECT_TRUE(inDialog<CSetMatVal>([&] { frame()->runCommand(fukcmd::MaterialValues); },
                                     [&](CSetMatVal *d) {
                                         // Fields are numbered from 1410 and labels from 1428, 18
                                         // slots each. So 1428 and 1410 belong to slot 0, which is
                                         // used, and 1432 and 1414 to slot 4, the first unused
                                         // one.
                                         auto *used = d->findChild<QLabel *>("1428");
                                         auto *unused = d->findChild<QLabel *>("1432");
                                         ASSERT_TRUE(used && unused);
                                         EXPECT_TRUE(used->isEnabled());
                                         // isHidden() tells whether the widget itself was hidden,
                                         // whatever the state of its parents, so label and field
                                         // are judged by what the editor did to them.
                                         EXPECT_FALSE(unused->isHidden());
                                         EXPECT_FALSE(unused->isEnabled());
                                         EXPECT_EQ(unused->text(), QString("====="));
                                         EXPECT_FALSE(d->findChild<QWidget *>("1410")->isHidden());
                                         EXPECT_TRUE(d->findChild<QWidget *>("1414")->isHidden());
                                         d->reject();
                                     }));
}

// The colour list marks the brushes that a material uses, and follows a change of brush.
TEST_F(ModelByHand, TheColourListMarksTheBrushesInUse)
{
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    frame()->ActivateStepWnd(1);
    settle();
    host.boxAnswers = {id::Ok}; // no material registered yet
    EXPECT_TRUE(
        inDialog<CSetMatVal>([&] { frame()->runCommand(fukcmd::MaterialValues); },
                             [&](CSetMatVal *d) {
                                 auto *brushes = d->findChild<QComboBox *>("1403");
                                 // Draws the plain icon of the same brush at the same size and
                                 // compares the pictures. Any difference counts as the mark, so
                                 // the test need not know what the mark looks like.
                                 const auto marked = [&](int b) {
                                     const QSize size = brushes->iconSize();
                                     return brushes->itemIcon(b).pixmap(size).toImage() !=
                                            materialBrushIcon(b, size).pixmap(size).toImage();
                                 };
                                 EXPECT_FALSE(marked(0));
                                 defineMaterial(d, "砂", {100, 0.2f});
                                 ASSERT_EQ(d->editor().count(), 1);
                                 // The first material gets brush 0 when it is registered, so the
                                 // mark appears there without a choice in the colour list.
                                 EXPECT_TRUE(marked(0));
                                 EXPECT_FALSE(marked(5));
                                 brushes->setCurrentIndex(5);
                                 // Sent by hand, as after a choice by the user. The material moves
                                 // from brush 0 to brush 5, and since no other material uses 0,
                                 // its mark has to go.
                                 emit brushes->activated(5);
                                 EXPECT_TRUE(marked(5));
                                 EXPECT_FALSE(marked(0));
                                 d->reject();
                             }));
}

// The editor opened on a model without materials says so; a paste whose first line is no
// heading is taken only after a question; the copy format chosen in the grid's dialog (4223) is
// the format of the next copy, whose picture goes with its text.
TEST_F(ModelByHand, TheMaterialEditorTellsNoMaterialsAsksAboutAPasteAndKeepsTheCopyFormat)
{
    ASSERT_TRUE(frame()->OpenModel(drawnGeometry()));
    frame()->ActivateStepWnd(1);
    settle();
    host.boxAnswers = {id::Ok};
    const std::string caption = prestr::str(prestr::MaterialValuesCaption);
    EXPECT_TRUE(inDialog<CSetMatVal>(
        [&] { frame()->runCommand(fukcmd::MaterialValues); },
        [&](CSetMatVal *d) {
            ASSERT_EQ(host.texts("box").size(), 1u);
            EXPECT_EQ(host.shown.back().text, prestr::str(prestr::NoMaterialsYet));
            EXPECT_EQ(host.shown.back().caption, caption);
            EXPECT_EQ(host.shown.back().style & mb::IconMask, mb::IconAsterisk);

            // No heading: asked; No takes nothing, Yes takes the line as a material.
            const std::string table = "砂\t30000\t0.3\n";
            host.boxAnswers = {id::No};
            d->pasteText(table);
            EXPECT_EQ(d->editor().count(), 0);
            ASSERT_EQ(host.texts("box").size(), 2u);
            EXPECT_EQ(host.shown.back().text, prestr::str(prestr::PasteHeadingDoubtful));
            EXPECT_EQ(host.shown.back().caption, caption);
            EXPECT_EQ(host.shown.back().style & mb::IconMask, mb::IconQuestion);
            EXPECT_EQ(host.shown.back().style & mb::YesNo, mb::YesNo);
            host.boxAnswers = {id::Yes};
            d->pasteText(table);
            ASSERT_EQ(d->editor().count(), 1);
            EXPECT_FLOAT_EQ(d->editor().valueOf(0, 0), 30000);
            // A heading line: no question.
            d->pasteText("材料名\tﾔﾝｸﾞ率\n粘土\t8000\n");
            EXPECT_EQ(d->editor().count(), 2);
            // The notice at opening and the two questions about the line without a heading. The
            // paste with a heading adds a material and no box.
            EXPECT_EQ(host.texts("box").size(), 3u);

            auto *menu = d->findChild<QMenu *>("editMenu");
            ASSERT_NE(menu, nullptr);
            QAction *format = menu->findChild<QAction *>("4223");
            ASSERT_NE(format, nullptr);
            EXPECT_EQ(format->text(), kx::ui::text(prestr::MaterialCopyFormatMenu));
            bool formatShown = false;
            // Queued before the trigger, which blocks while the format dialog is open. The dialog
            // belongs to the grid and is recognised by its object name; if something else is on
            // top nothing is done, and formatShown stays false.
            QTimer::singleShot(0, [&] {
                auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (!dlg || dlg->objectName() != "112")
                    return;
                formatShown = true;
                dlg->findChild<QRadioButton *>("1007")->setChecked(true); // commas
                dlg->accept();
            });
            format->trigger();
            EXPECT_TRUE(formatShown);
            for (QAction *a : menu->actions())
                if (a->text() == kx::ui::text(prestr::CopyAllMaterialsMenu))
                    a->trigger();
            // Comma-separated (each value still in its column's width), heading first.
            const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
            // One heading line and the two materials pasted above.
            ASSERT_GE(lines.size(), 3);
            const QStringList heading = lines[0].split(','), sand = lines[1].split(',');
            EXPECT_GT(heading.size(), 2) << lines[0].toStdString();
            EXPECT_EQ(heading[0].trimmed(), QString::fromUtf8("材料名"));
            EXPECT_EQ(sand[0].trimmed(), QString::fromUtf8("砂"));
            // The same number of commas in heading and data shows that unused values still take up
            // their column, so the copied table stays aligned.
            EXPECT_EQ(sand.size(), heading.size());
            EXPECT_EQ(sand.value(1).trimmed(), "30000");
            // The table's picture goes with its text.
            EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage());
            d->reject();
        }));
    // Closed, the editor keeps the format under "MatEdit"; opened again (as after a restart, from
    // the settings alone) its copy is comma-separated still.
    EXPECT_TRUE(kx::controlsProfile().readBinary("MatEdit\\ColumnInfo").has_value());
    host.boxAnswers = {id::Ok};
    EXPECT_TRUE(inDialog<CSetMatVal>(
        [&] { frame()->runCommand(fukcmd::MaterialValues); },
        [&](CSetMatVal *d) {
            // The rejected editor left no materials, so a line is pasted for the copy to have
            // content. It brings its heading, and therefore the one answer queued, for the notice
            // at opening, is enough.
            d->pasteText("材料名\tﾔﾝｸﾞ率\n砂\t30000\n");
            auto *menu = d->findChild<QMenu *>("editMenu");
            for (QAction *a : menu->actions())
                if (a->text() == kx::ui::text(prestr::CopyAllMaterialsMenu))
                    a->trigger();
            const QString copied = QGuiApplication::clipboard()->text();
            // The format dialog is not touched this time. More than two parts between commas in
            // the heading line can come only from the format kept before.
            EXPECT_GT(copied.split('\n').value(0).split(',').size(), 2) << copied.toStdString();
            d->reject();
        }));
}

} // namespace
} // namespace kx::pre::ui
