// The boundary-condition and load windows in the real frame under the offscreen platform, driven
// by mouse events and their dialogs: the excavation example's second step gets its restraints
// anew (released, then by the automatic restraint), a prescribed settlement of its base, and a
// load on its ground surface, laid once as a linear load and once as an arbitrary load curve;
// saved, the solver input carries exactly those conditions, and the Solver's displacements are
// those of the confined column under that load. Marks and arrows appear on the right segments at
// any zoom, and a command refused at the table's capacity changes nothing.
#include "pre/core/ui/editor_areas.h"
#include "pre/load_editors/ui/condition_dlgs.h"
#include "pre/load_editors/ui/install.h"
#include "pre/load_editors/ui/load_dlgs.h"
#include "pre/load_editors/ui/load_wnd.h"
#include "pre/load_editors/ui/prsc_wnd.h"

#include "library/host/scripted_host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/ui_text.h"
#include "model/file/example_models.h"
#include "model/file/model_dump.h"
#include "model/file/model_file.h"
#include "model/loads/load_ops.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/loads/condition_drawing.h"
#include "pre/core/store_invariants.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/core/window/frame_commands.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"
#include "pre/load_editors/load_commands.h"
#include "pre/mesh/testing/result_displacements.h"
#include "pre/mesh/testing/solver_run.h"
#include "pre/resources/pre_string_ids.h"
#include "solver/testing/fake_controller.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <set>
#include <sstream>

namespace kx::pre::ui {
namespace {

using testing_support::TempDir;

const std::string kBase = mesh::testing::kWorkBase;
constexpr int kRecordLength = 44;

// The example's second step: key points 1 (0,0), 2 (10,0), 3 (10,5), 4 (0,5); segments 0 base
// 1->2, 1 right side 2->3, 2 ground surface 3->4, 3 left side 4->1; 40 % of the excavation
// released.
constexpr float kRelease = 40.0f;
constexpr double kSettlement = -0.001; // prescribed at the base
constexpr double kPressure = 10.0;     // on the ground surface

std::string writeExcavation(const TempDir &tmp)
{
    const std::string path = tmp.file("excavation.pmxl");
    model::ModelData st;
    model::file::buildExcavationStep(st, 1, 100.0f);
    st.Doc.path = path;
    EXPECT_TRUE(model::file::writeModelFile(st, path, {}).ok);
    st.CurrentStep = st.StepCount = 2;
    model::file::buildExcavationStep(st, 2, kRelease);
    st.Doc.hasFile = 1;
    EXPECT_TRUE(model::file::writeModelFile(st, path, {}).ok);
    return path;
}

// Runs `fill` on the next modal dialog of type D as soon as it is up, then presses its OK.
template <class D> void answerDialog(std::function<void(D &)> fill, bool ok = true)
{
    QTimer::singleShot(0, [fill, ok] {
        auto *d = qobject_cast<D *>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no " << D::staticMetaObject.className();
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        fill(*d);
        ok ? d->accept() : d->reject();
    });
}

void setCell(QTableWidget *t, int row, int col, const char *text)
{
    t->item(row, col)->setText(QString::fromUtf8(text));
}

class ConditionWindows : public ::testing::Test
{
public:
    void SetUp() override
    {
        EditorAreas areas;
        installLoadEditors(areas);
        PreProcessorSettings().MDIMaximized.setValue(false);
        app = std::make_unique<CPrepApp>(areas, &host);
        ASSERT_TRUE(app->InitInstance({}, false));
        frame()->resize(1000, 760);
        frame()->show();
        settle();
        // Told once at the end of every command that changed the model (one undo step each).
        store().addChangeListener([this](model::ChangeSet) { ++edits; });
    }
    void TearDown() override { app.reset(); }

    CPreMainWnd *frame() { return app->frame(); }
    model::ModelStore &store() { return app->store(); }
    const model::ModelData &data() { return store().data(); }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // Shows step window `index` with a 500 x 400 drawing area, 30 pixels a unit, world (0, 0) at
    // (60, 340).
    CSubWnd *show(int index)
    {
        frame()->ActivateStepWnd(index);
        CSubWnd *w = frame()->GetStepWnd(index);
        w->canvas()->setFixedSize(500, 400);
        w->resize(w->sizeHint());
        settle();
        w->ZoomAt(0, 0, 30.0f);
        w->SetOrigin(60, 60);
        settle();
        return w;
    }
    QPoint at(CSubWnd *w, float x, float y)
    {
        const model::DevicePoint p =
            model::worldToDevice(w->view().transform(), model::FPoint{x, y});
        return {p.x, p.y};
    }
    void click(CSubWnd *w, QPoint p)
    {
        QWidget *c = w->canvas();
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(p), QPointF(c->mapToGlobal(p)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(c, &e);
        }
        settle();
    }
    // Selects the one object at world point (x, y) (a click on empty paper first clears).
    void pick(CSubWnd *w, float x, float y)
    {
        w->ClearSelection();
        click(w, at(w, x, y));
        ASSERT_EQ(w->view().selection().size(), 1u) << "at " << x << ", " << y;
    }
    void expectConsistent()
    {
        const StoreCheck c = checkStore(data());
        EXPECT_TRUE(c.ok()) << c.text();
    }
    int code(int seg) { return data().SegmentTable[seg].flags & model::segflag::Restraint; }

