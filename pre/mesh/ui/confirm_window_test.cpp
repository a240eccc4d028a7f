// The confirmation window in the real frame (offscreen), over the excavation's two layers: pushed
// over the workspace with its bar, it shows the regions with their boundaries and members (the
// segment between the layers and every plain key point left out, the marked key points shadowed);
// the frame's buttons on its bar act on it; its back button, its close box and the frame's close
// pop it; its display options come back with the model file.
#include "pre/mesh/ui/conf_wnd.h"

#include "library/settings/pre_processor_settings.h"
#include "library/ui/dlg_bar_ex.h"
#include "model/file/model_file.h"
#include "platform/testing/case_names.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/core/window/frame_commands.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/testing/started_frame.h"
#include "pre/mesh/example_geometry.h"
#include "pre/mesh/ui/install.h"
#include "pre/page_layout/ui/install.h"
#include "pre/page_layout/ui/pre_page_layout.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMdiArea>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

namespace kx::pre::ui {
namespace {

using testing_support::operator<<;

class ConfirmWindow : public StartedFrame<>
{
protected:
    void SetUp() override
    {
        PreProcessorSettings().MDIMaximized.setValue(false);
        model = tmp.file("layers.pmxl");
        model::ModelData m;
        kx::mesh::buildExcavationGeometry(m);
        // The middle used by both layers, the top a beam of set 2, the middle's left end key
        // point (0, 5) marked.
        m.SegmentTable[2].regionUse = 2;
        m.SegmentTable[5].flags |= model::segflag::Beam;
        m.SegmentTable[5].memberSet = 2;
        m.beamSetCount = 2;
        m.KeyPointTable[3].flags |= model::kpflag::Marked;
        ASSERT_NO_FATAL_FAILURE(writeNewModelFile(m, model));
        ASSERT_NO_FATAL_FAILURE(start({installMesh, installPageLayout}));
        ASSERT_NO_FATAL_FAILURE(open(model));
    }
    CConfWnd *confirm()
    {
        frame()->runCommand(cmd::Confirm);
        settle();
        auto *w = dynamic_cast<CConfWnd *>(frame()->GetStepWnd(5));
        EXPECT_TRUE(w && w->isVisible());
        return w;
    }
    QPoint at(CConfWnd *w, float x, float y)
    {
        const model::DevicePoint d =
            model::worldToDevice(w->view().transform(), model::FPoint{x, y});
        return {d.x, d.y};
    }

    std::string model;
};

// The colours within `r` pixels of a point.
std::vector<QColor> around(const QImage &img, QPoint p, int r)
{
    std::vector<QColor> c;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            c.push_back(img.pixelColor(p + QPoint(dx, dy)));
    return c;
}

int count(const std::vector<QColor> &cs, const QColor &c)
{
    return int(std::count(cs.begin(), cs.end(), c));
}

TEST_F(ConfirmWindow, ShowsTheBoundariesMembersAndMarkedKeyPointsOnly)
{
    CConfWnd *w = confirm();
    ASSERT_NE(w, nullptr);
    const EditorState &ed = frame()->editor();
    const QImage img = w->canvas()->grab().toImage();
    // The segment between the two layers is not drawn: around its middle only the regions'
    // fills, which differ from the boundary's colour.
    const QColor boundary = colourRef(ed.colours[2]);
    EXPECT_EQ(count(around(img, at(w, 5, 5), 1), boundary), 0) << "the inner segment";
    int base = 0;
    for (int x = at(w, 0.5f, 0).x(); x < at(w, 9.5f, 0).x(); ++x)
        base += img.pixelColor(x, at(w, 0, 0).y()) == boundary;
    EXPECT_GT(base, 10) << "the base between its restraint marks";
    // No key point has the mark of the step windows (entry 3), the marked one its shadowed square
    // in entry 8.
    const QColor keyMark = colourRef(ed.colours[3]);
    for (auto [x, y] : {std::pair{10.0f, 0.0f}, {10.0f, 5.0f}, {10.0f, 10.0f}})
        EXPECT_EQ(count(around(img, at(w, x, y), 5), keyMark), 0) << x << ", " << y;
    EXPECT_GT(count(around(img, at(w, 0, 5), 4), colourRef(ed.colours[8])), 3);
    // The beam outlined in its set colour with its box at its middle.
    const QColor set = colourRef(ed.memberSetColours[1]);
    EXPECT_GT(count(around(img, at(w, 2, 10), 2), set), 2);
    EXPECT_GT(count(around(img, at(w, 2, 10), 2), Qt::black), 2);
    EXPECT_GT(count(around(img, at(w, 5, 10), 4), set), 20) << "the letter's box";
}

// The screen's bar: the window's own buttons, then the frame's print, copy and zoom buttons; no
// menu bar while it shows.
TEST_F(ConfirmWindow, IsPushedWithItsBarHoldingItsButtonsAndTheFramesPrintCopyAndZoom)
{
    CConfWnd *w = confirm();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(frame()->topScreen(), w);
    EXPECT_FALSE(frame()->menuBar()->isVisible());
    EXPECT_FALSE(frame()->mainToolBar()->isVisible());
    EXPECT_EQ(frame()->currentPrompt(), prestr::PromptConfirm);
    QToolBar *bar = frame()->GetModalScreenBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    std::vector<int> ids;
    for (QAction *a : bar->actions()) {
        if (a->isSeparator())
            continue;
        // The bar names its controls by their ids.
        ids.push_back(bar->widgetForAction(a)->objectName().mid(3).toInt());
    }
    EXPECT_EQ(ids, (std::vector<int>{5700, 5701, 5710, 5703, 5702, 4117, 4133, 4108, 4109}));
}

// The frame's zoom button of the bar arms the zoom, and a click zooms the confirmation window
// alone; its copy button copies the confirmation window's picture; its print button lays out the
// pages over it, and leaving the layout comes back to it.
TEST_F(ConfirmWindow, TheFramesButtonsOnTheBarActOnTheConfirmationWindow)
{
    CConfWnd *w = confirm();
    ASSERT_NE(w, nullptr);
    auto *bar = qobject_cast<kx::ui::CDlgBarEx *>(frame()->GetModalScreenBar());
    ASSERT_NE(bar, nullptr);
    const auto press = [&](int id) {
        auto *b = qobject_cast<QAbstractButton *>(bar->control(id));
        ASSERT_NE(b, nullptr) << id;
        ASSERT_TRUE(b->isEnabled()) << id;
        b->click();
        settle();
    };
    const float scale = w->GetScale(), drawing = frame()->GetStepWnd(0)->GetScale();
    press(cmd::ZoomIn);
    ASSERT_TRUE(frame()->zoomMode().active());
    const QPoint at = w->canvas()->rect().center();
    for (auto [type, buttons, time] : {std::tuple{QEvent::MouseButtonPress, Qt::LeftButton, 1000},
                                       {QEvent::MouseButtonRelease, Qt::NoButton, 1050}}) {
        QMouseEvent e(type, QPointF(at), w->canvas()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      buttons, Qt::NoModifier);
        e.setTimestamp(ulong(time));
        QApplication::sendEvent(w->canvas(), &e);
    }
    EXPECT_FLOAT_EQ(w->GetScale(), scale * 1.5f);
    EXPECT_EQ(frame()->GetStepWnd(0)->GetScale(), drawing);
    frame()->runCommand(cmd::EndZoom);

    QGuiApplication::clipboard()->clear();
    press(cmd::Copy);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), w->canvas()->size());

