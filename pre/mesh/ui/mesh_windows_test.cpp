// The mesh windows in the real pre-processor frame under the offscreen platform, driven by
// synthetic events from the excavation example's geometry: division counts set by clicks, a
// rubber band and the dialogs (absolute, relative, overall level), the mesh generated in its wait
// dialog and decided, shown in the confirmation window with shrunk outlines, the three forms of
// the mesh view switched and the store left exactly as it was, the model saved, analysed from the
// analysis menu and read back by the post-processor's reader. Cancel of a generation stops the
// worker while the window answers, and leaves the model byte-identical.
#include "pre/mesh/ui/cen_wnd.h"
#include "pre/mesh/ui/conf_wnd.h"
#include "pre/mesh/ui/dv_num_dlg.h"
#include "pre/mesh/ui/generate_wnd.h"
#include "pre/mesh/ui/install.h"
#include "pre/mesh/ui/mesh_wait_dlg.h"
#include "pre/mesh/ui/msh_wnd.h"
#include "pre/mesh/ui/testing/generated_mesh.h"

#include "driver/run/testing/run_testing.h"
#include "driver/ui/start_solv_dlg.h"
#include "library/host/scripted_host.h"
#include "library/settings/ini_backend.h"
#include "library/settings/pre_processor_settings.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/resource_menus.h"
#include "library/ui/testing/answer_modal.h"
#include "library/ui/testing/wait_until.h"
#include "library/ui/ui_text.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/file/model_file_layout.h"
#include "platform/testing/case_names.h"
#include "post/core/post_model.h"
#include "post/core/result_loader.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/testing/started_frame.h"
#include "pre/mesh/division_labels.h"
#include "pre/mesh/example_geometry.h"
#include "pre/mesh/mesh_abort.h"
#include "pre/mesh/testing/model_builder.h"
#include "pre/mesh_export/mesh_export.h"
#include "pre/resources/pre_string_ids.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <regex>

namespace kx::pre::ui {
namespace {

using kx::testing_support::operator<<;
using kx::ui::testing::waitUntil;
namespace layout = model::file::layout;

std::string fileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A scripted host that also notes the frame's prompt while each box is up.
class PromptNotingHost : public ScriptedHost
{
public:
    std::function<QString()> prompt;
    std::vector<QString> promptsAtBoxes;
    int messageBox(const std::string &text, const std::string &caption, unsigned style) override
    {
        if (prompt)
            promptsAtBoxes.push_back(prompt());
        return ScriptedHost::messageBox(text, caption, style);
    }
};

class MeshWindows : public StartedFrame<::testing::Test, PromptNotingHost>
{
protected:
    void SetUp() override
    {
        PreProcessorSettings().MDIMaximized.setValue(false);
        model = tmp.file("excavation_geometry.pmxl");
        model::ModelData geometry;
        kx::mesh::buildExcavationGeometry(geometry);
        ASSERT_NO_FATAL_FAILURE(writeNewModelFile(geometry, model));
        ASSERT_NO_FATAL_FAILURE(start({installMesh}));
        ASSERT_NO_FATAL_FAILURE(open(model));
    }
    void TearDown() override
    {
        StartedFrame::TearDown();
        host.whileBusy = nullptr;
    }

    const model::ModelData &data() { return app->store().data(); }

