// Post as a user meets it: a model on the command line is opened once the frame and its eight
// windows are up; the solved excavation example is shown; a mode change reads the results once and
// redraws every window; a model that is not analysed, damaged or too large gives its message and
// Post stays usable; linked zoom keeps the windows in step; the zoom gestures and the copies work
// on the active window; a failed start of the pre-processor leaves Post open; another step is read
// once; the result windows' own commands are routed through the frame's menus; the print page's
// work state follows the opened file; the frame's place and the mail command.
#include "post/frame/ui/mdi_post_frame.h"
#include "post/frame/ui/post_app.h"
#include "post/frame/ui/testing/open_model.h"

#include "library/host/testing/test_backends.h"
#include "library/settings/ini_backend.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "library/ui/pdv_status_bar.h"
#include "library/ui/resource_menus.h"
#include "library/ui/testing/wait_until.h"
#include "library/ui/tool_tips.h"
#include "library/ui/ui_text.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/model_data.h"
#include "platform/testing/temp_dir.h"
#include "post/core/post_settings.h"
#include "post/core/result_loader.h"
#include "post/core/testing/post_fixtures.h"
#include "post/resources/post_string_ids.h"
#include "post/views/condition_symbols.h"
#include "post/views/ui/component_wnd.h"
#include "post/views/ui/post_color.h"
#include "post/views/ui/post_condition.h"
#include "post/views/ui/post_conter.h"
#include "post/views/ui/post_henkei.h"
#include "post/views/ui/post_ohryoku.h"
#include "post/views/ui/post_wnd.h"
#include "post/views/ui/result_legend.h"
#include "post/views/ui/result_painter.h"
#include "post/views/ui/scale_dialog.h"
#include "post/views/ui/total_view.h"
#include "post/views/window_command_ids.h"
#include "post/views/window_rules.h"
#include "solver/testing/temp_dir.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace kx::post::ui {
namespace {

using kx::post::testing::fileBytes;
using kx::post::testing::solveModelFile;
using kx::post::testing::writeBytes;
using kx::ui::testing::waitUntil;

// A window restored from its icon once it has its usable size and its view the canvas's size.
bool settled(CPostWnd *w)
{
    const QSize usable = usableResultWndSize(w->mdiArea());
    return !w->isMinimized() && w->width() >= usable.width() / 2 &&
           w->height() >= usable.height() / 2 && w->view().width == w->canvas()->width() &&
           w->view().height == w->canvas()->height();
}

using testing::openThroughCommand;

// The largest |ux| or |uy| of the loaded step.
float largestDisplacement(const PostModel &m)
{
    float largest = 0;
    for (const float u : m.disp)
        largest = std::max(largest, std::fabs(u));
    return largest;
}

// Pixels of one colour in a picture.
int pixelsOf(const QImage &image, QColor colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y).rgb() == colour.rgb();
    return n;
}

// The model lies inside the window's client area and fills most of it one way.
void expectFitted(CPostWnd *w)
{
    const auto &v = w->view();
    ASSERT_GT(v.scale, 0.0f);
    const int left = WorldToScreenX(v.xMin, v), right = WorldToScreenX(v.xMax, v);
    const int top = WorldToScreenY(v.yMax, v), bottom = WorldToScreenY(v.yMin, v);
    const QSize client = w->canvas()->size();
    EXPECT_GE(left, 0);
    EXPECT_LE(right, client.width());
    EXPECT_GE(top, 0);
    EXPECT_LE(bottom, client.height());
    EXPECT_TRUE(right - left > client.width() * 6 / 10 || bottom - top > client.height() * 6 / 10)
        << (right - left) << "x" << (bottom - top) << " in " << client.width() << "x"
        << client.height();
}

class Models
{
    static std::string excavation(const std::string &path, bool solve)
    {
        EXPECT_EQ(post::testing::writeExcavation(path, solve), "");
        return path;
    }

public:
    static Models &get()
    {
        static Models m;
        return m;
    }
    solver::testing::TempDir dir;
    std::string solved = excavation(dir.folder() + "excavation.pmxl", true);
    std::string unsolved = excavation(dir.folder() + "unsolved.pmxl", false);
    // The square block with a point load on its top corner and a load along its side.
    std::string loaded = [this] {
        model::ModelData st;
        model::file::buildSquareModel(st, true, 1.0, true);
        const std::string path = dir.folder() + "square.pmxl";
        EXPECT_EQ(kx::post::testing::writeAndSolve(st, path, 0), "");
        return path;
    }();
};

// A result window that counts its redraw requests.
class CountingWnd : public CPostWnd
{
public:
    using CPostWnd::CPostWnd;
    int sets = 0;
    void SetViewTransform(const PostViewTransform *v) override
    {
        ++sets;
        CPostWnd::SetViewTransform(v);
    }
};

class PostFrameTest : public ::testing::Test, protected testing_support::TestBackends
{
protected:
    void SetUp() override
    {
        CPostApp::registerStrings();
        host.boxAnswers = {id::Ok, id::Ok, id::Ok};
        frame = std::make_unique<CMDIPostFrame>(
            [](int n, PostDocument &doc, PostFrameServices &services) -> CPostWnd * {
                return new CountingWnd(doc, services, kx::textAt(poststr::DeformationTitle, n),
                                       n == 1 || n == 6);
            });
        frame->resize(1000, 700);
        frame->show();
        QApplication::processEvents();
    }
    CountingWnd *wnd(int n) { return static_cast<CountingWnd *>(frame->GetResultWnd(n)); }
    std::vector<std::string> boxes() const { return host.texts("box"); }

    std::unique_ptr<CMDIPostFrame> frame;
};

TEST_F(PostFrameTest, StartsWithTheDeformationWindowOpenAndSevenIcons)
{
    for (int n = 0; n < ResultWndCount; ++n) {
        ASSERT_NE(frame->GetResultWnd(n), nullptr);
        EXPECT_EQ(frame->GetResultWnd(n)->isMinimized(), n != WndHenkei) << n;
        EXPECT_EQ(frame->GetResultWnd(n)->windowTitle().toStdString(),
                  kx::ui::text(kx::textAt(poststr::DeformationTitle, n)).toStdString());
    }
    EXPECT_EQ(frame->GetActiveResultWnd(), frame->GetResultWnd(WndHenkei));
    // The window commands only activate: no second window of a kind.
    EXPECT_TRUE(frame->OnCommand(cmd::FirstResultWnd + WndConter));
    EXPECT_EQ(frame->GetActiveResultWnd(), frame->GetResultWnd(WndConter));
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), ResultWndCount);
    // Closing a result window only minimises it.
    frame->GetResultWnd(WndConter)->close();
    EXPECT_TRUE(frame->GetResultWnd(WndConter)->isMinimized());
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), ResultWndCount);
}