    // The model opened through the file command, its last step restrained anew, and its load
    // window shown with the ground surface (y = 5) picked; null when it is no load window.
    CLoadWnd *surfaceInLoadWindow(const std::string &path)
    {
        frame()->chooseFile = [path](bool) { return path; };
        frame()->runCommand(cmd::Open);
        restrain();
        auto *w = dynamic_cast<CLoadWnd *>(show(3));
        if (w && !HasFailure())
            pick(w, 5, 5);
        return w;
    }

    // The step's restraints anew: released one by one, then the automatic restraint, then the
    // base settled by a prescribed displacement.
    void restrain()
    {
        CSubWnd *w = show(2);
        ASSERT_NE(dynamic_cast<CPrscWnd *>(w), nullptr);
        const std::pair<float, float> restrained[] = {
            {5, 0}, {10, 2.5f}, {0, 2.5f}, {0, 0}, {10, 0}};
        for (auto [x, y] : restrained) {
            pick(w, x, y);
            frame()->runCommand(prsc::Release);
        }
        EXPECT_EQ(data().surfaceRestraintCount, 0);
        EXPECT_EQ(data().pointRestraintCount, 0);
        w->ClearSelection();
        const int before = edits;
        frame()->runCommand(prsc::Auto);
        EXPECT_EQ(edits, before + 1) << "one command, one edit of the model";
        EXPECT_EQ(code(0), 2) << "base";
        EXPECT_EQ(code(1), 1) << "right side";
        EXPECT_EQ(code(2), 0) << "ground surface";
        EXPECT_EQ(code(3), 1) << "left side";
        pick(w, 5, 0);
        answerDialog<CPrsc1Dlg>([](CPrsc1Dlg &d) {
            EXPECT_FALSE(d.edit(0)->isEnabled()) << "Ux of a y restraint";
            d.edit(1)->SetFloat(float(kSettlement));
            d.edit(3)->SetFloat(float(kSettlement));
        });
        frame()->runCommand(prsc::SurfaceY);
        EXPECT_EQ(data().surfaceRestraintCount, 3);
        expectConsistent();
    }

    // Saves over the file, decodes it and returns the second step's solver-input block.
    std::string saveAndDump(const std::string &path)
    {
        frame()->runCommand(cmd::Save);
        settle();
        EXPECT_EQ(store().doc().modified, 0) << "saved";
        std::ostringstream out, err;
        EXPECT_TRUE(model::file::dumpModelFile(path, out, err)) << err.str();
        return out.str();
    }