    CCenWnd *divisions()
    {
        frame()->runCommand(cmd::StepDivisions);
        settle();
        auto *w = dynamic_cast<CCenWnd *>(frame()->GetStepWnd(4));
        EXPECT_NE(w, nullptr);
        if (w) {
            w->showMaximized();
            settle();
            w->fitModel();
            settle();
        }
        return w;
    }
    // The device point of a segment's count label (0-based segment).
    QPoint label(CCenWnd *w, int segment)
    {
        const model::DevicePoint c = kx::mesh::labelCentre(data(), segment, w->view().transform());
        return QPoint(c.x, c.y);
    }
    void mouse(QWidget *on, QEvent::Type type, QPoint p, Qt::KeyboardModifiers mods, quint64 time)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, QPointF(p), QPointF(on->mapToGlobal(p)), button, held, mods);
        e.setTimestamp(time);
        QApplication::sendEvent(on, &e);
    }
    void click(CCenWnd *w, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        clock += 1000;
        mouse(w->canvas(), QEvent::MouseButtonPress, p, mods, clock);
        mouse(w->canvas(), QEvent::MouseButtonRelease, p, mods, clock + 10);
    }
    // A drag held past the drag delay, in a few moves.
    void drag(CCenWnd *w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        clock += 1000;
        mouse(w->canvas(), QEvent::MouseButtonPress, from, mods, clock);
        for (int i = 1; i <= 4; ++i)
            mouse(w->canvas(), QEvent::MouseMove, from + (to - from) * i / 4, mods,
                  clock + 300 + 10 * i);
        mouse(w->canvas(), QEvent::MouseButtonRelease, to, mods, clock + 400);
    }
    // Answers the next division dialog: the value typed, the relative box as given, then OK.
    void answerDivisionDialog(int value, std::optional<bool> relative = std::nullopt)
    {
        answering = kx::ui::testing::answerNextModal<CDvNumDlg>([value, relative](CDvNumDlg *dlg) {
            if (relative && dlg->relativeBox()->isChecked() != *relative)
                dlg->relativeBox()->click();
            dlg->edit()->setText(QString::number(value));
            dlg->accept();
        });
    }
    std::vector<int> counts()
    {
        std::vector<int> c;
        for (int s = 0; s < data().segmentCount; ++s)
            c.push_back(data().SegmentTable[s].divisionCount);
        return c;
    }
    // The operation holds in its first inner loop until `flag` is set (at most a minute: an
    // operation that blocked the window would never see the click, and then runs to its end).
    void holdUntil(std::atomic<bool> &flag)
    {
        host.whileBusy = [&flag, since = std::make_shared<QElapsedTimer>()] {
            if (!since->isValid())
                since->start();
            while (!flag.load() && !since->hasExpired(60000))
                std::this_thread::yield();
        };
    }
    CGenerateWnd *generateScreen() { return generationScreen(frame()); }
    void answerStartQuestion()
    {
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [poll] {
            auto *q = qobject_cast<kx::ui::CStartSolvDlg *>(QApplication::activeModalWidget());
            if (!q) {
                QTimer::singleShot(10, *poll);
                return;
            }
            if (auto *check = q->findChild<QCheckBox *>(QStringLiteral("5600")))
                check->setChecked(false);
            q->findChild<QPushButton *>(QStringLiteral("1"))->click();
        };
        QTimer::singleShot(0, *poll);
    }

    std::unique_ptr<QTimer> answering; // the watcher of the next division dialog
    std::string model;
    quint64 clock = 10'000;
};