TEST_F(PostFrameTest, ShowsTheSolvedExcavationExample)
{
    ASSERT_TRUE(frame->OpenModel(Models::get().solved));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(frame->session().resultReads(), 1);
    EXPECT_TRUE(frame->windowTitle().contains("excavation.pmxl"));
    // The model status bar: the element and node counts.
    const QString elements = frame->modelBar()->paneText(4);
    EXPECT_TRUE(elements.endsWith(QString::number(frame->document().model().elementCount)))
        << elements.toStdString();
    EXPECT_GT(frame->document().model().elementCount, 0);
    // The deformation window is fitted on its first paint: the model lies inside its client area.
    CPostWnd *w = frame->GetResultWnd(WndHenkei);
    w->canvas()->grab();
    ASSERT_GT(w->view().scale, 0.0f);
    const auto &v = w->view();
    EXPECT_GE(WorldToScreenX(v.xMin, v), 0);
    EXPECT_LE(WorldToScreenX(v.xMax, v), w->canvas()->width());
    EXPECT_GE(WorldToScreenY(v.yMax, v), 0);
    EXPECT_LE(WorldToScreenY(v.yMin, v), w->canvas()->height());
}

TEST_F(PostFrameTest, ModeChangeReadsOnceAndRedrawsEveryWindow)
{
    ASSERT_TRUE(frame->OpenModel(Models::get().solved));
    const int reads = frame->session().resultReads();
    std::array<int, ResultWndCount> before{};
    for (int n = 0; n < ResultWndCount; ++n)
        before[std::size_t(n)] = wnd(n)->sets;

    EXPECT_FALSE(frame->session().setMode(ResultMode::Stress)); // already shown
    EXPECT_TRUE(frame->OnCommand(cmd::StrainMode));
    EXPECT_TRUE(frame->OnCommand(cmd::StrainMode));
    EXPECT_EQ(frame->session().resultReads(), reads + 1);
    EXPECT_EQ(frame->document().model().mode, ResultMode::Strain);
    for (int n = 0; n < ResultWndCount; ++n)
        EXPECT_EQ(wnd(n)->sets, before[std::size_t(n)] + 1) << n;
    // The menu texts follow the mode.
    EXPECT_EQ(frame->action(106)->text().toStdString(),
              kx::ui::text(poststr::StrainMenu).toStdString());
}

// The window menus' items with their texts as the windows give them.
TEST_F(PostFrameTest, WindowMenuItemsHaveTheirTexts)
{
    const std::pair<int, const char *> items[] = {{cmd::Decide, "決定"},
                                                  {cmd::Abort, "中断"},
                                                  {cmd::PrintValues, "数値の印刷(&V)"},
                                                  {cmd::CopyValues, "数値複写(&N)"}};
    for (const auto &[id, text] : items) {
        ASSERT_NE(frame->action(id), nullptr) << id;
        EXPECT_EQ(frame->action(id)->text(), QString::fromUtf8(text)) << id;
    }
}

