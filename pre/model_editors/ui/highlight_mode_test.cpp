// The member dialogs of the analysis menu in the real frame (offscreen): while the material, wire
// or beam dialog is open the active step window shows the regions by material or the members in
// their set colours; closed, it shows what it showed before.

#include "pre/model_editors/ui/fuk_wnd.h"

#include "library/host/scripted_host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "model/material_table.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/testing/store_snapshot.h"
#include "pre/core/ui/editor_areas.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"
#include "pre/model_editors/ui/install.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

namespace kx::pre::ui {
namespace {

using kx::testing_support::operator<<;
using testing_support::EnvScope;
using testing_support::TempDir;

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

struct HighlightCase
{
    const char *name;
    int command;
    // The colour inside the region while the dialog is open, and of the member at height y.
    std::function<QColor(const EditorState &, const model::ModelData &)> inside;
    QColor member;
    float memberY;
};

QColor materialColour(const EditorState &, const model::ModelData &d)
{
    return materialQBrush(model::brushOfMaterial(d.MaterialNames, 0)).color();
}

QColor plainFill(const EditorState &e, const model::ModelData &)
{
    return colourRef(e.colours[19]);
}

QColor setColour(int set)
{
    return colourRef(defaultMemberSetColours()[set - 1]);
}

const HighlightCase kCases[] = {
    {"materials", fukcmd::MaterialValues, materialColour, QColor(), 0},
    {"wires", fukcmd::WireSets, plainFill, setColour(2), 0},
    {"beams", fukcmd::BeamSets, plainFill, setColour(3), 10},
};

class HighlightMode : public ::testing::TestWithParam<HighlightCase>
{
public:
    void SetUp() override
    {
        EditorAreas areas;
        installModelEditors(areas);
        PreProcessorSettings().MDIMaximized.setValue(false);
        app = std::make_unique<CPrepApp>(areas, &host);
        ASSERT_TRUE(app->InitInstance({}, false));
        frame()->resize(1000, 750);
        frame()->show();
        settle();
        {
            // A 20 x 10 region of material 1: a wire of set 2 along its bottom, a beam of set 3
            // along its top.
            model::EditScope edit(app->store());
            model::ModelData &s = edit.data();
            const int a = testing::point(s, 0, 0), b = testing::point(s, 20, 0),
                      c = testing::point(s, 20, 10), d = testing::point(s, 0, 10);
            testing::Line(s, a, b);
            testing::Line(s, b, c);
            testing::Line(s, c, d);
            testing::Line(s, d, a);
            testing::Region(s, {1, 2, 3, 4});
            for (int i = 0; i < 4; ++i)
                s.SegmentTable[i].regionUse = 1;
            s.RegionTable[0].materialNumber = 1;
            s.materialCount = 1;
            s.MaterialNames.resize(1);
            s.MaterialNames[0].name = "sand";
            s.SegmentTable[0].flags |= model::segflag::Wire;
            s.SegmentTable[0].memberSet = 2;
            s.SegmentTable[2].flags |= model::segflag::Beam;
            s.SegmentTable[2].memberSet = 3;
            s.wireSetCount = 2;
            s.beamSetCount = 3;
            // A segment inside the region (as between two regions) and a free one beside it.
            const int e = testing::point(s, 15, 0), f = testing::point(s, 15, 10);
            testing::Line(s, e, f);
            s.SegmentTable[4].regionUse = 2;
            const int g = testing::point(s, 25, 0), h = testing::point(s, 25, 10);
            testing::Line(s, g, h);
        }
        // The drawing window, which shows neither region fills nor members of its own.
        frame()->ActivateStepWnd(0);
        settle();
        window()->fitModel();
        settle();
    }
    void TearDown() override { app.reset(); }
    CPreMainWnd *frame() { return app->frame(); }
    CSubWnd *window() { return frame()->GetStepWnd(0); }
    QPoint device(model::FPoint w)
    {
        const model::DevicePoint d = model::worldToDevice(window()->view().transform(), w);
        return QPoint(d.x, d.y);
    }
    QImage picture() { return window()->canvas()->grab().toImage(); }

    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    TempDir dir;
    EnvScope dataHome{"KX_DATA_HOME", dir.path().string()};
    std::unique_ptr<CPrepApp> app;
};

TEST_P(HighlightMode, ShowsTheSetColoursWhileTheDialogIsOpen)
{
    const HighlightCase &c = GetParam();
    const model::ModelData &d = app->store().data();
    const QColor background = colourRef(frame()->editor().colours[14]);
    const QPoint inside = device({10, 5}), member = device({10, c.memberY});
    ASSERT_EQ(picture().pixelColor(inside), background);
    bool seen = false;
    QImage during;
    std::function<void()> poll = [&] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible()) {
            QTimer::singleShot(10, poll);
            return;
        }
        seen = true;
        settle();
        during = picture();
        dlg->reject();
    };
    QTimer::singleShot(0, poll);
    frame()->runCommand(c.command);
    ASSERT_TRUE(seen);
    EXPECT_EQ(during.pixelColor(inside), c.inside(frame()->editor(), d));
    if (c.member.isValid()) {
        // Three pixels wide.
        for (int dy = -1; dy <= 1; ++dy)
            EXPECT_EQ(during.pixelColor(member + QPoint(0, dy)), c.member) << dy;
    }
    settle();
    EXPECT_EQ(picture().pixelColor(inside), background);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, HighlightMode, ::testing::ValuesIn(kCases),
                         testing_support::CaseName{});