TEST_F(MeshWindows, FromTheGeometryThroughDivisionsMeshAndConfirmationToResults)
{
    CCenWnd *w = divisions();
    ASSERT_NE(w, nullptr);
    // Segments: 0 base, 1 lower right, 2 middle, 3 lower left, 4 upper right, 5 top, 6 upper
    // left; every count 1.
    ASSERT_EQ(counts(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1}));

    // The overall level from the lengths: seven segments in two regions give L = 6 at level 0,
    // so the 10-long sides get 8 divisions and the 5-long ones 4.
    frame()->updateCommands();
    ASSERT_TRUE(frame()->action(CCenWnd::kOverallLevel)->isEnabled());
    answerDivisionDialog(0);
    frame()->runCommand(CCenWnd::kOverallLevel);
    EXPECT_EQ(counts(), (std::vector<int>{8, 4, 8, 4, 4, 8, 4}));

    // A click on the base's label, a Ctrl click on the middle's, a double click on the middle's
    // (extending with Ctrl keeps both) and the dialog's absolute 6.
    click(w, label(w, 0));
    click(w, label(w, 2), Qt::ControlModifier);
    EXPECT_EQ(w->selection().segments(), (std::vector<int>{0, 2}));
    answerDivisionDialog(6, false);
    frame()->runCommand(CCenWnd::kSetCount);
    EXPECT_EQ(counts(), (std::vector<int>{6, 4, 6, 4, 4, 8, 4}));

    // A rubber band around the two right-hand labels replaces the selection; relative -1.
    const QPoint lowRight = label(w, 1), highRight = label(w, 4);
    drag(w, QPoint(lowRight.x() - 20, lowRight.y() + 20),
         QPoint(highRight.x() + 20, highRight.y() - 20));
    EXPECT_EQ(w->selection().segments(), (std::vector<int>{1, 4}));
    answerDivisionDialog(-1, true);
    frame()->runCommand(CCenWnd::kSetCount);
    EXPECT_EQ(counts(), (std::vector<int>{6, 3, 6, 4, 3, 8, 4}));

    // A double click on a label opens the dialog for the selection; absolute 30 is clamped.
    click(w, label(w, 5));
    answerDivisionDialog(30, false);
    clock += 1000;
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(label(w, 5)),
                    QPointF(w->canvas()->mapToGlobal(label(w, 5))), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(w->canvas(), &dbl);
    ASSERT_TRUE(waitUntil([&] { return data().SegmentTable[5].divisionCount == 23; }, 5000));
    answerDivisionDialog(8, false);
    frame()->runCommand(CCenWnd::kSetCount);

    // The division window's picture carries the labels.
    QImage shot(w->canvas()->size(), QImage::Format_RGB32);
    w->canvas()->render(&shot);
    const QRgb labelColour = colourRef(frame()->editor().colours[22]).rgb();
    const kx::mesh::LabelBox box = w->labelBox();
    EXPECT_EQ(shot.pixel(label(w, 3) - QPoint(box.width / 2 - 1, box.height / 2 - 1)), labelColour);

    generateAndDecide(frame(), 1);
    EXPECT_GT(data().elementCount, 30);
    EXPECT_EQ(data().meshGenerated, 1);
    for (const auto &s : host.shown)
        EXPECT_NE(s.kind, "box") << s.text;

    // The confirmation window: the mesh with its outlines shrunk to 80 %, one closed polyline of
    // nine points an element.
    frame()->runCommand(cmd::Confirm);
    settle();
    auto *conf = dynamic_cast<CConfWnd *>(frame()->GetStepWnd(5));
    ASSERT_NE(conf, nullptr);
    ASSERT_TRUE(conf->isVisible());
    // The unequal opposite sides give transition triangles beside the quadrilaterals.
    int quads = 0, triangles = 0;
    for (int e = 0; e < data().elementCount; ++e)
        (data().elementAt(e, 9) == 1 ? quads : triangles)++;
    EXPECT_GT(triangles, 0);
    ASSERT_EQ(int(conf->outlines().size()), data().elementCount);
    for (int e = 0; e < data().elementCount; ++e) {
        const auto &o = conf->outlines()[e];
        EXPECT_EQ(o.size(), data().elementAt(e, 9) == 1 ? 9u : 7u) << e;
        EXPECT_EQ(o.front(), o.back());
    }
    // The conditions show the restraint marks (colour entry 8); switched off, they go.
    auto restraintPixels = [&] {
        QImage shot(conf->canvas()->size(), QImage::Format_RGB32);
        conf->canvas()->render(&shot);
        const QRgb mark = colourRef(frame()->editor().colours[8]).rgb();
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += shot.pixel(x, y) == mark;
        return n;
    };
    EXPECT_GT(restraintPixels(), 20);
    conf->button(5701)->click();
    EXPECT_EQ(restraintPixels(), 0);
    conf->button(5701)->click();
    EXPECT_TRUE(conf->button(5703)->isEnabled());
    conf->button(5703)->click();
    EXPECT_TRUE(conf->flags() & CConfWnd::kShrink);
    conf->button(5702)->click();
    settle();
    EXPECT_FALSE(conf->isVisible());

    // The mesh view's forms are made from the export's copy: the store stays byte for byte.
    const auto before = testing::Snapshot(data());
    frame()->runCommand(cmd::ExportMesh);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<CMshWnd *>(frame()->topScreen()); }));
    auto *view = qobject_cast<CMshWnd *>(frame()->topScreen());
    ASSERT_TRUE(waitUntil([&] { return view->formBox()->count() == 3; }));
    // Constant-strain triangles: 6 a quadrilateral, 4 a triangle; quadrilaterals and triangles:
    // 4 and 3; then the generated form again.
    const std::vector<std::pair<int, size_t>> forms = {{1, size_t(6 * quads + 4 * triangles)},
                                                       {2, size_t(4 * quads + 3 * triangles)},
                                                       {0, size_t(quads + triangles)}};
    for (const auto &[index, elements] : forms) {
        view->formBox()->setCurrentIndex(index);
        view->formSelected();
        EXPECT_EQ(view->formData().elements.size(), elements) << index;
        // The model status bar counts the form's elements.
        EXPECT_TRUE(frame()->modelBar()->paneText(4).endsWith(QString::number(elements)))
            << frame()->modelBar()->paneText(4).toStdString();
        EXPECT_EQ(testing::Snapshot(data()), before) << index;
    }
    qobject_cast<QAbstractButton *>(view->bar()->control(4409))->click();
    ASSERT_TRUE(waitUntil([&] { return frame()->pushedCount() == 0; }));
    EXPECT_EQ(testing::Snapshot(data()), before);
    EXPECT_TRUE(frame()->modelBar()->paneText(4).endsWith(QString::number(quads + triangles)));

    // Saved and analysed from the analysis menu; the post-processor's reader opens the results.
    frame()->runCommand(cmd::Save);
    answerStartQuestion();
    frame()->updateCommands();
    ASSERT_TRUE(frame()->action(cmd::StartAnalysis)->isEnabled());
    frame()->runCommand(cmd::StartAnalysis);
    EXPECT_EQ(run::testing::readModelStream(model, layout::kHeaderSignature),
              std::string("TKP4", 5));
    post::PostModel results;
    const post::LoadOutcome loaded = post::LoadResultFile(results, model);
    ASSERT_TRUE(loaded.loaded) << (loaded.messageId ? kx::textNumber(*loaded.messageId) : 0);
    EXPECT_EQ(results.elementCount, quads + triangles);
    EXPECT_EQ(results.nodeCount, data().nodeCount);
}