TEST_F(PostFrameTest, StepChangeReadsOnceKeepsTheModeAndRedrawsEveryWindow)
{
    ASSERT_TRUE(frame->OpenModel(Models::get().solved));
    // A new file opens on step 1.
    EXPECT_EQ(frame->document().model().shownStep, 1);
    ASSERT_EQ(frame->document().model().analysedSteps, 2);
    EXPECT_FALSE(frame->action(cmd::PreviousStep)->isEnabled());
    const std::vector<float> firstStep = frame->document().model().disp;
    ASSERT_TRUE(frame->OnCommand(cmd::StrainMode));
    wnd(WndHenkei)->canvas()->grab();
    const PostViewTransform view = wnd(WndHenkei)->view();
    const int reads = frame->session().resultReads();
    std::array<int, ResultWndCount> before{};
    for (int n = 0; n < ResultWndCount; ++n)
        before[std::size_t(n)] = wnd(n)->sets;

    ASSERT_TRUE(frame->OnCommand(cmd::NextStep));
    EXPECT_EQ(frame->session().resultReads(), reads + 1);
    EXPECT_EQ(frame->document().model().shownStep, 2);
    EXPECT_EQ(frame->document().model().mode, ResultMode::Strain);
    EXPECT_NE(frame->document().model().disp, firstStep); // the second excavation moved the ground
    for (int n = 0; n < ResultWndCount; ++n)
        EXPECT_EQ(wnd(n)->sets, before[std::size_t(n)] + 1) << n;
    // The windows keep their views: a step is compared with the last at the same place.
    EXPECT_EQ(wnd(WndHenkei)->view().scale, view.scale);
    EXPECT_EQ(wnd(WndHenkei)->view().originX, view.originX);
    // The last analysed step is the end; the step box shows the step.
    EXPECT_FALSE(frame->action(cmd::NextStep)->isEnabled());
    EXPECT_FALSE(frame->session().showStep(3));
    EXPECT_EQ(frame->session().resultReads(), reads + 1);
    auto *box = frame->findChild<QComboBox *>("stepBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->currentIndex(), 1);
    ASSERT_TRUE(frame->OnCommand(cmd::PreviousStep));
    EXPECT_EQ(frame->document().model().shownStep, 1);
    EXPECT_EQ(box->currentIndex(), 0);
    // A new file opens on step 1 again.
    ASSERT_TRUE(frame->OnCommand(cmd::NextStep));
    ASSERT_TRUE(frame->OpenModel(Models::get().solved));
    EXPECT_EQ(frame->document().model().shownStep, 1);
    EXPECT_EQ(frame->document().model().mode, ResultMode::Stress);
}

TEST_F(PostFrameTest, PrintWorkStateFollowsTheOpenedFile)
{
    ASSERT_TRUE(frame->OpenModel(Models::get().solved));
    EXPECT_EQ(frame->docStore().documentPath(), frame->currentPath());
    EXPECT_TRUE(frame->docStore().image().empty());
    ASSERT_TRUE(frame->action(cmd::SavePrintWork)->isEnabled());
    // A copy of the model gets a page image through the save; opening it brings the image back.
    const std::string copy = Models::get().dir.folder() + "with_page.pmxl";
    std::filesystem::copy_file(Models::get().solved, copy,
                               std::filesystem::copy_options::overwrite_existing);
    const kx::Bytes image(9000, std::uint8_t{0x5A});
    frame->docStore().image() = image;
    ASSERT_TRUE(frame->savePrintWorkAs(copy));
    ASSERT_TRUE(frame->OpenModel(Models::get().solved));
    EXPECT_TRUE(frame->docStore().image().empty());
    ASSERT_TRUE(frame->OpenModel(copy));
    EXPECT_EQ(frame->docStore().image(), image);
    // The model itself still opens as before.
    EXPECT_EQ(frame->document().model().shownStep, 1);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(PostFrameTest, FramePlacementIsKeptAndOutOfRangeOnesComeBackOnTheScreen)
{
    frame->setGeometry(20, 30, 770, 500);
    frame->close();
    {
        CMDIPostFrame again;
        EXPECT_EQ(again.geometry(), QRect(20, 30, 770, 500));
    }
    WindowPlacement far;
    far.left = 40000;
    far.top = 30000;
    far.right = 40600;
    far.bottom = 30500;
    const PostProcessorSettings s;
    s.WindowPlacement.profile().WriteWindowPlacement(s.WindowPlacement.name(), far, true);
    CMDIPostFrame again;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.intersects(again.geometry())) << again.geometry().x();
}

// The tool bar's tips are on at a first start; 434 turns them off, and a new start keeps that.
TEST_F(PostFrameTest, ToolTipsStartOnAndTheirSwitchIsKept)
{
    QToolBar *bar = frame->findChild<QToolBar *>("mainToolBar");
    ASSERT_NE(bar, nullptr);
    frame->updateCommands();
    EXPECT_TRUE(kx::ui::toolTipsShown(bar));
    EXPECT_TRUE(frame->action(cmd::ToolTips)->isChecked());
    frame->action(cmd::ToolTips)->trigger();
    frame->updateCommands();
    EXPECT_FALSE(kx::ui::toolTipsShown(bar));
    EXPECT_FALSE(frame->action(cmd::ToolTips)->isChecked());
    frame->close();
    CMDIPostFrame again;
    again.updateCommands();
    EXPECT_FALSE(kx::ui::toolTipsShown(again.findChild<QToolBar *>("mainToolBar")));
    EXPECT_FALSE(again.action(cmd::ToolTips)->isChecked());
}

// The menu items of the window commands, as the frame shows them for the active window.
struct Shown
{
    bool visible, enabled, checked;
    bool operator==(const Shown &) const = default;
};

Shown item(CMDIPostFrame &f, int id)
{
    f.updateCommands();
    const QAction *a = f.action(id);
    return {a->isVisible(), a->isEnabled(), a->isChecked()};
}

class PostFrameWindows : public PostFrameTest
{
protected:
    void SetUp() override { frame = testing::shownFrame(); }
};

TEST_F(PostFrameWindows, WindowCommandsReachTheActiveWindowThroughTheMenus)
{
    // Nothing loaded: the deformation window has its commands, disabled.
    EXPECT_EQ(item(*frame, cmd::Vectors), (Shown{true, false, false}));
    ASSERT_TRUE(frame->OpenModel(Models::get().solved));

    auto *henkei = static_cast<CPostHenkei *>(frame->GetResultWnd(WndHenkei));
    EXPECT_EQ(item(*frame, cmd::Vectors), (Shown{true, true, false}));
    EXPECT_FALSE(item(*frame, cmd::component(0)).visible);
    EXPECT_FALSE(item(*frame, cmd::SelectByMaterial).visible);
    ASSERT_TRUE(frame->OnCommand(cmd::Vectors));
    EXPECT_TRUE(henkei->vectorMode());
    EXPECT_EQ(item(*frame, cmd::Vectors), (Shown{true, true, true}));
    // DisplayScale opens the display scale dialog of the active window.
    QString dialog;
    QTimer::singleShot(0, [&dialog] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            dialog = m->metaObject()->className();
            m->close();
        }
    });
    ASSERT_TRUE(frame->OnCommand(cmd::DisplayScale));
    EXPECT_TRUE(dialog.endsWith("CScaleDialog")) << dialog.toStdString();

    // The contour window: components and the legend.
    ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + WndConter));
    auto *conter = static_cast<CComponentWnd *>(frame->GetResultWnd(WndConter));
    EXPECT_FALSE(item(*frame, cmd::Vectors).visible);
    ASSERT_TRUE(frame->OnCommand(cmd::component(2)));
    EXPECT_EQ(conter->component(), 2);
    EXPECT_TRUE(item(*frame, cmd::component(2)).checked);
    EXPECT_FALSE(item(*frame, cmd::component(0)).checked);
    EXPECT_EQ(frame->action(cmd::component(2))->text().toStdString(),
              kx::ui::text(poststr::ComponentTauXy).toStdString());
    const bool legend = conter->legend()->wanted();
    EXPECT_EQ(item(*frame, cmd::ContourLegend), (Shown{true, true, legend}));
    ASSERT_TRUE(frame->OnCommand(cmd::ContourLegend));
    EXPECT_EQ(conter->legend()->wanted(), !legend);
    EXPECT_EQ(item(*frame, cmd::ContourLegend).checked, !legend);
    EXPECT_FALSE(item(*frame, cmd::ColourLegend).visible);

    // The conditions window: a choice by material, then abort with every element shown again.
    ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + WndCondition));
    auto *condition = static_cast<CPostCondition *>(frame->GetResultWnd(WndCondition));
    // Decide is always offered; outside a choice it does nothing. The choices are not checked.
    EXPECT_TRUE(item(*frame, cmd::Decide).enabled);
    ASSERT_TRUE(frame->OnCommand(cmd::SelectByMaterial));
    EXPECT_EQ(condition->selectionMode(), RegionSelection::ByMaterial);
    EXPECT_FALSE(item(*frame, cmd::SelectByMaterial).checked);
    EXPECT_TRUE(item(*frame, cmd::Decide).enabled);
    EXPECT_EQ(frame->document().elementFlags()[0], 0);
    ASSERT_TRUE(frame->OnCommand(cmd::Abort));
    EXPECT_EQ(condition->selectionMode(), RegionSelection::None);
    EXPECT_EQ(frame->document().elementFlags()[0], 1);
    frame->OnCommand(cmd::Decide); // nothing to decide
    EXPECT_EQ(condition->selectionMode(), RegionSelection::None);
    EXPECT_EQ(frame->document().elementFlags()[0], 1);
}