    // Settings in memory: nothing of the tests reaches the user's own.
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    std::unique_ptr<CPrepApp> app;
    TempDir tmp;
    int edits = 0;
};

// The nodal conditions of the dump's last step: its restraint items and its edge-load items,
// without the closing zero items.
struct StepConditions
{
    std::multiset<std::string> restraints, edgeLoads;
};
StepConditions lastStepConditions(const std::string &dump)
{
    StepConditions out, current;
    std::istringstream in(dump);
    std::string line;
    while (std::getline(in, line)) {
        const auto text = line.find_first_not_of(' ');
        if (text != 4)
            continue; // the mesh's items are indented by four
        line = line.substr(text);
        if (line.rfind("restraint 0 code 0", 0) == 0) {
            out.restraints = current.restraints;
            current.restraints.clear();
        } else if (line.rfind("restraint ", 0) == 0) {
            current.restraints.insert(line);
        } else if (line.rfind("edge load 0 0 0", 0) == 0) {
            out.edgeLoads = current.edgeLoads;
            current.edgeLoads.clear();
        } else if (line.rfind("edge load ", 0) == 0) {
            current.edgeLoads.insert(line);
        }
    }
    return out;
}

// Base settled in y, sides on rollers: the corner nodes 1 and 3 carry both.
const std::multiset<std::string> kRestraints = {"restraint 1 code 2 0 -0.00100000005",
                                                "restraint 2 code 2 0 -0.00100000005",
                                                "restraint 3 code 2 0 -0.00100000005",
                                                "restraint 3 code 1 0 0",
                                                "restraint 5 code 1 0 0",
                                                "restraint 8 code 1 0 0",
                                                "restraint 6 code 1 0 0",
                                                "restraint 4 code 1 0 0",
                                                "restraint 1 code 1 0 0"};
// The ground surface's one division, from node 8 at (10, 5) to node 6 at (0, 5).
const std::multiset<std::string> kSurfaceLoad = {"edge load 8 7 6: 10 10 10 0 0 0"};

struct Solved
{
    std::optional<std::vector<std::array<double, 2>>> step2;
    std::vector<std::pair<double, double>> nodes; // step 2's node coordinates
};

// Copies the solver input out as the controllers do and runs the Solver on it.
Solved solve(const std::string &model, const model::ModelData &st)
{
    Solved out;
    TempDir dir;
    if (!mesh::testing::copySolverInput(model, dir)) {
        ADD_FAILURE() << "no solver input in " << model;
        return out;
    }
    solver::testing::IpcFakeController controller;
    EXPECT_TRUE(controller.bind());
    EXPECT_EQ(mesh::testing::runSolver(dir, std::to_string(controller.handle())), 0);
    EXPECT_TRUE(controller.logic().errors().empty());
    for (int i = 0; i < st.nodeCount; ++i)
        out.nodes.push_back({st.NodeCoordTable[i], st.NodeCoordTable[kMaxNodes + i]});
    out.step2 = mesh::testing::readStepDisplacements(dir.file(kBase + ".RST"), kRecordLength, 2,
                                                     st.nodeCount);
    return out;
}

// The confined column: sides on rollers, base settled by the prescribed displacement; the
// released overburden lifts it, the pressure on its top presses it down. Whatever the base takes
// is the load's resultant: the strain -p / M over the whole height.
void expectColumnUnderPressure(const Solved &s, const model::ModelData &st)
{
    ASSERT_TRUE(s.step2.has_value()) << "no step 2 in the result";
    const double e = st.MaterialTable[0], nu = st.MaterialTable[1], gamma = st.MaterialTable[3];
    const double m = e * (1 - nu) / ((1 + nu) * (1 - 2 * nu));
    const double overburden = gamma * (10.0 - 5.0) * kRelease / 100.0;
    for (std::size_t i = 0; i < s.nodes.size(); ++i) {
        const double y = s.nodes[i].second;
        const double expected = kSettlement + (overburden - kPressure) * y / m;
        EXPECT_NEAR((*s.step2)[i][0], 0.0, 1e-6) << "node " << i + 1;
        EXPECT_NEAR((*s.step2)[i][1], expected, 1e-4 * std::abs(kPressure * 5.0 / m))
            << "node " << i + 1 << " at y = " << y;
    }
}

TEST_F(ConditionWindows, LinearLoadOnTheGroundSurfaceReachesTheSolver)
{
    const std::string path = writeExcavation(tmp);
    frame()->chooseFile = [&](bool) { return path; };
    frame()->runCommand(cmd::Open);
    ASSERT_EQ(data().CurrentStep, 2);
    restrain();
    if (HasFailure())
        return;

    CSubWnd *w = show(3);
    ASSERT_NE(dynamic_cast<CLoadWnd *>(w), nullptr);
    pick(w, 5, 5);
    int notices = 0;
    QObject::connect(frame(), &CPreMainWnd::modelChangeBroadcast, frame(), [&](int) { ++notices; });
    answerDialog<C2DQLoad1Dlg>([](C2DQLoad1Dlg &d) {
        ASSERT_EQ(d.table()->rowCount(), 2);
        setCell(d.table(), 0, 4, "10");
        setCell(d.table(), 1, 4, "10");
    });
    frame()->runCommand(loadwnd::LinearLoad);
    EXPECT_EQ(notices, 1) << "one command, one change";
    ASSERT_EQ(data().LoadList.loads.size(), 1u);
    const model::C2DQLoad &l = data().LoadList.loads[0];
    EXPECT_EQ(l.objects[0].index, 2);
    EXPECT_EQ(l.values[0].value2, kPressure);
    EXPECT_EQ(l.values[1].value2, kPressure);
    EXPECT_TRUE(data().SegmentTable[2].flags & model::segflag::LinearLoad);

    // Cancelled, the dialog changes nothing.
    const auto before = pre::testing::Snapshot(data());
    answerDialog<C2DQLoad1Dlg>([](C2DQLoad1Dlg &d) { setCell(d.table(), 0, 4, "99"); }, false);
    frame()->runCommand(loadwnd::LinearLoad);
    EXPECT_TRUE(pre::testing::Snapshot(data()) == before);

    const std::string dump = saveAndDump(path);
    const StepConditions c = lastStepConditions(dump);
    EXPECT_EQ(c.restraints, kRestraints) << dump;
    EXPECT_EQ(c.edgeLoads, kSurfaceLoad) << dump;
    const Solved s = solve(path, data());
    expectColumnUnderPressure(s, data());
}

// A value point inside the segment, added and edited through the point's own dialog: refused
// at an end, taken at L = 0.5 (a node of the mesh), kept with the load and taken by the solver
// input; one between the nodes is taken with a word that the solver gets it interpolated.
TEST_F(ConditionWindows, AValuePointAddedAndEditedInTheLoadDialogReachesTheSolver)
{
    const std::string path = writeExcavation(tmp);
    CLoadWnd *w = surfaceInLoadWindow(path);
    if (HasFailure())
        return;
    ASSERT_NE(w, nullptr);
    host.boxAnswers = {id::Ok, id::Ok};
    int rowsAfterAdd = 0, selectedAfterAdd = -1;
    QString addedL;
    bool wholeColumns = false;
    answerDialog<C2DQLoad1Dlg>([&](C2DQLoad1Dlg &d) {
        // Every column shows whole.
        const QHeaderView *h = d.table()->horizontalHeader();
        const int last = d.table()->columnCount() - 1;
        wholeColumns = h->sectionViewportPosition(last) + h->sectionSize(last) <=
                           d.table()->viewport()->width() &&
                       h->sectionSize(last) >= h->defaultSectionSize();
        setCell(d.table(), 0, 4, "10");
        setCell(d.table(), 1, 4, "10");
        // At the start key point: refused, and the point's dialog comes again.
        answerDialog<C2DQLoadXEditDlg>([](C2DQLoadXEditDlg &x) {
            x.edit(1835)->setText("0");
            x.edit(1839)->setText("4");
            answerDialog<C2DQLoadXEditDlg>([](C2DQLoadXEditDlg &again) {
                again.edit(1835)->setText("0.5");
                emit again.edit(1835)->editingFinished();
            });
        });
        d.findChild<QPushButton *>("3")->click();
        rowsAfterAdd = d.table()->rowCount();
        selectedAfterAdd = d.selectedRow();
        addedL = d.table()->item(1, 1)->text();
        // Edited: the inner point takes the surface's pressure.
        answerDialog<C2DQLoadXEditDlg>([](C2DQLoadXEditDlg &x) {
            EXPECT_TRUE(x.edit(1835)->isEnabled());
            EXPECT_EQ(x.edit(1839)->GetFloat(), 4.0f);
            x.edit(1839)->setText("10");
        });
        d.findChild<QPushButton *>("4")->click();
        // Between the surface's nodes (one division: its ends and middle): taken, and told.
        answerDialog<C2DQLoadXEditDlg>([](C2DQLoadXEditDlg &x) {
            x.edit(1835)->setText("0.25");
            x.edit(1839)->setText("10");
        });
        d.findChild<QPushButton *>("3")->click();
    });
    frame()->runCommand(loadwnd::LinearLoad);
    EXPECT_TRUE(wholeColumns) << "the last column is cut";
    EXPECT_EQ(host.texts("box"), (std::vector<std::string>{
                                     kx::ui::text(prestr::SamplePointDuplicate).toStdString(),
                                     kx::ui::text(prestr::ValuePointBetweenNodes).toStdString()}));
    EXPECT_EQ(rowsAfterAdd, 3);
    EXPECT_EQ(selectedAfterAdd, 1);
    EXPECT_EQ(addedL.toStdString(), "0.500");
    ASSERT_EQ(data().LoadList.loads.size(), 1u);
    const model::C2DQLoad &l = data().LoadList.loads[0];
    ASSERT_EQ(l.values.size(), 4u);
    EXPECT_EQ(l.values[1].position, 0.25);
    EXPECT_EQ(l.values[2].position, 0.5);
    EXPECT_EQ(l.values[2].value2, kPressure);
    EXPECT_EQ(model::loads::checkLoadsForSolverInput(data()), "");

    // Saved and solved: the uniform pressure through the three points.
    const std::string dump = saveAndDump(path);
    EXPECT_EQ(lastStepConditions(dump).edgeLoads, kSurfaceLoad) << dump;
    const Solved s = solve(path, data());
    expectColumnUnderPressure(s, data());
}

TEST_F(ConditionWindows, ArbitraryLoadCurveOnTheGroundSurfaceReachesTheSolver)
{
    const std::string path = writeExcavation(tmp);
    CLoadWnd *w = surfaceInLoadWindow(path);
    if (HasFailure())
        return;
    ASSERT_NE(w, nullptr);
    // While the dialog is open, clicks on the segment add sampling points; one at an end adds
    // nothing.
    QTimer::singleShot(0, [this, w] {
        CLoadXDlg *d = w->arbitraryDialog();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(w->state(), loadwnd::State::SamplingPoints);
        click(w, at(w, 10, 5));
        EXPECT_EQ(d->edit().points().size(), 2u) << "a click at an end";
        click(w, at(w, 7, 5));
        click(w, at(w, 2, 5.05f));
        ASSERT_EQ(d->edit().points().size(), 4u);
        // Ordered from the segment's start (10, 5) to its end (0, 5).
        EXPECT_EQ(d->edit().points()[1].x, 7.0f);
        EXPECT_EQ(d->edit().points()[2].y, 5.0f) << "moved onto the segment";
        for (int r = 0; r < 4; ++r)
            setCell(d->table(), r, 3, "10");
        d->accept();
    });
    frame()->runCommand(loadwnd::ArbitraryLoad);
    EXPECT_EQ(w->state(), loadwnd::State::AfterSampling);
    ASSERT_EQ(data().arbitraryLoadCount, 1);
    EXPECT_EQ(data().ArbitraryLoadTable[0].pointCount, 4);
    EXPECT_TRUE(data().SegmentTable[2].flags & model::segflag::ArbitraryLoad);

    const std::string dump = saveAndDump(path);
    const StepConditions c = lastStepConditions(dump);
    EXPECT_EQ(c.restraints, kRestraints) << dump;
    EXPECT_EQ(c.edgeLoads, kSurfaceLoad) << dump;
    expectColumnUnderPressure(solve(path, data()), data());
}

// While the arbitrary-load dialog runs, the frame's menus, bars and other windows rest: a press
// on the frame outside the load window's drawing beeps and adds nothing; one on the drawing adds
// its point. They take input again when it closes.
TEST_F(ConditionWindows, APressOutsideTheLoadWindowBeepsWhileTheArbitraryDialogRuns)
{
    const std::string path = writeExcavation(tmp);
    CLoadWnd *w = surfaceInLoadWindow(path);
    if (HasFailure())
        return;
    ASSERT_NE(w, nullptr);
    const auto beeps = [this] {
        return std::count_if(host.shown.begin(), host.shown.end(),
                             [](const auto &s) { return s.kind == "beep"; });
    };
    QTimer::singleShot(0, [&] {
        CLoadXDlg *d = w->arbitraryDialog();
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(frame()->menuBar()->isEnabled());
        EXPECT_FALSE(frame()->mainToolBar()->isEnabled());
        EXPECT_FALSE(frame()->GetStepWnd(0)->isEnabled());
        EXPECT_TRUE(w->isEnabled());
        const auto before = beeps();
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QWidget *bar = frame()->menuBar();
            QMouseEvent e(
                type, QPointF(5, 5), QPointF(bar->mapToGlobal(QPoint(5, 5))), Qt::LeftButton,
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &e);
        }
        EXPECT_EQ(beeps(), before + 1);
        EXPECT_EQ(d->edit().points().size(), 2u);
        click(w, at(w, 7, 5));
        EXPECT_EQ(beeps(), before + 1);
        EXPECT_EQ(d->edit().points().size(), 3u);
        d->reject();
    });
    frame()->runCommand(loadwnd::ArbitraryLoad);
    EXPECT_TRUE(frame()->menuBar()->isEnabled());
    EXPECT_TRUE(frame()->mainToolBar()->isEnabled());
    EXPECT_TRUE(frame()->GetStepWnd(0)->isEnabled());
}

TEST_F(ConditionWindows, NoToTheAllZeroQuestionWritesNothing)
{
    const std::string path = writeExcavation(tmp);
    frame()->chooseFile = [&](bool) { return path; };
    frame()->runCommand(cmd::Open);
    auto *w = dynamic_cast<CLoadWnd *>(show(3));
    pick(w, 5, 5);
    const auto before = pre::testing::Snapshot(data());
    host.boxAnswers = {id::No};
    QTimer::singleShot(0, [this, w] {
        click(w, at(w, 5, 5));
        w->arbitraryDialog()->accept(); // +0 everywhere: asked, No
    });
    frame()->runCommand(loadwnd::ArbitraryLoad);
    EXPECT_EQ(host.texts("box").back(), kx::ui::text(prestr::AskAllLoadsZero).toStdString());
    EXPECT_TRUE(pre::testing::Snapshot(data()) == before) << "no record and no flag";
}

TEST_F(ConditionWindows, AFullRestraintTableRefusesTheWholeCommand)
{
    const std::string path = writeExcavation(tmp);
    frame()->chooseFile = [&](bool) { return path; };
    frame()->runCommand(cmd::Open);
    CSubWnd *w = show(2);
    {
        // Fill the surface-restraint table to its capacity with records of the ground surface's
        // neighbours is not possible in this small model: lower the capacity instead.
        model::EditScope edit(store());
        model::ModelData &d = edit.data();
        while (d.surfaceRestraintCount < d.M_1())
            d.SurfaceRestraintTable[d.surfaceRestraintCount++].segment = 1;
    }
    pick(w, 5, 5);
    const auto before = pre::testing::Snapshot(data());
    host.boxAnswers = {id::Ok};
    answerDialog<CPrsc1Dlg>([](CPrsc1Dlg &) {});
    const int edited = edits;
    frame()->runCommand(prsc::SurfaceXY);
    EXPECT_EQ(edits, edited) << "a refused command is no edit";
    EXPECT_EQ(host.texts("box").back(), kx::ui::text(prestr::RestraintTableFull).toStdString());
    EXPECT_TRUE(pre::testing::Snapshot(data()) == before);
}

TEST_F(ConditionWindows, PointLoadThroughItsDialogAndTheMenusOfTheSelection)
{
    const std::string path = writeExcavation(tmp);
    frame()->chooseFile = [&](bool) { return path; };
    frame()->runCommand(cmd::Open);
    auto *w = dynamic_cast<CLoadWnd *>(show(3));
    ASSERT_NE(w, nullptr);
    pick(w, 0, 5); // key point 4, at the end of the ground surface
    ASSERT_EQ(w->view().selection()[0].kind, model::kObjKeyPoint);
    std::unique_ptr<QMenu> menu(w->buildContextMenu());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->objectName(), "loadMenu1707");
    answerDialog<C2DQLoad0Dlg>([](C2DQLoad0Dlg &d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("ﾀﾞｲﾔﾛｸﾞ"));
        for (auto *e : d.findChildren<kx::CFloatEdit *>())
            e->SetFloat(e->controlId() == 1804 ? 3.0f : -4.0f);
    });
    frame()->runCommand(loadwnd::PointLoad);
    ASSERT_EQ(data().LoadList.loads.size(), 1u);
    EXPECT_EQ(data().LoadList.loads[0].values[0].value1, 3.0);
    EXPECT_EQ(data().LoadList.loads[0].values[0].value2, -4.0);
    EXPECT_TRUE(data().KeyPointTable[3].flags & model::kpflag::PointLoad);
    menu.reset(w->buildContextMenu());
    EXPECT_EQ(menu->objectName(), "loadMenu1704");
    EXPECT_EQ(menu->actions().size(), 2);
    // The deletion asks, without a beep (the segment load's deletion beeps); No keeps the load,
    // Yes removes it.
    const auto beeps = [this] {
        return std::count_if(host.shown.begin(), host.shown.end(),
                             [](const auto &s) { return s.kind == "beep"; });
    };
    const auto beepsBefore = beeps();
    host.boxAnswers = {id::No, id::Yes};
    frame()->runCommand(loadwnd::DeletePointLoad);
    EXPECT_EQ(data().LoadList.loads.size(), 1u);
    frame()->runCommand(loadwnd::DeletePointLoad);
    EXPECT_TRUE(data().LoadList.loads.empty());
    EXPECT_EQ(beeps(), beepsBefore);
    EXPECT_FALSE(data().KeyPointTable[3].flags & model::kpflag::PointLoad);

    // The boundary-condition window: a restrained side offers the surface restraints and the
    // release; an empty selection only the automatic restraint.
    CSubWnd *p = show(2);
    pick(p, 10, 2.5f);
    menu.reset(dynamic_cast<CPrscWnd *>(p)->buildContextMenu());
    std::vector<QString> texts;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            texts.push_back(a->text());
    EXPECT_EQ(texts, (std::vector<QString>{QString::fromUtf8("X方向 面拘束(&X)..."),
                                           QString::fromUtf8("Y方向 面拘束(&Y)..."),
                                           QString::fromUtf8("XY方向 面拘束(&A)..."),
                                           QString::fromUtf8("拘束解除(&D)")}));
    p->ClearSelection();
    menu.reset(dynamic_cast<CPrscWnd *>(p)->buildContextMenu());
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QString::fromUtf8("自動拘束(&A)"));
}

