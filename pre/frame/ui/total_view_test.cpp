// The pre-processor's overview with its real frame under the offscreen platform: dragging the
// view frame to the overview's edge scrolls the miniature, the drag goes on, and the release
// moves the active model window by what the frame covered, scroll included.
#include "pre/frame/ui/total_view.h"

#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "library/ui/testing/input_events.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace kx::pre::ui {
namespace {

using kx::testing_input::mouse;

TEST(PreOverview, DragToTheEdgeScrollsAndTheReleaseMovesTheWindowByTheScrollToo)
{
    testing_support::TempDir tmp;
    MemorySettings settings;
    SettingsBackendScope scope(settings);
    ScriptedHost host;
    const std::string path = tmp.file("square.pmxl");
    {
        model::ModelData st;
        model::file::buildSquareModel(st, true);
        st.Doc.path = path;
        ASSERT_TRUE(model::file::writeModelFile(st, path, {}).ok);
    }
    CPrepApp app(&host);
    ASSERT_TRUE(app.InitInstance({QString::fromStdString(path)}, false));
    CPreMainWnd *frame = app.frame();
    frame->resize(1000, 700);
    frame->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    CSubWnd *active = frame->activeModelWindow();
    ASSERT_NE(active, nullptr);
    ASSERT_GT(app.store().data().keyPointCount, 0);
    // Zoomed in so far that the window shows a small part of the model.
    const model::ViewTransform &v = active->view().transform();
    for (int i = 0; i < 4; ++i)
        active->zoomInAt(QPoint(v.width / 2, v.height / 2));
    CTotalView *o = frame->overview();
    o->resize(240, 200);
    o->show();
    QApplication::processEvents();
    o->repaint();
    const view::OverviewFit fit = o->fit();
    const QRect range(QPoint(fit.frame.left, fit.frame.top),
                      QPoint(fit.frame.right - 1, fit.frame.bottom - 1));
    ASSERT_GT(range.width(), 2);
    ASSERT_LT(range.width(), o->width() / 2);

    const float scaleBefore = v.scale;
    const float leftBefore = -v.originX / v.scale, topBefore = (v.height - v.originY) / v.scale;
    const QPoint press = range.center();
    mouse(o, QEvent::MouseButtonPress, press);
    ASSERT_TRUE(o->dragging());
    // Three moves against the left edge, one beyond it: the picture scrolls, the drag goes on.
    const int step = o->fontMetrics().height();
    for (int x : {0, 0, -30})
        mouse(o, QEvent::MouseMove, QPoint(x, press.y()));
    EXPECT_TRUE(o->dragging());
    mouse(o, QEvent::MouseMove, press + QPoint(1, 0));
    mouse(o, QEvent::MouseButtonRelease, press + QPoint(1, 0));
    EXPECT_FALSE(o->dragging());

    // The frame ends one pixel right of where it began, over a picture moved three steps right:
    // the window now shows what lay (3 steps - 1) overview pixels further left.
    const float perPixel = 1.0f / float(fit.factor * scaleBefore); // world units per overview pixel
    EXPECT_EQ(v.scale, scaleBefore);
    EXPECT_NEAR(-v.originX / v.scale, leftBefore - (3 * step - 1) * perPixel, 1.5f * perPixel);
    EXPECT_NEAR((v.height - v.originY) / v.scale, topBefore, 1.5f * perPixel);

    // A release where the press was changes nothing, whatever was scrolled on the way.
    o->repaint();
    const int ox = v.originX, oy = v.originY;
    const view::ScreenRect &f = o->fit().frame;
    const QPoint again((f.left + f.right) / 2, (f.top + f.bottom) / 2);
    mouse(o, QEvent::MouseButtonPress, again);
    ASSERT_TRUE(o->dragging());
    mouse(o, QEvent::MouseMove, QPoint(again.x(), o->height() - 1));
    mouse(o, QEvent::MouseMove, again);
    mouse(o, QEvent::MouseButtonRelease, again);
    EXPECT_EQ(v.originX, ox);
    EXPECT_EQ(v.originY, oy);
}

// The overview draws the segments while the drawing window keeps its state over the model, those
// selected in it red.
TEST(PreOverview, DrawsTheSegmentsByTheDrawingWindowsStateAndTheSelectedOnesRed)
{
    testing_support::TempDir tmp;
    MemorySettings settings;
    SettingsBackendScope scope(settings);
    ScriptedHost host;
    const std::string path = tmp.file("square.pmxl");
    {
        model::ModelData st;
        model::file::buildSquareModel(st, false);
        st.Doc.path = path;
        ASSERT_TRUE(model::file::writeModelFile(st, path, {}).ok);
    }
    CPrepApp app(&host);
    ASSERT_TRUE(app.InitInstance({QString::fromStdString(path)}, false));
    CPreMainWnd *frame = app.frame();
    frame->resize(1000, 700);
    frame->show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    CSubWnd *active = frame->activeModelWindow();
    ASSERT_NE(active, nullptr);
    // Zoomed in about the middle: the view frame, drawn over the miniature, leaves the sides
    // free.
    const model::ViewTransform &v = active->view().transform();
    for (int i = 0; i < 4; ++i)
        active->zoomInAt(QPoint(v.width / 2, v.height / 2));
    CTotalView *o = frame->overview();
    o->resize(240, 200);
    o->show();
    const auto count = [&](QColor colour) {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        const QImage shown = o->grab().toImage();
        int n = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                n += shown.pixelColor(x, y) == colour;
        return n;
    };
    const QColor red(180, 0, 0);
    EditorState &editor = frame->editor();
    ASSERT_GT(app.store().data().segmentCount, 1);
    editor.selection.segments = {2}; // the top: the axes run along the base and the left side
    editor.cadCommand = 0;
    o->update();
    EXPECT_EQ(count(Qt::black), 0) << "no drawing window state: no segments";
    EXPECT_EQ(count(red), 0);
    editor.cadCommand = kCadViewMarker;
    o->update();
    EXPECT_GT(count(Qt::black), 20);
    EXPECT_GT(count(red), 20);
    editor.selection.clear();
    o->update();
    EXPECT_EQ(count(red), 0);
}

} // namespace
} // namespace kx::pre::ui