TEST_F(MeshWindows, CancelStopsTheWorkerWhileTheWindowAnswersAndLeavesTheModelAsItWas)
{
    // A model near the store's limits: 8 x 8 regions of 5 x 5 divisions (1600 elements).
    model::ModelData big;
    kx::mesh::testing::ModelBuilder(big).grid(8, 8, 5.0f, 5.0f, 5);
    const std::string path = tmp.file("big.pmxl");
    writeNewModelFile(big, path);
    ASSERT_TRUE(frame()->OpenModel(path));
    const std::string saved = tmp.file("before.pmxl"), after = tmp.file("after.pmxl");
    frame()->chooseFile = [&](bool) { return saved; };
    frame()->runCommand(cmd::SaveAs);
    const auto before = testing::Snapshot(data());

    // The worker holds until Cancel has been clicked: the click is handled while it runs.
    std::atomic<bool> cancelClicked{false};
    holdUntil(cancelClicked);
    bool cancelled = false;
    bool dialogSeen = false;
    const auto answering = kx::ui::testing::answerNextModal<CMeshWaitDlg>([&](CMeshWaitDlg *wait) {
        dialogSeen = true;
        QTimer::singleShot(20, wait, [&, wait] {
            cancelled = true;
            wait->cancelButton()->click();
            cancelClicked = true;
        });
    });
    host.boxAnswers = {id::Ok};
    frame()->runCommand(cmd::GenerateMesh);
    ASSERT_TRUE(waitUntil([&] { return frame()->pushedCount() == 0 && cancelled; }));
    EXPECT_TRUE(dialogSeen);
    ASSERT_FALSE(host.shown.empty());
    EXPECT_EQ(host.shown.back().text,
              kx::ui::text(prestr::MeshGenerationInterrupted).toStdString());

    EXPECT_EQ(testing::Snapshot(data()), before);
    EXPECT_FALSE(data().Doc.modified);
    frame()->chooseFile = [&](bool) { return after; };
    frame()->runCommand(cmd::SaveAs);
    EXPECT_EQ(fileBytes(after), fileBytes(saved));
}

TEST_F(MeshWindows, AModelOpenedUnderTheGenerationScreenKeepsItsMeshWhenItGoesBack)
{
    model::ModelData meshed;
    model::file::buildSquareModel(meshed, true);
    const std::string other = tmp.file("square_mesh.pmxl");
    writeNewModelFile(meshed, other);
    frame()->runCommand(cmd::GenerateMesh);
    ASSERT_TRUE(waitUntil([&] { return generateScreen() && generateScreen()->meshShown(); }));
    // Ctrl+O stays with the frame while the screen is up.
    ASSERT_TRUE(frame()->OpenModel(other));
    ASSERT_EQ(data().elementCount, 4);
    generateScreen()->backButton()->click();
    ASSERT_TRUE(waitUntil([&] { return frame()->pushedCount() == 0; }));
    EXPECT_EQ(data().elementCount, 4);
    EXPECT_EQ(data().nodeCount, 21);
}

TEST_F(MeshWindows, GoingBackWithoutADecisionGivesTheMeshUp)
{
    frame()->runCommand(cmd::GenerateMesh);
    ASSERT_TRUE(waitUntil([&] { return generateScreen() && generateScreen()->meshShown(); }));
    EXPECT_EQ(data().elementCount, 2);
    frame()->updateCommands();
    generateScreen()->backButton()->click();
    ASSERT_TRUE(waitUntil([&] { return frame()->pushedCount() == 0; }));
    EXPECT_EQ(data().elementCount, 0);
    EXPECT_EQ(data().nodeCount, 0);
    EXPECT_FALSE(data().Doc.modified);
}

