// The confirmation window in the real frame (offscreen), over the excavation's two layers: it
// shows the regions with their boundaries and members (the segment between the layers and every
// plain key point left out, the marked key points shadowed), its close box goes back as its back
// button does, and its display options come back with the model file.
#include "pre/mesh/ui/conf_wnd.h"

#include "library/host/scripted_host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/ui/pre_main_wnd.h"
#include "pre/core/ui/prep_app.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/core/window/frame_commands.h"
#include "pre/mesh/example_geometry.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace kx::pre::ui {
namespace {

class ConfirmWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CConfWnd::Register();
        PreProcessorSettings().TmpDir.setValue(tmp.path().string());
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
        m.Doc.path = model;
        model::file::WriteOptions o;
        o.view = model::file::windowlessView(m);
        o.create = true;
        ASSERT_TRUE(model::file::writeModelFile(m, model, o).ok);
        app = std::make_unique<CPrepApp>(&host);
        ASSERT_TRUE(app->InitInstance({}, false));
        frame()->resize(1000, 760);
        frame()->show();
        settle();
        ASSERT_TRUE(frame()->OpenModel(model));
        settle();
    }
    void TearDown() override
    {
        app.reset();
        setStepWindowFactory(5, {});
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    CPreMainWnd *frame() { return app->frame(); }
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

    testing_support::TempDir tmp;
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    std::unique_ptr<CPrepApp> app;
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

TEST_F(ConfirmWindow, TheCloseBoxGoesBackAsTheBackButtonDoes)
{
    CConfWnd *w = confirm();
    ASSERT_NE(w, nullptr);
    w->button(5710)->click();
    ASSERT_TRUE(w->flags() & CConfWnd::kCheck);
    w->close();
    settle();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->isMinimized());
    EXPECT_FALSE(w->flags() & CConfWnd::kCheck) << "the check mode ends";
}

TEST_F(ConfirmWindow, TheDisplayOptionsComeBackWithTheModelFile)
{
    // The model file holding the mesh bit alone.
    model::ModelData m;
    kx::mesh::buildExcavationGeometry(m);
    m.Doc.path = model;
    model::file::WriteOptions o;
    o.view = model::file::windowlessView(m);
    o.create = true;
    o.confirmFlag = CConfWnd::kMesh;
    ASSERT_TRUE(model::file::writeModelFile(m, model, o).ok);
    ASSERT_TRUE(frame()->OpenModel(model));
    settle();
    CConfWnd *w = confirm();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->flags(), CConfWnd::kMesh);
    EXPECT_FALSE(w->button(5701)->isChecked());
}

} // namespace
} // namespace kx::pre::ui