// The text of a file another process writes whole, once it exists.
std::string writtenFile(const std::string &path)
{
    waitUntil([&] { return std::filesystem::exists(path); }, 10000);
    return std::filesystem::exists(path) ? testing_support::readBytes(path) : "(nothing written)";
}

TEST_F(PostFrameTest, MailSendsTheModelWithoutFreezingAndIsDisabledWithoutAMailProgram)
{
    testing_support::TempDir tmp;
    std::filesystem::create_directories(tmp.file("bin"));
    const std::string script = tmp.file("bin/xdg-email");
    // It stays until released (at most 5 s) and tells whether the release came while it ran.
    const std::string release = tmp.file("release"), outcome = tmp.file("outcome");
    // The command's PATH holds only the stand-in: the script finds its own tools.
    std::ofstream(script) << "#!/bin/sh\nPATH=/usr/bin:/bin\nprintf '%s\\n' \"$@\" > \""
                          << tmp.file("args.part") << "\"\n"
                          << "mv \"" << tmp.file("args.part") << "\" \"" << tmp.file("args")
                          << "\"\n"
                          << "i=0\nwhile [ ! -e \"" << release
                          << "\" ] && [ $i -lt 500 ]; do sleep 0.01; i=$((i+1)); done\n"
                          << "if [ -e \"" << release
                          << "\" ]; then echo released; else echo 'timed out'; fi > \"" << outcome
                          << ".part\"\nmv \"" << outcome << ".part\" \"" << outcome << "\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // The desktop's mail program, as xdg-mime names it; none in a folder of its own.
    std::filesystem::create_directories(tmp.file("nomail"));
    for (const char *folder : {"bin", "nomail"}) {
        const std::string mime = tmp.file(std::string(folder) + "/xdg-mime");
        std::ofstream(mime) << "#!/bin/sh\n"
                            << (folder == std::string("bin") ? "echo thunderbird.desktop\n" : "");
        std::filesystem::permissions(mime, std::filesystem::perms::owner_all);
    }
    std::filesystem::copy_file(script, tmp.file("nomail/xdg-email"));
    // Without a mailer, or with xdg-email but no mail program, the command stays disabled.
    for (const char *path : {"nowhere", "nomail"}) {
        testing_support::EnvScope scope("PATH", tmp.file(path));
        CMDIPostFrame without;
        ASSERT_TRUE(without.OpenModel(Models::get().solved));
        without.updateCommands();
        EXPECT_FALSE(without.action(cmd::Mail)->isEnabled()) << path;
    }
    testing_support::EnvScope path("PATH", tmp.file("bin"));
    CMDIPostFrame with;
    with.updateCommands();
    EXPECT_FALSE(with.action(cmd::Mail)->isEnabled()); // no model yet
    ASSERT_TRUE(with.OpenModel(Models::get().solved));
    ASSERT_TRUE(with.OnCommand(cmd::Mail));
    EXPECT_EQ(writtenFile(tmp.file("args")), "--attach\n" + with.currentPath() + "\n");
    std::ofstream(release) << "";
    EXPECT_EQ(writtenFile(outcome), "released\n") << "the command waited for the mail program";
}

TEST_F(PostFrameTest, RefusedModelsLeavePostUsable)
{
    const std::string damaged = Models::get().dir.folder() + "damaged.pmxl";
    {
        std::ofstream f(damaged, std::ios::binary);
        f << "this is no model file at all";
    }
    {
        // Too large: the condition tables are sized by the pre-processor's limits.
        PreLimitsSettings limits;
        limits.M_1.setValue(1);
        EXPECT_FALSE(frame->OpenModel(Models::get().solved));
        limits.M_1.setValue(240);
    }
    EXPECT_FALSE(frame->OpenModel(Models::get().unsolved));
    EXPECT_FALSE(frame->OpenModel(damaged));
    const auto shown = boxes();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], messageText(poststr::DamagedModel));
    EXPECT_EQ(shown[1], messageText(poststr::NotAnalysed));
    EXPECT_FALSE(shown[2].empty());
    EXPECT_FALSE(frame->document().isLoaded());
    EXPECT_FALSE(frame->action(cmd::StrainMode)->isEnabled());
    // Still usable: the next model opens.
    EXPECT_TRUE(frame->OpenModel(Models::get().solved));
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(PostFrameTest, LinkedZoomKeepsTheWindowsInStep)
{
    ASSERT_TRUE(frame->OpenModel(Models::get().solved));
    frame->OnCommand(cmd::FirstResultWnd + WndConter);
    CPostWnd *active = frame->GetResultWnd(WndConter);
    // The window restored from its icon takes its size before the user zooms.
    ASSERT_TRUE(waitUntil([&] { return settled(active); }));
    active->canvas()->grab();
    ASSERT_TRUE(frame->views().linked());
    active->ZoomInAt({40, 30});
    active->ZoomInAt({60, 50});
    // The notices of a burst reach the overview once, after the burst.
    const int notices = frame->overview()->notices();
    EXPECT_TRUE(frame->views().pending());
    ASSERT_TRUE(waitUntil([&] { return !frame->views().pending(); }));
    EXPECT_EQ(frame->overview()->notices(), notices + 1);
    for (int n = 0; n < ResultWndCount; ++n) {
        const auto &v = frame->GetResultWnd(n)->view();
        EXPECT_EQ(v.originX, active->view().originX) << n;
        EXPECT_EQ(v.originY, active->view().originY) << n;
        EXPECT_EQ(v.scale, active->view().scale) << n;
    }
    // Each linked window keeps its own history: one step back restores its earlier view.
    EXPECT_TRUE(frame->GetResultWnd(WndHenkei)->CanZoomBack());

    // Unlinked, a zoom stays in its window.
    frame->OnCommand(cmd::LinkViews);
    const float other = frame->GetResultWnd(WndHenkei)->view().scale;
    active->ZoomOutAt({10, 10});
    ASSERT_TRUE(waitUntil([&] { return !frame->views().pending(); }));
    EXPECT_EQ(frame->GetResultWnd(WndHenkei)->view().scale, other);
}