TEST_F(MeshWindows, ALabelDraggedAlongItsSegmentMovesTheCentreWithinTheMiddleThird)
{
    CCenWnd *w = divisions();
    ASSERT_NE(w, nullptr);
    int notices = 0;
    QObject::connect(frame(), &CPreMainWnd::modelChangeBroadcast, frame(), [&](int) { ++notices; });
    // The base runs from (0, 0) to (10, 0): dragged far to the right, its centre stops at 2/3.
    const QPoint base = label(w, 0);
    const QPoint farRight = label(w, 1) + QPoint(200, 0);
    drag(w, base, QPoint(farRight.x(), base.y()));
    EXPECT_NEAR(data().SegmentTable[0].refX, 6.6667f, 0.01f);
    EXPECT_EQ(data().SegmentTable[0].refY, 0.0f);
    EXPECT_EQ(notices, 1);
    // Dragged away and back to where it started: no change, no notice.
    const QPoint moved = label(w, 0);
    drag(w, moved, moved + QPoint(0, 40));
    EXPECT_EQ(notices, 1);
    {
        model::EditScope edit(app->store());
        edit.data().SegmentTable[5].divisionLock = 1;
        edit.changed(model::ChangeKind::DataOnly);
    }
    // A locked segment is refused; the selection (the dragged base) stays.
    ASSERT_EQ(w->selection().segments(), (std::vector<int>{0}));
    click(w, label(w, 5));
    EXPECT_EQ(w->selection().segments(), (std::vector<int>{0}));
    EXPECT_EQ(frame()->promptBar()->paneText(0).toStdString(),
              kx::ui::text(prestr::SegmentFixed).toStdString());
}

struct LabelDragCase
{
    const char *name;
    Qt::KeyboardModifiers keys;
    std::vector<int> selectedAfter;
};

class LabelDrag : public MeshWindows, public ::testing::WithParamInterface<LabelDragCase>
{
};

// Labels 0 and 2 selected, label 0's centre dragged: with Shift or Ctrl the label leaves the
// selection, without them it becomes the only one. The window repainted and its copied picture
// show each label in its colour, the selected ones in entry 23 on paper too.
TEST_P(LabelDrag, OfASelectedLabelTogglesItAsAClickDoes)
{
    const LabelDragCase &c = GetParam();
    CCenWnd *w = divisions();
    ASSERT_NE(w, nullptr);
    click(w, label(w, 0));
    click(w, label(w, 2), Qt::ControlModifier);
    ASSERT_EQ(w->selection().segments(), (std::vector<int>{0, 2}));
    drag(w, label(w, 0), label(w, 0) + QPoint(12, 0), c.keys);
    EXPECT_EQ(w->selection().segments(), c.selectedAfter);
    settle();

    frame()->runCommand(cmd::Copy);
    const QImage copied = QGuiApplication::clipboard()->image();
    const QImage shown = w->canvas()->grab().toImage();
    const kx::mesh::LabelBox box = w->labelBox();
    for (int s : {0, 2}) {
        const bool selected = w->selection().contains(s);
        const QColor colour = colourRef(frame()->editor().colours[selected ? 23 : 22]);
        const QPoint fill = label(w, s) - QPoint(box.width / 2 - 1, box.height / 2 - 1);
        EXPECT_EQ(shown.pixelColor(fill), colour) << "shown label " << s;
        EXPECT_EQ(copied.pixelColor(fill), colour) << "copied label " << s;
    }
}

const LabelDragCase kLabelDrags[] = {
    {"Plain", Qt::NoModifier, {0}},
    {"Shift", Qt::ShiftModifier, {2}},
    {"Ctrl", Qt::ControlModifier, {2}},
};
INSTANTIATE_TEST_SUITE_P(Keys, LabelDrag, ::testing::ValuesIn(kLabelDrags),
                         kx::testing_support::CaseName{});

// Records the areas of the paint events a widget gets.
class PaintAreas : public QObject
{
public:
    explicit PaintAreas(QWidget *w) { w->installEventFilter(this); }
    std::vector<QRect> areas;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            areas.push_back(static_cast<QPaintEvent *>(e)->region().boundingRect());
        return false;
    }
};