    press(cmd::Print);
    ASSERT_EQ(frame()->pushedCount(), 2);
    EXPECT_FALSE(frame()->action(cmd::Print)->isEnabled()) << "a second layout";
    frame()->PopModalScreen();
    settle();
    EXPECT_EQ(frame()->topScreen(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(bar->isVisible());
}

// Every way back pops the screen and gives the workspace back with the window that was active;
// the back button and the close box end the check mode, and the frame's close box closes the
// screen, not the program.
struct WayBack
{
    const char *name;
    std::function<void(CConfWnd *, QMainWindow *)> leave;
    bool endsCheck;
};

class ConfirmWindowLeaving : public ConfirmWindow, public ::testing::WithParamInterface<WayBack>
{
};

TEST_P(ConfirmWindowLeaving, PopsTheScreenAndGivesTheWorkspaceBack)
{
    frame()->runCommand(cmd::StepRegions);
    settle();
    CSubWnd *regions = frame()->GetStepWnd(1);
    CConfWnd *w = confirm();
    ASSERT_NE(w, nullptr);
    w->button(5710)->click();
    ASSERT_TRUE(w->flags() & CConfWnd::kCheck);
    GetParam().leave(w, frame());
    settle();
    EXPECT_TRUE(frame()->isVisible());
    EXPECT_EQ(frame()->pushedCount(), 0);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(frame()->mdiArea()->activeSubWindow(), regions);
    EXPECT_TRUE(frame()->menuBar()->isVisible());
    EXPECT_EQ(bool(w->flags() & CConfWnd::kCheck), !GetParam().endsCheck);
    EXPECT_EQ(frame()->currentPrompt(), prestr::Ready);
}

const WayBack kWaysBack[] = {
    {"BackButton", [](CConfWnd *w, QMainWindow *) { w->button(5702)->click(); }, true},
    {"CloseBox", [](CConfWnd *w, QMainWindow *) { w->close(); }, true},
    {"FramesCloseBox", [](CConfWnd *, QMainWindow *f) { f->close(); }, false},
};
INSTANTIATE_TEST_SUITE_P(Ways, ConfirmWindowLeaving, ::testing::ValuesIn(kWaysBack),
                         testing_support::CaseName{});

TEST_F(ConfirmWindow, TheDisplayOptionsComeBackWithTheModelFile)
{
    // The model file holding the mesh bit alone.
    model::ModelData m;
    kx::mesh::buildExcavationGeometry(m);
    model::file::WriteOptions o;
    o.confirmFlag = CConfWnd::kMesh;
    ASSERT_NO_FATAL_FAILURE(writeNewModelFile(m, model, o));
    ASSERT_NO_FATAL_FAILURE(open(model));
    CConfWnd *w = confirm();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->flags(), CConfWnd::kMesh);
    EXPECT_FALSE(w->button(5701)->isChecked());
}

} // namespace
} // namespace kx::pre::ui