TEST_F(PostFrameTest, ZoomGesturesReachTheActiveWindow)
{
    ASSERT_TRUE(frame->OpenModel(Models::get().solved));
    CPostWnd *w = frame->GetActiveResultWnd();
    w->canvas()->grab();
    qint64 now = 0;
    frame->gestures().clock = [&now] { return now; };
    ASSERT_TRUE(frame->OnCommand(cmd::ZoomInMode));
    const float s0 = w->view().scale;
    // A short click zooms in one step about the point.
    frame->gestures().press(w, {50, 40});
    now = 100;
    frame->gestures().release(w, {50, 40});
    EXPECT_NEAR(w->view().scale, s0 * 1.5, s0 * 1e-4);
    // A click on an inactive window only activates it.
    CPostWnd *other = frame->GetResultWnd(WndColor);
    const float so = other->view().scale;
    frame->gestures().press(other, {5, 5});
    EXPECT_EQ(frame->GetActiveResultWnd(), other);
    EXPECT_EQ(other->view().scale, so);
    // The previous zoom of the first window comes back through command 145.
    frame->OnCommand(cmd::FirstResultWnd + WndHenkei);
    EXPECT_TRUE(frame->OnCommand(cmd::ZoomBack));
    EXPECT_FLOAT_EQ(w->view().scale, s0);
    frame->OnCommand(cmd::AbortZoom);
    EXPECT_EQ(frame->gestures().mode(), ZoomGesture::Mode::Off);
}

// A left or right click on the workspace outside every window ends either zoom mode; a move or
// the middle button there leaves it on.
TEST_F(PostFrameTest, ClickOnTheEmptyWorkspaceEndsTheZoomMode)
{
    ASSERT_TRUE(frame->OpenModel(Models::get().solved));
    QWidget *workspace = frame->mdiArea()->viewport();
    const QPointF at(3, 3);
    auto send = [&](QEvent::Type type, Qt::MouseButton button) {
        QMouseEvent e(type, at, workspace->mapToGlobal(at), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(workspace, &e);
    };
    for (int mode : {cmd::ZoomInMode, cmd::ZoomOutMode})
        for (Qt::MouseButton ending : {Qt::LeftButton, Qt::RightButton}) {
            ASSERT_TRUE(frame->OnCommand(mode));
            send(QEvent::MouseMove, Qt::NoButton);
            send(QEvent::MouseButtonPress, Qt::MiddleButton);
            EXPECT_NE(frame->gestures().mode(), ZoomGesture::Mode::Off) << mode;
            send(QEvent::MouseButtonPress, ending);
            EXPECT_EQ(frame->gestures().mode(), ZoomGesture::Mode::Off) << mode << " " << ending;
            EXPECT_FALSE(frame->action(mode)->isChecked()) << mode;
        }
}

TEST_F(PostFrameTest, CopiesTheActiveWindowAsSvgAndPng)
{
    ASSERT_TRUE(frame->OpenModel(Models::get().solved));
    frame->GetActiveResultWnd()->canvas()->grab();
    ASSERT_TRUE(frame->OnCommand(cmd::CopyVector));
    const QMimeData *svg = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(svg && svg->hasFormat("image/svg+xml"));
    EXPECT_TRUE(svg->data("image/svg+xml").contains("<svg"));
    ASSERT_TRUE(frame->OnCommand(cmd::CopyBitmap));
    const QImage image = QGuiApplication::clipboard()->image();
    EXPECT_EQ(image.size(), frame->GetActiveResultWnd()->canvas()->size());
}

TEST_F(PostFrameTest, FailedStartOfThePreProcessorKeepsPostOpen)
{
    ASSERT_TRUE(frame->OpenModel(Models::get().solved));
    QStringList asked;
    frame->startProgram = [&asked](const QString &program, const QStringList &args) {
        asked = QStringList{program} + args;
        return false;
    };
    ASSERT_TRUE(frame->OnCommand(cmd::StartPre));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].endsWith("/pre"));
    EXPECT_EQ(asked[1].toStdString(), frame->currentPath());
    EXPECT_EQ(boxes(),
              std::vector<std::string>{kx::ui::text(poststr::PreNotStarted).toStdString()});
    EXPECT_TRUE(frame->isVisible());

    frame->startProgram = [](const QString &, const QStringList &) { return true; };
    frame->OnCommand(cmd::StartPre);
    EXPECT_FALSE(frame->isVisible());
}

TEST_F(PostFrameTest, ClosingWithAScreenPushedPopsItFirst)
{
    frame->PushModalScreen(new QWidget);
    frame->close();
    QApplication::processEvents();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->pushedCount(), 0);
}

// The menus of the active window hold its own commands only: an item of another window is no
// item of the menu at all (a hidden one would still be listed to screen readers), and no
// separator stands at either end or beside another.
TEST_F(PostFrameWindows, EachWindowsMenusHoldItsOwnCommandsOnly)
{
    ASSERT_TRUE(frame->OpenModel(Models::get().solved));
    auto *figure = frame->menuBar()->findChild<QMenu *>("figureMenu");
    auto *settings = frame->menuBar()->findChild<QMenu *>("settingsMenu");
    ASSERT_TRUE(figure && settings);
    kx::ui::ResourceMenu figureTemplate;
    for (const kx::ui::ResourceMenu &m :
         kx::ui::parseResourceMenus(kx::ui::resourceText(":/post/post_menus.txt")))
        if (m.name == "figureMenu")
            figureTemplate = m;
    ASSERT_GT(figureTemplate.items.size(), 40u);
    const auto ids = [](const QMenu *menu) {
        std::vector<int> out;
        for (const QAction *a : menu->actions())
            out.push_back(a->isSeparator() ? 0 : a->data().toInt());
        return out;
    };
    for (int n = 0; n < ResultWndCount; ++n) {
        if (n == WndLCurve) {
            // The model has no wires or beams: no command for the axis-line window, which is
            // still restored from its icon.
            ASSERT_FALSE(frame->OnCommand(cmd::FirstResultWnd + n));
            ASSERT_TRUE(frame->showResultWnd(n));
        } else {
            ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + n)) << n;
        }
        frame->updateCommands();
        const std::vector<int> items = ids(figure);
        ASSERT_FALSE(items.empty()) << n;
        EXPECT_NE(items.front(), 0) << n;
        EXPECT_NE(items.back(), 0) << n;
        for (std::size_t i = 0; i + 1 < items.size(); ++i)
            EXPECT_FALSE(items[i] == 0 && items[i + 1] == 0) << n;
        std::set<int> held;
        for (int id : items)
            if (id) {
                held.insert(id);
                EXPECT_TRUE(frame->action(id)->isVisible()) << n << ": " << id;
            }
        std::set<int> own;
        for (const kx::ui::ResourceMenuItem &item : figureTemplate.items)
            if (item.id && frame->GetResultWnd(n)->queryCommand(item.id).visible)
                own.insert(item.id);
        EXPECT_EQ(held, own) << n;
        EXPECT_EQ(ids(settings).front(), cmd::ArrowSettings) << n;
    }
    EXPECT_EQ(ids(figure),
              (std::vector<int>{cmd::SelectByMaterial, cmd::SelectByRegion, cmd::SelectAll,
                                cmd::Decide, cmd::Abort, 0, cmd::DisplayOptions}));
}