TEST_F(MeshWindows, TheDraggedLabelIsAPictureOverTheDrawingThatRepaintsOnlyWhereItWasAndIs)
{
    CCenWnd *w = divisions();
    ASSERT_NE(w, nullptr);
    const QPoint base = label(w, 0);
    const QPoint right = label(w, 1);
    clock += 1000;
    // The pointer where the events say it is: the picture's work area holds it.
    QCursor::setPos(w->canvas()->mapToGlobal(base + QPoint(14, 0)));
    mouse(w->canvas(), QEvent::MouseButtonPress, base, Qt::NoModifier, clock);
    mouse(w->canvas(), QEvent::MouseMove, base + QPoint(12, 0), Qt::NoModifier, clock + 300);
    mouse(w->canvas(), QEvent::MouseMove, base + QPoint(14, 0), Qt::NoModifier, clock + 310);
    settle();
    // A move repaints the picture's old and new places, not the window's drawing.
    PaintAreas painted(w->canvas());
    const QPoint to((base.x() + right.x()) / 2, base.y());
    mouse(w->canvas(), QEvent::MouseMove, to, Qt::NoModifier, clock + 320);
    settle();
    ASSERT_FALSE(painted.areas.empty());
    const QRect whole = w->canvas()->rect();
    for (const QRect &r : painted.areas)
        EXPECT_LT(r.width() * r.height(), whole.width() * whole.height() / 8)
            << "a move repainted " << r.width() << " x " << r.height() << " of " << whole.width()
            << " x " << whole.height();
    // The picture shows the selected label's colour under the cursor, along the segment.
    const QColor selected = colourRef(w->editor().colours[23]);
    const QImage shot = w->canvas()->grab().toImage();
    const model::ViewTransform &v = w->view().transform();
    const model::DevicePoint at = model::worldToDevice(
        v, kx::mesh::centreDragPoint(data(), 0,
                                     model::deviceToWorld(v, model::DevicePoint{to.x(), to.y()})));
    const QPoint mark(at.x, at.y);
    int hits = 0;
    for (int dx = -12; dx <= 12; ++dx)
        for (int dy = -6; dy <= 6; ++dy)
            hits += shot.pixelColor(mark + QPoint(dx, dy)) == selected;
    EXPECT_GT(hits, 0) << "no dragged label near " << mark.x() << ", " << mark.y();
    mouse(w->canvas(), QEvent::MouseButtonRelease, to, Qt::NoModifier, clock + 400);
    settle();
    // The release stores the centre where the picture was.
    const model::DevicePoint stored = kx::mesh::labelCentre(data(), 0, v);
    EXPECT_EQ(QPoint(stored.x, stored.y), mark);
}

TEST_F(MeshWindows, TheDrawingCheckListsAKeyPointOnAnotherSegmentOnce)
{
    // A key point in the middle of the base that the base does not end at.
    model::ModelData m;
    kx::mesh::buildExcavationGeometry(m);
    m.KeyPointTable[m.keyPointCount++] = model::CKeyPoint{};
    m.KeyPointTable[m.keyPointCount - 1].x = 5.0f;
    writeNewModelFile(m, model);
    ASSERT_TRUE(frame()->OpenModel(model));
    host.boxAnswers = {id::Ok};
    frame()->runCommand(cmd::Confirm);
    settle();
    auto *conf = dynamic_cast<CConfWnd *>(frame()->GetStepWnd(5));
    ASSERT_NE(conf, nullptr);
    conf->button(5710)->click();
    conf->canvas()->repaint();
    settle();
    EXPECT_EQ(conf->suspiciousKeyPoints(), (std::vector<int>{m.keyPointCount - 1}));
    // Switched off and on within the same showing: no second message.
    conf->button(5710)->click();
    conf->button(5710)->click();
    conf->canvas()->repaint();
    settle();
    EXPECT_EQ(host.texts("box").size(), 1u);
    // Without a mesh the mesh and shrink buttons rest.
    EXPECT_FALSE(conf->button(5700)->isEnabled());
    EXPECT_FALSE(conf->button(5703)->isEnabled());
}

TEST_F(MeshWindows, CancelOfTheDecisionLeavesTheMeshUndecided)
{
    frame()->runCommand(cmd::GenerateMesh);
    ASSERT_TRUE(waitUntil([&] { return generateScreen() && generateScreen()->meshShown(); }));
    const auto generated = testing::Snapshot(data());
    std::atomic<bool> cancelClicked{false};
    holdUntil(cancelClicked);
    const auto answering = kx::ui::testing::answerNextModal<CMeshWaitDlg>([&](CMeshWaitDlg *wait) {
        EXPECT_NE(wait->gauge(), nullptr);
        QTimer::singleShot(20, wait, [&, wait] {
            wait->cancelButton()->click();
            cancelClicked = true;
        });
    });
    host.boxAnswers = {id::Ok};
    generateScreen()->decideButton()->click();
    EXPECT_FALSE(generateScreen()->decided());
    EXPECT_TRUE(generateScreen()->decideButton()->isEnabled());
    ASSERT_FALSE(host.shown.empty());
    EXPECT_EQ(host.shown.back().text, kx::ui::text(prestr::OptimisationStopped).toStdString());
    EXPECT_EQ(testing::Snapshot(data()), generated);
}

