// The band of the axis-line window as a user meets it: regions picked with the left button and
// shown in the highlight, the band decided with a double-click, its axis and curves drawn beside
// it, its samples in the table and the temporary file, and the boxes of what cannot be done.

#include "post/views/ui/post_lcurve.h"
#include "post/views/ui/testing/scale_answer.h"

#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "library/strings/string_table.h"
#include "library/ui/grid_ex_ctrl.h"
#include "post/core/testing/post_fixtures.h"
#include "post/core/view_control.h"
#include "post/resources/post_string_ids.h"
#include "post/views/window_command_ids.h"
#include "solver/testing/temp_dir.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kx::post::ui {
namespace {

constexpr QSize kPicture(640, 480);
constexpr double kStress = -50;

// A strip of six unit quadrilaterals along x under a uniform horizontal stress, made of two
// regions of three (elements 1-3 and 4-6), and a third region of the same strip's left half
// numbered as one element (a region that cannot be a band).
PostModel stripModel()
{
    PostModel m = testing::gridModel(6, 1, testing::MeshShape::Quads, 0, 1, [](double, double) {
        return std::array<double, 4>{kStress, 0, 0, 0};
    });
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {3, 0}, {3, 1}, {0, 1}, {6, 0}, {6, 1}})
        m.keyPoints.push_back({x, y});
    // Outline of each half, and the line between them.
    for (auto [a, b] : {std::pair{1, 2}, {2, 3}, {3, 4}, {4, 1}, {2, 5}, {5, 6}, {6, 3}}) {
        Segment s;
        s.shape = 1;
        s.divisions = 3;
        s.startKeyPoint = std::int16_t(a);
        s.endKeyPoint = std::int16_t(b);
        s.useCount = a == 2 && b == 3 ? 2 : 1;
        m.segments.push_back(s);
    }
    auto region = [&](int first, int last, std::array<int, 4> sides) {
        Region r;
        r.firstElement = std::int16_t(first);
        r.lastElement = std::int16_t(last);
        for (int k = 0; k < 4; ++k)
            r.loops[std::size_t(k)] = {std::int16_t(sides[std::size_t(k)])};
        m.regions.push_back(r);
    };
    region(1, 3, {1, 2, 3, 4});
    region(4, 6, {5, 6, 7, -2});
    m.loaded = true;
    m.mode = ResultMode::Stress;
    return m;
}