TEST_F(PostFrameWindows, DeformationWindowShowsTheShownStepsDisplacements)
{
    ASSERT_TRUE(openThroughCommand(*frame, Models::get().solved));
    auto *henkei = static_cast<CPostHenkei *>(frame->GetResultWnd(WndHenkei));
    henkei->setOptions({false, false}); // the displaced mesh alone
    for (const int step : {1, 2}) {
        SCOPED_TRACE(step);
        if (step == 2) {
            ASSERT_TRUE(frame->OnCommand(cmd::NextStep));
        }
        const float largest = largestDisplacement(frame->document().model());
        ASSERT_GT(largest, 0.0f);
        EXPECT_FLOAT_EQ(henkei->deformationValue(), largest);
        EXPECT_GT(pixelsOf(henkei->canvas()->grab().toImage(), frame->document().colour(15)), 20);
        // A value the user sets is the window's setting until the next step is read: the
        // result model keeps the step's own largest displacement.
        ASSERT_TRUE(henkei->setDeformationValue(4 * largest));
        EXPECT_FLOAT_EQ(henkei->deformationValue(), 4 * largest);
        EXPECT_FLOAT_EQ(frame->document().model().largestDisplacement, largest);
    }
}

TEST_F(PostFrameWindows, APrincipalReferenceTheUserSetsLastsUntilTheModeChanges)
{
    ASSERT_TRUE(openThroughCommand(*frame, Models::get().solved));
    ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + WndOhryoku));
    auto *w = static_cast<CPostOhryoku *>(frame->GetResultWnd(WndOhryoku));
    const PostModel &m = frame->document().model();
    const float stress = m.largestPrincipal;
    ASSERT_GT(stress, 0.0f);
    EXPECT_FLOAT_EQ(*w->GetScaleValue(), stress);
    ASSERT_TRUE(w->setPrincipalReference(2 * stress));
    EXPECT_FLOAT_EQ(*w->GetScaleValue(), 2 * stress);
    EXPECT_FLOAT_EQ(m.largestPrincipal, stress) << "the result model keeps what was read";
    ASSERT_TRUE(frame->OnCommand(cmd::StrainMode));
    ASSERT_GT(m.largestPrincipal, 0.0f);
    EXPECT_NE(m.largestPrincipal, stress);
    EXPECT_FLOAT_EQ(*w->GetScaleValue(), m.largestPrincipal);
}

TEST_F(PostFrameWindows, ConditionsWindowShowsTheRestraintsOfTheShownStepOnly)
{
    ASSERT_TRUE(openThroughCommand(*frame, Models::get().solved));
    ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + WndCondition));
    auto *w = static_cast<CPostCondition *>(frame->GetResultWnd(WndCondition));
    ASSERT_TRUE(waitUntil([&] { return settled(w); }));
    w->setOptions({true, false, false, false, false}); // the conditions alone
    const QColor restraint = frame->document().colour(kRestraintEntry);
    // Restraint marks above the lower layer (clear of the marks at its top corners): the sides
    // of the upper layer, restrained in step 1 and excavated in step 2.
    auto marksAboveLowerLayer = [&] {
        const QImage image = w->canvas()->grab().toImage();
        const int below = WorldToScreenY(5.0f, w->view()) - 8;
        int n = 0;
        for (int y = 0; y < std::min(below, image.height()); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y).rgb() == restraint.rgb();
        return n;
    };
    EXPECT_GT(marksAboveLowerLayer(), 20);
    ASSERT_TRUE(frame->OnCommand(cmd::NextStep));
    ASSERT_EQ(frame->document().model().shownStep, 2);
    EXPECT_EQ(marksAboveLowerLayer(), 0);
}

// In step 1 of the excavation (a layered block under its own weight) τxy is round-off against
// the vertical stress: one level, said so in the legend, drawn as one colour and no lines.
TEST_F(PostFrameWindows, ConstantComponentIsOneLevelSaidSoInTheLegend)
{
    ASSERT_TRUE(openThroughCommand(*frame, Models::get().solved));
    const RangeBlock &range = frame->document().model().range;
    for (const int n : {WndConter, WndColor}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + n));
        auto *w = static_cast<CComponentWnd *>(frame->GetResultWnd(n));
        ASSERT_TRUE(waitUntil([&] { return settled(w); }));
        ASSERT_TRUE(frame->OnCommand(cmd::component(2))); // τxy
        ASSERT_LT(range.max[4] - range.min[4], 1e-6f);
        ASSERT_GT(range.max[3] - range.min[3], 100.0f);
        ASSERT_EQ(w->legend()->rows().size(), 1u);
        const LegendRow row = w->legend()->rows()[0];
        EXPECT_FALSE(row.note.isEmpty());
        EXPECT_EQ(legendRowText("%10.3f", row).left(5).toStdString(), "0.000");
        EXPECT_EQ(legendRowText("%10.3f", row).toStdString(), "0.000 （一定）");
        // A screen reader reads the legend as it is written.
        EXPECT_EQ(w->legend()->accessibleName().toStdString(), "凡例");
        EXPECT_EQ(w->legend()->accessibleDescription().toStdString(), "0.000 （一定）");
        const QImage image = w->canvas()->grab().toImage();
        if (n == WndConter) {
            for (int k = 0; k < 6; ++k)
                EXPECT_EQ(pixelsOf(image, contourColour(k)), 0) << "contour colour " << k;
        } else {
            const std::vector<Rgb> scheme = static_cast<CPostColor *>(w)->currentBandColours();
            EXPECT_GT(pixelsOf(image, row.colour), 1000);
            for (const std::size_t k : {std::size_t(0), scheme.size() - 1})
                EXPECT_EQ(pixelsOf(image, toQColor(scheme[k])), 0) << "band " << k;
        }
        // σy varies: its levels are all there.
        ASSERT_TRUE(frame->OnCommand(cmd::component(1)));
        EXPECT_GT(w->legend()->rows().size(), 1u);
    }
}