TEST_F(MeshWindows, ALimitFailureReturnsToTheDivisionWindowWithTheModelAsItWas)
{
    // 8 x 8 regions of 6 x 6 divisions: more nodes than mesh generation may make.
    model::ModelData big;
    kx::mesh::testing::ModelBuilder(big).grid(8, 8, 5.0f, 5.0f, 6);
    writeNewModelFile(big, model);
    ASSERT_TRUE(frame()->OpenModel(model));
    const auto before = testing::Snapshot(data());
    host.boxAnswers = {id::Ok};
    host.prompt = [this] { return frame()->promptBar()->paneText(0); };
    frame()->runCommand(cmd::GenerateMesh);
    ASSERT_TRUE(waitUntil([&] {
        return frame()->pushedCount() == 0 &&
               frame()->activeModelWindow() == frame()->GetStepWnd(4);
    }));
    ASSERT_FALSE(host.shown.empty());
    EXPECT_EQ(host.shown.back().text, kx::ui::text(prestr::TotalDivisionsTooMany).toStdString());
    EXPECT_EQ(testing::Snapshot(data()), before);
    // The refusal never stands beside a prompt to press 決定: there is no mesh to decide.
    ASSERT_EQ(host.promptsAtBoxes.size(), 1u);
    EXPECT_NE(host.promptsAtBoxes[0], kx::ui::text(prestr::PromptDecideOptimises));
}

TEST_F(MeshWindows, TheRegionThatFailedTheDensityTestIsFilledAndToldOnceOnActivation)
{
    CCenWnd *w = divisions();
    ASSERT_NE(w, nullptr);
    frame()->runCommand(cmd::StepDraw);
    settle();
    // As the generation run tells the window after the 3:1 test failed in region 2.
    w->OnNotify(1, 2, 0);
    host.boxAnswers = {id::Ok, id::Ok};
    frame()->runCommand(cmd::StepDivisions);
    ASSERT_TRUE(waitUntil([&] { return host.texts("box").size() == 1; }));
    EXPECT_EQ(host.texts("box").front(),
              kx::ui::text(prestr::DivisionChangeTooSteep).toStdString());
    EXPECT_EQ(w->highlightedRegion(), 2);
    QImage shot(w->canvas()->size(), QImage::Format_RGB32);
    w->canvas()->render(&shot);
    const model::DevicePoint inside =
        model::worldToDevice(w->view().transform(), model::FPoint{2.0f, 7.5f});
    EXPECT_EQ(shot.pixel(inside.x, inside.y), colourRef(frame()->editor().colours[19]).rgb());
    // Activated again: the message is not repeated.
    frame()->runCommand(cmd::StepDraw);
    frame()->runCommand(cmd::StepDivisions);
    settle();
    EXPECT_EQ(host.texts("box").size(), 1u);
}

// The division window draws the segments that get divisions, in entry 2; a free segment, which no
// region and no member uses, is not drawn.
TEST_F(MeshWindows, TheDivisionWindowDrawsOnlyTheSegmentsThatGetDivisions)
{
    {
        model::EditScope edit(app->store());
        model::ModelData &s = edit.data();
        pre::testing::Line(s, pre::testing::point(s, 12, 0), pre::testing::point(s, 12, 10));
        edit.changed(model::ChangeKind::Geometry);
    }
    frame()->runCommand(cmd::StepDivisions);
    settle();
    CCenWnd *w = divisions();
    ASSERT_NE(w, nullptr);
    w->fitModel();
    settle();
    QImage shot(w->canvas()->size(), QImage::Format_RGB32);
    w->canvas()->render(&shot);
    const auto inkNear = [&](model::FPoint f, QRgb colour, int r = 1) {
        const model::DevicePoint d = model::worldToDevice(w->view().transform(), f);
        for (int dx = -r; dx <= r; ++dx)
            for (int dy = -r; dy <= r; ++dy)
                if (shot.valid(d.x + dx, d.y + dy) && shot.pixel(d.x + dx, d.y + dy) == colour)
                    return true;
        return false;
    };
    const model::DevicePoint free = model::worldToDevice(w->view().transform(), {12, 10});
    ASSERT_TRUE(shot.rect().contains(free.x + 6, free.y + 6)) << "the free segment is in view";
    const QRgb segment = colourRef(frame()->editor().colours[2]).rgb();
    EXPECT_TRUE(inkNear({0, 1}, segment));   // the lower region's left side
    EXPECT_FALSE(inkNear({12, 1}, segment)); // the free segment
    // Nor the key point at its end.
    EXPECT_FALSE(inkNear({12, 10}, colourRef(frame()->editor().colours[3]).rgb(), 6));
}