// Right after its dialog, with its key point still selected, a point load shows its arrow's
// outline in the colour of the normal arrows (entry 6) and the selected point's mark (entry 16)
// over its square; once the point is no longer selected the square shows in entry 6, centred on
// the point. The restraint marks are filled and outlined in entry 8.
TEST_F(ConditionWindows, PointLoadAndRestraintMarksInTheirColourTableEntries)
{
    const std::string path = writeExcavation(tmp);
    frame()->chooseFile = [&](bool) { return path; };
    frame()->runCommand(cmd::Open);
    auto *w = dynamic_cast<CLoadWnd *>(show(3));
    ASSERT_NE(w, nullptr);
    pick(w, 0, 5); // key point 4
    answerDialog<C2DQLoad0Dlg>([](C2DQLoad0Dlg &d) {
        for (auto *e : d.findChildren<kx::CFloatEdit *>())
            e->SetFloat(e->controlId() == 1804 ? 0.0f : -4.0f);
    });
    frame()->runCommand(loadwnd::PointLoad);
    settle();
    ASSERT_EQ(w->view().selection().size(), 1u) << "the key point stays selected";
    const QImage img = w->canvas()->grab().toImage();
    const QColor normal = colourRef(frame()->editor().colours[6]);
    const QPoint p = at(w, 0, 5);
    // The vertical arrow stands above the point: its 18-pixel shaft is outlined one pixel either
    // side of the point's column.
    for (int y = p.y() - 24; y <= p.y() - 14; ++y)
        for (int dx : {-1, 1})
            EXPECT_EQ(img.pixelColor(p.x() + dx, y), normal) << "arrow at " << dx << ", " << y;
    const int h = frame()->editor().pickSize;
    for (QPoint corner : {QPoint(-h, -h), QPoint(h - 1, h - 1)})
        EXPECT_EQ(img.pixelColor(p + corner), colourRef(frame()->editor().colours[16]))
            << "the selection over the square";
    w->ClearSelection();
    settle();
    const QImage unselected = w->canvas()->grab().toImage();
    for (QPoint corner : {QPoint(-h, -h), QPoint(h - 1, h - 1)})
        EXPECT_EQ(unselected.pixelColor(p + corner), normal) << "the square";

    CSubWnd *r = show(2);
    const model::ViewTransform &v = r->view().transform();
    const auto marks =
        drawing::restraintDrawing(data(), v, model::DeviceRect{0, 0, v.width, v.height}).marks;
    const QImage rimg = r->canvas()->grab().toImage();
    const QColor mark = colourRef(frame()->editor().colours[8]);
    int bars = 0;
    for (const drawing::RestraintMark &m : marks) {
        if (!(m.flags & 1) || m.p.x < drawing::kMarkRadius || m.p.y < 2 || m.p.y >= 398)
            continue;
        // A fixed x: the bar left of the circle, in the pen's colour.
        EXPECT_EQ(rimg.pixelColor(m.p.x - drawing::kMarkRadius, m.p.y + 2), mark)
            << m.p.x << ", " << m.p.y;
        ++bars;
    }
    EXPECT_GT(bars, 3);
}