// Without 倍率をそろえる a window restored from its icon fits the model on its own (with it on, it
// takes the common scale: below); tiled or cascaded, each window fits its model, linked or not.
TEST_F(PostFrameWindows, WindowsRestoredFromIconsAndTiledFitTheirModel)
{
    ASSERT_TRUE(openThroughCommand(*frame, Models::get().solved));
    ASSERT_TRUE(frame->OnCommand(cmd::LinkViews));
    ASSERT_FALSE(frame->views().linked());
    const QSize usable = usableResultWndSize(frame->mdiArea());
    for (const int n : {WndConter, WndColor}) {
        ASSERT_TRUE(frame->GetResultWnd(n)->isMinimized());
        ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + n));
        CPostWnd *w = frame->GetResultWnd(n);
        ASSERT_TRUE(waitUntil([&] { return settled(w); }));
        EXPECT_GE(w->width(), usable.width() / 2) << n;
        EXPECT_GE(w->height(), usable.height() / 2) << n;
        expectFitted(w);
    }
    // Each keeps its own fit, also past the linked views' notices of the arrangement's resizes.
    ASSERT_TRUE(frame->OnCommand(cmd::LinkViews));
    ASSERT_TRUE(waitUntil([&] { return !frame->views().pending(); }));
    frame->findChild<QAction *>("tile")->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return !frame->views().pending(); }));
    for (const int n : {WndHenkei, WndConter, WndColor})
        expectFitted(frame->GetResultWnd(n));
    frame->findChild<QAction *>("cascade")->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return !frame->views().pending(); }));
    for (const int n : {WndHenkei, WndConter, WndColor})
        expectFitted(frame->GetResultWnd(n));
}

// With 倍率をそろえる on, a scale set by hand in the deformation window (倍率の設定) is the view
// of the windows first shown afterwards, from the 表示 menu or from their icons, instead of their
// own fit: the deformation window's origin and scale as they are, even where the model's top edge
// lies above the window.
TEST_F(PostFrameWindows, WindowsFirstShownTakeTheCommonOriginAndScale)
{
    ASSERT_TRUE(openThroughCommand(*frame, Models::get().loaded));
    CPostWnd *henkei = frame->GetResultWnd(WndHenkei);
    ASSERT_TRUE(waitUntil([&] { return settled(henkei) && !henkei->fitPending(); }));
    ASSERT_TRUE(frame->views().linked());
    const float common = henkei->view().scale * 1.6f;
    host.numberAnswers.push_back(double(common));
    QTimer::singleShot(0, [] {
        if (auto *d = dynamic_cast<CScaleDialog *>(QApplication::activeModalWidget()))
            d->change();
    });
    ASSERT_TRUE(frame->OnCommand(cmd::Magnification));
    ASSERT_FLOAT_EQ(henkei->view().scale, common);
    const auto e = GetModelExtents(frame->document().model());
    ASSERT_TRUE(e);
    ASSERT_LT(WorldToScreenY(e->yMax, henkei->view()), 0)
        << "the scale puts the top edge above the window";
    ASSERT_TRUE(waitUntil([&] { return !frame->views().pending(); }));
    const int originX = henkei->view().originX, originY = henkei->view().originY;

    struct Shown
    {
        int window;
        bool byCommand; // else restored from its icon
    };
    for (const Shown shown :
         {Shown{WndColor, true}, Shown{WndValue, true}, Shown{WndConter, false}}) {
        const int n = shown.window;
        SCOPED_TRACE(n);
        CPostWnd *w = frame->GetResultWnd(n);
        ASSERT_TRUE(w->isMinimized());
        if (shown.byCommand) {
            ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + n));
        } else {
            w->showNormal();
        }
        ASSERT_TRUE(waitUntil([&] { return settled(w); }));
        const PostViewTransform &v = w->view();
        EXPECT_FLOAT_EQ(v.scale, common);
        EXPECT_EQ(v.originX, originX);
        EXPECT_EQ(v.originY, originY);
        // The common view passes on from the window shown last.
        ASSERT_TRUE(waitUntil([&] { return !frame->views().pending(); }));
        EXPECT_FLOAT_EQ(henkei->view().scale, common);
        EXPECT_EQ(henkei->view().originY, originY);
    }
}

// A window's first show fits the model into its client area less 8 pixels each side: the
// corners of the model's extents lie that far inside (exactly on the side that decides the
// scale), and the restraint marks around them on the client area.
TEST_F(PostFrameWindows, FirstViewFitsTheModelLessTheInset)
{
    ASSERT_TRUE(openThroughCommand(*frame, Models::get().loaded));
    const PostModel &m = frame->document().model();
    for (const int n : {WndHenkei, WndOhryoku, WndConter, WndColor, WndCondition}) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + n));
        CPostWnd *w = frame->GetResultWnd(n);
        ASSERT_TRUE(waitUntil([&] { return settled(w); }));
        const QSize shown = w->canvas()->size();
        const PostViewTransform &v = w->view();
        ASSERT_GT(v.scale, 0.0f);
        ASSERT_EQ(QSize(v.width, v.height), shown);
        const auto e = GetModelExtents(m);
        ASSERT_TRUE(e);
        const int left = WorldToScreenX(float(e->xMin), v),
                  right = WorldToScreenX(float(e->xMax), v);
        const int top = WorldToScreenY(float(e->yMax), v),
                  bottom = WorldToScreenY(float(e->yMin), v);
        const int gaps[] = {left, shown.width() - right, top, shown.height() - bottom};
        for (const int gap : gaps)
            EXPECT_GE(gap, kFitInset - 1);
        EXPECT_LE(std::min(gaps[0] + gaps[1], gaps[2] + gaps[3]), 2 * kFitInset + 2);
        const SupportSymbols supports = supportSymbolsOf(m, v);
        ASSERT_FALSE(supports.marks.empty());
        for (const SupportMark &s : supports.marks)
            EXPECT_TRUE(
                QRect(QPoint(0, 0), shown).contains(QRect(int(s.x) - 6, int(s.y) - 6, 13, 13)))
                << "a restraint mark at " << s.x << "," << s.y;
    }
}