class AxisBandWindow : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerStringTable(ProgramModule, poststr::table); }
    AxisBandWindow() : m_scope(m_settings), m_hostScope(host)
    {
        doc.model() = stripModel();
        doc.setBandSampleFile(dir.folder() + "band.tmp");
    }

    QImage render(CPostWnd &w, bool newFile = false)
    {
        if (newFile) {
            w.ResetForNewFile();
            w.view().width = kPicture.width();
            w.view().height = kPicture.height();
            w.SetViewTransform(&w.view());
        }
        QImage img(kPicture, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        w.renderCopy(p, kPicture, DrawTarget::Bitmap);
        if (const char *d = std::getenv("KX_SAVE_PICTURES"))
            img.save(QString::fromUtf8(d) + "/axis_band_window.png");
        return img;
    }

    QPoint screenOf(const CPostWnd &w, double x, double y)
    {
        return {WorldToScreenX(x, w.view()), WorldToScreenY(y, w.view())};
    }

    void mouse(CPostLCurve &w, QEvent::Type type, QPoint at, Qt::MouseButton button)
    {
        QMouseEvent e(type, QPointF(at), QPointF(w.canvas()->mapToGlobal(at)), button, button,
                      Qt::NoModifier);
        QApplication::sendEvent(w.canvas(), &e);
    }

    std::string fileText(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    MemorySettings m_settings;
    SettingsBackendScope m_scope;
    ScriptedHost host;
    HostScope m_hostScope;
    solver::testing::TempDir dir;
    PostDocument doc;
};

TEST_F(AxisBandWindow, PickedRegionsBecomeOneBandWithTheAxialForceOfTheStress)
{
    host.boxAnswers = {id::Ok};
    CPostLCurve w(doc);
    render(w, true);
    EXPECT_TRUE(w.queryCommand(cmd::BandMembers).enabled);
    w.OnCommand(cmd::BandMembers);
    ASSERT_EQ(w.kind(), kMemberBand);
    EXPECT_TRUE(w.queryCommand(cmd::BandMembers).checked);
    EXPECT_FALSE(w.HasScaleBar());

    // Deciding with nothing picked says so and keeps picking.
    w.OnCommand(cmd::Decide);
    EXPECT_EQ(host.texts("box"), std::vector<std::string>{"領域が選択されていません。"});
    EXPECT_EQ(w.band().state(), LCurveBand::Picking);

    // While picking every region is filled; a picked one in the highlight at once.
    const QPoint right = screenOf(w, 4.5, 0.5), left = screenOf(w, 1.5, 0.5);
    QImage img = render(w);
    EXPECT_EQ(img.pixelColor(right), doc.colour(14));
    mouse(w, QEvent::MouseButtonPress, right, Qt::LeftButton);
    EXPECT_TRUE(w.band().picked(1));
    EXPECT_EQ(w.band().pickCount(), 1);
    img = render(w);
    EXPECT_EQ(img.pixelColor(right), doc.colour(35));
    EXPECT_EQ(img.pixelColor(left), doc.colour(14));
    // A second click on a picked region picks nothing more.
    mouse(w, QEvent::MouseButtonPress, right, Qt::LeftButton);
    EXPECT_EQ(w.band().pickCount(), 1);
    mouse(w, QEvent::MouseButtonPress, left, Qt::LeftButton);
    EXPECT_EQ(w.band().pickCount(), 2);

    // A double-click joins the two regions into one band of six elements.
    mouse(w, QEvent::MouseButtonDblClick, left, Qt::LeftButton);
    ASSERT_EQ(w.band().state(), LCurveBand::Computed);
    EXPECT_EQ(host.shown.size(), 1u);
    const std::vector<BandSample> &samples = w.band().samples();
    ASSERT_EQ(samples.size(), 14u);
    for (const BandSample &s : samples) {
        EXPECT_NEAR(s.axial, kStress, 1e-5);
        EXPECT_NEAR(s.moment, 0, 1e-5);
        EXPECT_NEAR(s.y, 0.5, 1e-5);
    }
    EXPECT_EQ(fileText(doc.bandSampleFile()), bandSampleText(samples));
    EXPECT_TRUE(w.HasScaleBar());

    // The axial force stands the reference length off the axis (the largest value is the
    // scale), to the right of the direction of travel for a compression; the moment is nil.
    w.setOptions({1, 1, 0, 0, 0, 0});
    img = render(w);
    EXPECT_FLOAT_EQ(*w.GetScaleValue(), float(-kStress));
    ASSERT_EQ(w.band().curves().size(), 2u);
    const AxisCurve &axial = w.band().curves()[0].second;
    EXPECT_FALSE(axial.closed);
    const bool fromLeft = samples.front().x < samples.back().x;
    const QPoint middle = screenOf(w, 3.0 + (fromLeft ? 0.2 : -0.2), 0.5);
    const int below = fromLeft ? 33 : -33;
    bool found = false;
    for (int dy = -1; dy <= 1; ++dy)
        found = found || img.pixelColor(middle + QPoint(0, below + dy)) == doc.colour(35);
    EXPECT_TRUE(found);
    EXPECT_EQ(img.pixelColor(middle), doc.colour(34));

    // The side of member curves leaves the band as it is.
    w.OnCommand(cmd::ReverseSide);
    EXPECT_EQ(render(w), img);

    // The scale dialog sets the band's value drawn over the reference length: half the value,
    // twice the distance.
    testing::answerScaleDialog(host, -kStress / 2, [&] { w.OnCommand(cmd::DisplayScale); });
    EXPECT_FLOAT_EQ(*w.GetScaleValue(), float(-kStress / 2));
    img = render(w);
    found = false;
    for (int dy = -1; dy <= 1; ++dy)
        found = found || img.pixelColor(middle + QPoint(0, 2 * below + dy)) == doc.colour(35);
    EXPECT_TRUE(found);
    // A negative value is kept and draws the curve on the other side of the axis; 0 is chosen
    // again from the samples at the next drawing.
    testing::answerScaleDialog(host, kStress, [&] { w.OnCommand(cmd::DisplayScale); });
    img = render(w);
    EXPECT_FLOAT_EQ(*w.GetScaleValue(), float(kStress));
    found = false;
    for (int dy = -1; dy <= 1; ++dy)
        found = found || img.pixelColor(middle + QPoint(0, -below + dy)) == doc.colour(35);
    EXPECT_TRUE(found);
    testing::answerScaleDialog(host, 0.0, [&] { w.OnCommand(cmd::DisplayScale); });
    render(w);
    EXPECT_FLOAT_EQ(*w.GetScaleValue(), float(-kStress));

    // Another step's values: the band follows them.
    for (Record &r : doc.model().gauss)
        r[2] = 2 * kStress;
    w.SetViewTransform(&w.view());
    ASSERT_EQ(w.band().samples().size(), 14u);
    EXPECT_NEAR(w.band().samples()[5].axial, 2 * kStress, 1e-5);
    EXPECT_EQ(fileText(doc.bandSampleFile()), bandSampleText(w.band().samples()));
    for (Record &r : doc.model().gauss)
        r[2] = kStress;
    w.SetViewTransform(&w.view());

    // Cancelling ends the band: no kind, picking again from nothing.
    w.OnCommand(cmd::Abort);
    EXPECT_EQ(w.kind(), 0);
    EXPECT_EQ(w.band().state(), LCurveBand::Picking);
    EXPECT_EQ(w.band().pickCount(), 0);
}

TEST_F(AxisBandWindow, ABandOfTooFewSamplesIsRefusedAndPickingStops)
{
    // The right region made one element: its first element has no neighbour, so it cannot be
    // picked; the left region made two elements gives six samples and is accepted; with its
    // second element a triangle it gives four and is refused.
    doc.model().regions[0].lastElement = 2;
    doc.model().regions[1].lastElement = 4;
    CPostLCurve w(doc);
    render(w, true);
    w.OnCommand(cmd::BandMembers);
    mouse(w, QEvent::MouseButtonPress, screenOf(w, 3.5, 0.5), Qt::LeftButton);
    EXPECT_EQ(w.band().pickCount(), 0);
    mouse(w, QEvent::MouseButtonPress, screenOf(w, 0.5, 0.5), Qt::LeftButton);
    ASSERT_EQ(w.band().pickCount(), 1);
    w.OnCommand(cmd::Decide);
    EXPECT_EQ(w.band().samples().size(), 6u);
    EXPECT_TRUE(host.shown.empty());

    w.OnCommand(cmd::BandMembers);
    EXPECT_EQ(w.band().state(), LCurveBand::Picking);
    EXPECT_EQ(w.band().pickCount(), 0);
    mouse(w, QEvent::MouseButtonPress, screenOf(w, 0.5, 0.5), Qt::LeftButton);
    // The second element made a triangle on the first one's side.
    Element &e = doc.model().elements[1];
    e.nodes = {e.nodes[3], e.nodes[0], e.nodes[1], e.nodes[7], e.nodes[4], 0, 0, 0};
    e.type = Tri6;
    host.boxAnswers = {id::Ok};
    mouse(w, QEvent::MouseButtonDblClick, screenOf(w, 0.5, 0.5), Qt::LeftButton);
    EXPECT_EQ(host.texts("box"), std::vector<std::string>{"サンプリング点が６未満です。"});
    EXPECT_EQ(w.band().state(), LCurveBand::Stopped);
    // 決定 stays offered and does nothing now: no second message, no band.
    EXPECT_TRUE(w.queryCommand(cmd::Decide).enabled);
    w.OnCommand(cmd::Decide);
    EXPECT_EQ(host.texts("box").size(), 1u);
    EXPECT_EQ(w.band().state(), LCurveBand::Stopped);
    // No more picking until the kind is chosen again.
    mouse(w, QEvent::MouseButtonPress, screenOf(w, 0.5, 0.5), Qt::LeftButton);
    EXPECT_EQ(w.band().pickCount(), 0);
}

TEST_F(AxisBandWindow, TheRightButtonOffersDecideAndCancelWhilePicking)
{
    CPostLCurve w(doc);
    render(w, true);
    QStringList offered;
    auto readMenu = [&] {
        QTimer::singleShot(0, [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (QAction *a : menu->actions())
                    offered << a->text();
                menu->close();
            }
        });
    };
    readMenu();
    mouse(w, QEvent::MouseButtonPress, screenOf(w, 1.5, 0.5), Qt::RightButton);
    EXPECT_TRUE(offered.contains(QString::fromUtf8("中断")));
    EXPECT_TRUE(offered.contains(QString::fromUtf8("要素帯の梁化(&T)")))
        << offered.join(",").toStdString();
    offered.clear();
    w.OnCommand(cmd::BandMembers);
    readMenu();
    mouse(w, QEvent::MouseButtonPress, screenOf(w, 1.5, 0.5), Qt::RightButton);
    EXPECT_EQ(offered, (QStringList{QString::fromUtf8("決定"), QString::fromUtf8("中断")}));
}

TEST_F(AxisBandWindow, StrainValuesOfferNoBand)
{
    CPostLCurve w(doc);
    render(w, true);
    w.OnCommand(cmd::BandMembers);
    doc.model().mode = ResultMode::Strain;
    w.SetViewTransform(&w.view());
    EXPECT_EQ(w.kind(), 0);
    EXPECT_FALSE(w.queryCommand(cmd::BandMembers).enabled);
}

} // namespace
} // namespace kx::post::ui