// A selected segment shows its end key points as selected: a restrained end's restraint mark
// turns to the selection colour (entry 3) over the marks of entry 8.
TEST_F(ConditionWindows, ASelectedSegmentShowsItsRestrainedEndInTheSelectionColour)
{
    const std::string path = writeExcavation(tmp);
    frame()->chooseFile = [&](bool) { return path; };
    frame()->runCommand(cmd::Open);
    CSubWnd *w = show(2);
    pick(w, 0, 5); // key point 4, at the end of the ground surface
    answerDialog<CPrsc0Dlg>([](CPrsc0Dlg &) {});
    frame()->runCommand(prsc::PointXY);
    ASSERT_EQ(data().KeyPointTable[3].flags & model::kpflag::Restraint, 3);
    pick(w, 5, 5); // the ground surface
    ASSERT_EQ(w->view().selection()[0].kind, model::kObjSegment);
    ASSERT_TRUE(frame()->editor().showKeyPoints);
    settle();
    const QImage img = w->canvas()->grab().toImage();
    const QPoint p = at(w, 0, 5);
    // The left bar of the mark, clear of the segment's outline.
    EXPECT_EQ(img.pixelColor(p.x() - drawing::kMarkRadius, p.y() + 4),
              colourRef(frame()->editor().colours[3]));
}