using ModelPicture = HighlightMode;

// The pixel colours within `r` pixels of a point.
std::vector<QColor> around(const QImage &img, QPoint at, int r)
{
    std::vector<QColor> c;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            c.push_back(img.pixelColor(at + QPoint(dx, dy)));
    return c;
}

bool holds(const std::vector<QColor> &cs, const QColor &c)
{
    return std::find(cs.begin(), cs.end(), c) != cs.end();
}

// While the material dialog is open the window shows the regions by material, their boundaries
// and the members with their letters; a segment inside the region and a free one are not drawn.
TEST_F(ModelPicture, TheMaterialDialogShowsTheAnalysisModelOnly)
{
    QImage during;
    std::function<void()> poll = [&] {
        auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible()) {
            QTimer::singleShot(10, poll);
            return;
        }
        settle();
        during = picture();
        dlg->reject();
    };
    QTimer::singleShot(0, poll);
    frame()->runCommand(fukcmd::MaterialValues);
    ASSERT_FALSE(during.isNull());
    const QColor material = materialColour(frame()->editor(), app->store().data());
    const QColor background = colourRef(frame()->editor().colours[14]);
    EXPECT_EQ(around(during, device({15, 5}), 2), std::vector<QColor>(25, material))
        << "the segment inside the region";
    EXPECT_EQ(around(during, device({25, 5}), 2), std::vector<QColor>(25, background))
        << "the free segment";
    EXPECT_TRUE(holds(around(during, device({5, 10}), 2), setColour(3))) << "the beam";
    EXPECT_TRUE(holds(around(during, device({5, 10}), 2), Qt::black)) << "the beam's outline";
    // The beam's box at its middle: outlined black, filled with the set colour around its letter.
    const QPoint box = device({10, 10});
    EXPECT_EQ(during.pixelColor(box + QPoint(-5, -4)), QColor(Qt::black));
    const std::vector<QColor> inside = around(during, box, 4);
    EXPECT_GT(std::count(inside.begin(), inside.end(), setColour(3)), 20);
    EXPECT_GT(
        std::count_if(inside.begin(), inside.end(), [](const QColor &c) { return c.red() < 100; }),
        5)
        << "the letter";
}

// The region window marks the end points of the boundary and free segments with filled squares
// of entry 15 and shows the members outlined in their set colours.
TEST_F(ModelPicture, TheRegionWindowFillsTheEndPointMarks)
{
    frame()->ActivateStepWnd(1);
    settle();
    CSubWnd *w = frame()->GetStepWnd(1);
    ASSERT_NE(dynamic_cast<CFukWnd *>(w), nullptr);
    w->fitModel();
    settle();
    const QImage img = w->canvas()->grab().toImage();
    const auto at = [&](model::FPoint p) {
        const model::DevicePoint d = model::worldToDevice(w->view().transform(), p);
        return QPoint(d.x, d.y);
    };
    const QColor mark = colourRef(frame()->editor().colours[15]);
    const int r = frame()->editor().pickSize;
    for (model::FPoint p : {model::FPoint{0, 0}, {20, 10}, {25, 0}}) {
        // The square's inside away from the lines through the point and the members' outlines.
        const QPoint q = at(p);
        EXPECT_EQ(img.pixelColor(q + QPoint(r - 1, -r)), mark) << p.x << ", " << p.y;
        EXPECT_EQ(img.pixelColor(q + QPoint(-(r - 1), r - 1)), mark) << p.x << ", " << p.y;
    }
    EXPECT_TRUE(holds(around(img, at({5, 0}), 2), setColour(2))) << "the wire";
    EXPECT_TRUE(holds(around(img, at({5, 0}), 2), Qt::black)) << "the wire's outline";
}

} // namespace
} // namespace kx::pre::ui