TEST_F(MeshWindows, TheMeshViewsNumberFontIsUsedAgainTheNextTime)
{
    generateAndDecide(frame(), 1);
    auto openView = [&] {
        frame()->runCommand(cmd::ExportMesh);
        EXPECT_TRUE(waitUntil([&] { return qobject_cast<CMshWnd *>(frame()->topScreen()); }));
        return qobject_cast<CMshWnd *>(frame()->topScreen());
    };
    CMshWnd *view = openView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->numberFont(), kx::mesh::NumberFont{});
    QFont f;
    f.setPixelSize(20);
    f.setItalic(true);
    host.fontAnswers = {f.toString().toStdString()};
    qobject_cast<QAbstractButton *>(view->bar()->control(4410))->click();
    EXPECT_TRUE(host.fontAnswers.empty());
    view->back();
    ASSERT_TRUE(waitUntil([&] { return frame()->pushedCount() == 0; }));
    view = openView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->numberFont().height, 20);
    EXPECT_TRUE(view->numberFont().italic);
}

TEST_F(MeshWindows, TheExportWritesUnderItsPromptAndTellsAFailureAsAnError)
{
    generateAndDecide(frame(), 1);
    frame()->runCommand(cmd::ExportMesh);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<CMshWnd *>(frame()->topScreen()); }));
    auto *view = qobject_cast<CMshWnd *>(frame()->topScreen());
    host.prompt = [this] { return frame()->promptBar()->paneText(0); };
    const QString idle = kx::ui::text(prestr::PromptOtherSolver);
    ASSERT_TRUE(waitUntil([&] { return frame()->promptBar()->paneText(0) == idle; }));
    std::string path;
    frame()->installMeshExportChooser(
        [&](QWidget *, MeshExportForm, MeshExportFormats &) { return path; });

    // A folder that does not exist: the failure is told while the writing prompt stands.
    path = (tmp.path() / "missing" / "mesh.txt").string();
    host.boxAnswers = {id::Ok};
    view->output();
    ASSERT_EQ(host.texts("box").size(), 1u);
    EXPECT_EQ(host.shown.back().caption, kx::ui::text(prestr::ErrorCaption).toStdString());
    EXPECT_EQ(host.shown.back().style & mb::IconMask, mb::IconExclamation);
    ASSERT_EQ(host.promptsAtBoxes.size(), 1u);
    EXPECT_EQ(host.promptsAtBoxes[0], kx::ui::text(prestr::PromptWritingMesh));
    EXPECT_EQ(frame()->promptBar()->paneText(0), idle);

    path = tmp.file("mesh.txt");
    view->output();
    EXPECT_FALSE(fileBytes(path).empty());
    EXPECT_EQ(host.texts("box").size(), 1u) << "a written file is told nothing";
    EXPECT_EQ(frame()->promptBar()->paneText(0), idle);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The export writes with the formats that the save dialog's format button has just stored, not
// with those stored when the export began; the numbering comes from the dialog.
TEST_F(MeshWindows, TheExportWritesTheFormatsJustSetInTheSaveDialog)
{
    MemoryIni ini;
    IniBackendScope iniScope{ini};
    generateAndDecide(frame(), 1);
    frame()->runCommand(cmd::ExportMesh);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<CMshWnd *>(frame()->topScreen()); }));
    auto *view = qobject_cast<CMshWnd *>(frame()->topScreen());
    const std::string path = tmp.file("formats.txt");
    frame()->installMeshExportChooser(
        [&](QWidget *, MeshExportForm form, MeshExportFormats &numbering) {
            // The format dialog's OK stores what was typed.
            MeshExportFormats typed = loadMeshExportFormats(form);
            typed.format[kExportNodes] = "2F12.5";
            saveMeshExportFormats(typed);
            numbering.nodeNumbers = true;
            return path;
        });
    view->output();
    const std::string text = fileBytes(path);
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(\[1\] +-?\d+\.\d{5} +-?\d+\.\d{5})")))
        << text;
    EXPECT_FALSE(std::regex_search(text, std::regex(R"(\[1\] +-?\d+\.\d{3} )"))) << text;
}

} // namespace
} // namespace kx::pre::ui