// A selected restrained segment that is also marked shows its marks from its own flags: the
// marked square's black shadow stands inside the restraint circle of the selection colour.
TEST_F(ConditionWindows, ASelectedMarkedRestrainedSegmentShowsItsSquares)
{
    const std::string path = writeExcavation(tmp);
    frame()->chooseFile = [&](bool) { return path; };
    frame()->runCommand(cmd::Open);
    CSubWnd *w = show(2);
    pick(w, 5, 5); // the ground surface
    ASSERT_EQ(w->view().selection()[0].kind, model::kObjSegment);
    const int seg = w->view().selection()[0].index;
    answerDialog<CPrsc1Dlg>([](CPrsc1Dlg &) {});
    frame()->runCommand(prsc::SurfaceXY);
    {
        model::EditScope edit(store());
        edit.data().SegmentTable[seg].flags |= model::segflag::Marked;
    }
    settle();
    const QImage img = w->canvas()->grab().toImage();
    const QPoint p = at(w, 0, 5); // key point 4, the segment's end and a station of its marks
    EXPECT_EQ(img.pixelColor(p.x(), p.y() + drawing::kMarkRadius / 2 + 1), QColor(Qt::black));
}

// The load window draws its selection over the end marks: a selected key point at the end of a
// boundary segment shows the selection colour (entry 16), not the end marks' entry 15.
TEST_F(ConditionWindows, TheLoadWindowDrawsItsSelectedKeyPointOverTheEndMarks)
{
    const std::string path = writeExcavation(tmp);
    frame()->chooseFile = [&](bool) { return path; };
    frame()->runCommand(cmd::Open);
    CSubWnd *w = show(3);
    ASSERT_TRUE(frame()->editor().showKeyPoints);
    pick(w, 0, 5); // key point 4, at the end of the ground surface
    ASSERT_EQ(w->view().selection()[0].kind, model::kObjKeyPoint);
    settle();
    const QImage img = w->canvas()->grab().toImage();
    const QPoint p = at(w, 0, 5);
    EXPECT_EQ(img.pixelColor(p.x() - 1, p.y() - 1), colourRef(frame()->editor().colours[16]));
}