// Every result window restored and tiled: the colour map's 20 bands and the contour map's 15
// levels all show in a legend that lies wholly on its window, in rows still legible.
TEST_F(PostFrameWindows, TiledWindowsShowTheirWholeLegend)
{
    ASSERT_TRUE(openThroughCommand(*frame, Models::get().solved));
    for (int n = 0; n < ResultWndCount; ++n)
        frame->OnCommand(cmd::FirstResultWnd + n); // those that have content
    // Each restored to its usable size, then tiled, past the linked views' notice.
    ASSERT_TRUE(waitUntil([&] {
        for (int n = 0; n < ResultWndCount; ++n)
            if (CPostWnd *w = frame->GetResultWnd(n); w && !w->isMinimized() && !settled(w))
                return false;
        return true;
    }));
    frame->findChild<QAction *>("tile")->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return !frame->views().pending(); }));
    for (const int n : {WndConter, WndColor}) {
        SCOPED_TRACE(n);
        auto *w = static_cast<CComponentWnd *>(frame->GetResultWnd(n));
        ASSERT_FALSE(w->isMinimized());
        ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + n)); // active, on σy
        ASSERT_TRUE(frame->OnCommand(cmd::component(1)));
        if (!w->legend()->wanted()) {
            ASSERT_TRUE(frame->OnCommand(n == WndConter ? cmd::ContourLegend : cmd::ColourLegend));
        }
        ASSERT_TRUE(waitUntil([&] {
            return w->legend()->isVisible() && w->view().width == w->canvas()->width() &&
                   w->view().height == w->canvas()->height();
        }));
        const ResultLegend *legend = w->legend();
        const std::vector<LegendRow> &rows = legend->rows();
        ASSERT_EQ(rows.size(), n == WndConter ? 15u : 20u);
        // Tiled small: the full rows would not fit.
        ASSERT_LT(w->canvas()->height(), int(rows.size()) * kLegendRowHeight);
        EXPECT_TRUE(w->canvas()->rect().contains(legend->geometry()))
            << legend->geometry().height() << " rows' height on " << w->canvas()->height();
        EXPECT_GE(legend->layout().rowHeight, kLegendMinRowHeight);
        const QImage image =
            w->canvas()->grab().toImage().copy(legend->geometry() & w->canvas()->rect());
        for (std::size_t k = 0; k < rows.size(); ++k)
            EXPECT_GE(pixelsOf(image, rows[k].colour), 12) << "row " << k;
    }
}

TEST_F(PostFrameWindows, CopiesCarryTheLegendAndComeAsSvgAndPng)
{
    ASSERT_TRUE(openThroughCommand(*frame, Models::get().solved));
    ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + WndConter));
    auto *w = static_cast<CComponentWnd *>(frame->GetResultWnd(WndConter));
    ASSERT_TRUE(waitUntil([&] { return settled(w); }));
    if (!w->legend()->wanted()) {
        ASSERT_TRUE(frame->OnCommand(cmd::ContourLegend));
    }
    ASSERT_TRUE(w->legend()->isVisible());
    const QPoint o = w->legend()->pos();
    for (const int copy : {cmd::CopyVector, cmd::CopyBitmap}) {
        SCOPED_TRACE(copy);
        ASSERT_TRUE(frame->OnCommand(copy));
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        ASSERT_TRUE(mime);
        EXPECT_EQ(mime->hasFormat("image/svg+xml"), copy == cmd::CopyVector);
        ASSERT_TRUE(mime->hasImage());
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        ASSERT_EQ(image.size(), w->canvas()->size());
        // The first row's line sample, in the first level's colour, where the legend lies.
        EXPECT_EQ(image.pixelColor(o.x() + 10, o.y() + 17).rgb(), contourColour(0).rgb());
        EXPECT_EQ(image.pixelColor(o.x() + 2, o.y() + 1).rgb(), QColor(Qt::white).rgb());
    }
}

TEST_F(PostFrameWindows, StatusBarAndAboutBoxTexts)
{
    ASSERT_TRUE(openThroughCommand(*frame, Models::get().solved));
    ASSERT_TRUE(frame->OnCommand(cmd::FirstResultWnd + WndConter));
    const QString component = frame->modelBar()->paneText(6);
    EXPECT_FALSE(component.isEmpty());
    EXPECT_FALSE(component.contains('&')) << component.toStdString();
    QString about;
    QTimer::singleShot(0, [&about] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            about = box->text();
            box->close();
        }
    });
    ASSERT_TRUE(frame->OnCommand(cmd::About));
    EXPECT_TRUE(about.startsWith("Plumera Fenlo PostProcessor\n")) << about.toStdString();
    EXPECT_TRUE(about.contains("Version ")) << about.toStdString();
    EXPECT_TRUE(QRegularExpression("\\nVersion \\d+\\.\\d+\\.\\d+\\n").match(about).hasMatch())
        << about.toStdString();
}

TEST(PostApp, OpensTheCommandLineModelAfterTheWindowsAreUp)
{
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    MemoryIni ini;
    IniBackendScope iniScope{ini};
    ScriptedHost host;
    CPostApp app(&host);
    ASSERT_TRUE(app.InitInstance({QString::fromStdString(Models::get().solved)}, false));
    EXPECT_FALSE(app.frame()->document().isLoaded());
    EXPECT_EQ(app.frame()->mdiArea()->subWindowList().size(), ResultWndCount);
    QApplication::processEvents();
    EXPECT_TRUE(app.frame()->document().isLoaded());
    EXPECT_EQ(app.frame()->session().resultReads(), 1);
    // The ini list has it on top; the three temporary files exist until the end.
    EXPECT_EQ(ini.getString(VorizuIni, "PostProcesser", "File1", ""), app.frame()->currentPath());
    // The File menu lists that file, and no item for the three empty slots.
    QMenu *file = app.frame()->menuBar()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    QStringList recent;
    for (const QAction *a : file->actions())
        if (QRegularExpression("^&\\d ").match(a->text()).hasMatch())
            recent << a->text();
    EXPECT_EQ(recent, QStringList{"&1 " + QString::fromStdString(app.frame()->currentPath())});
    const auto temps = app.tempFiles();
    for (const auto &t : temps)
        EXPECT_TRUE(std::filesystem::exists(t)) << t;
    app.ExitInstance();
    for (const auto &t : temps)
        EXPECT_FALSE(std::filesystem::exists(t)) << t;
}

} // namespace
} // namespace kx::post::ui