// The unload item shows no status text; the deletion it runs shows its own.
TEST_F(ConditionWindows, TheUnloadItemHasNoStatusText)
{
    show(3);
    EXPECT_TRUE(frame()->action(loadwnd::Unload)->statusTip().isEmpty());
    EXPECT_EQ(frame()->action(loadwnd::DeleteSegmentLoad)->statusTip(),
              kx::ui::text(prestr::PromptDeleteSegmentLoad));
}

// The correction of typed sampling points comes from the settings and goes back to them.
TEST_F(ConditionWindows, AdjustModeIsKeptInTheSettings)
{
    SettingsGroup group(RegRoot::CurrentUser, PreProcessorKey);
    IntSetting stored{&group, "LoadXAdjustMode", 2};
    for (auto [value, mode] : {std::pair{1, 1}, {7, 0}, {-1, 0}}) {
        stored.setValue(value);
        app.reset();
        EditorAreas areas;
        installLoadEditors(areas);
        app = std::make_unique<CPrepApp>(areas, &host);
        ASSERT_TRUE(app->InitInstance({}, false));
        auto *w = dynamic_cast<CLoadWnd *>(frame()->GetStepWnd(3));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->adjustMode(), mode) << value;
        w->SaveSettings();
        EXPECT_EQ(stored.value(), mode);
    }
}

// Pixels of one colour in a grab that lie outside the allowed places.
int strayPixels(const QImage &img, QRgb colour, const std::function<bool(int, int)> &allowed)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) && !allowed(x, y))
                ++n;
    return n;
}

// Deep zooms keep the marks and arrows on their segments, painted where the drawing says, and
// their number bounded by the window.
TEST_F(ConditionWindows, MarksAndArrowsStayOnTheirSegmentsAtAnyZoom)
{
    const std::string path = writeExcavation(tmp);
    frame()->chooseFile = [&](bool) { return path; };
    frame()->runCommand(cmd::Open);
    {
        model::EditScope edit(store());
        model::C2DQLoad l = model::loads::makeSegmentLoad(edit.data(), 2);
        l.values[0].value2 = l.values[1].value2 = kPressure;
        ASSERT_TRUE(loadcmd::setLinearLoad(edit.data(), 2, l).ok());
    }
    const QRgb markFill = colourRef(frame()->editor().colours[8]).rgb();
    const QRgb arrowPen = colourRef(frame()->editor().colours[6]).rgb();
    for (float scale : {30.0f, 3000.0f, 3.0e6f}) {
        SCOPED_TRACE(scale);
        // The restraint window: the base's middle at the window's centre (250, 200).
        CSubWnd *w = show(2);
        w->ZoomAt(0, 0, scale);
        w->SetOrigin(int32_t(250 - 5.0 * w->view().transform().scale), 200);
        settle();
        const model::ViewTransform &v = w->view().transform();
        const auto r =
            drawing::restraintDrawing(data(), v, model::DeviceRect{0, 0, v.width, v.height});
        EXPECT_LT(r.marks.size(), 100u);
        const QImage img = w->canvas()->grab().toImage();
        int filled = 0, onBase = 0;
        for (const auto &m : r.marks) {
            if (m.p.y != 200 || m.p.x < 0 || m.p.x >= img.width())
                continue;
            ++onBase;
            filled += (img.pixel(m.p.x, m.p.y) & 0xFFFFFF) == (markFill & 0xFFFFFF);
        }
        EXPECT_GE(onBase, 8) << "the base's marks across the window";
        EXPECT_EQ(filled, onBase) << "marks drawn where the drawing puts them";
        const int left = model::WorldToDeviceX(v, 0.0f), right = model::WorldToDeviceX(v, 10.0f);
        EXPECT_EQ(strayPixels(img, markFill,
                              [&](int x, int y) {
                                  return std::abs(y - 200) <= 8 || std::abs(x - left) <= 8 ||
                                         std::abs(x - right) <= 8;
                              }),
                  0)
            << "mark fill away from the restrained sides";

        // The load window: the ground surface's middle at the centre.
        CSubWnd *l = show(3);
        l->ZoomAt(0, 0, scale);
        l->SetOrigin(int32_t(250 - 5.0 * l->view().transform().scale),
                     int32_t(200 - 5.0 * l->view().transform().scale));
        settle();
        const model::ViewTransform &lv = l->view().transform();
        const auto ld =
            drawing::loadDrawing(data(), lv, model::DeviceRect{0, 0, lv.width, lv.height});
        EXPECT_GE(ld.normal.size(), 8u);
        EXPECT_LT(ld.normal.size(), 100u);
        const QImage limg = l->canvas()->grab().toImage();
        int arrowPixels = 0;
        EXPECT_EQ(strayPixels(limg, arrowPen,
                              [&](int, int y) {
                                  const bool above = y >= 200 - 30 && y <= 200;
                                  arrowPixels += above;
                                  return above;
                              }),
                  0)
            << "arrow pixels away from the loaded surface";
        EXPECT_GT(arrowPixels, 100) << "the arrows are painted";
    }
}

} // namespace
} // namespace kx::pre::ui
