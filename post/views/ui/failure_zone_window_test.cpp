// The colour map of an elasto-plastic analysis in stress mode: its seventh component is the failure
// zone, so named in the menus, and the zone's outline is drawn as a smooth curve through the
// midpoints of the yielded parts' edges, not as the broken line through them.

#include "post/views/ui/post_color.h"

#include "library/settings/settings_backend.h"
#include "library/ui/ui_text.h"
#include "post/core/testing/post_fixtures.h"
#include "post/core/view_control.h"
#include "post/core/view_geometry.h"
#include "post/core/yield_zone.h"
#include "post/resources/post_string_ids.h"
#include "post/views/ui/post_document.h"
#include "post/views/window_command_ids.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace kx::post::ui {
namespace {

constexpr QSize kPicture(600, 600);

class FailureZone : public ::testing::Test
{
protected:
    FailureZone() : m_scope(m_settings)
    {
        // A 3 x 3 grid of quadrilaterals; the centre element's point nearest its first corner
        // has yielded.
        PostModel &m = doc.model();
        m = post::testing::gridModel(3, 3, post::testing::MeshShape::Quads, 0, 1,
                                     [](double, double) { return std::array<double, 4>{}; });
        m.stateWords.assign(std::size_t(4 * m.continuumCount), 0);
        m.stateWords[4 * 4] = 1;
        m.analysisType = 1;
        m.analysisKind = 1;
        m.signClass = 1;
        m.mode = ResultMode::Stress;
        m.loaded = true;
    }

    QImage render(CPostColor &w)
    {
        const PostModel &m = doc.model();
        w.ResetForNewFile();
        w.view().width = kPicture.width();
        w.view().height = kPicture.height();
        Extents e{m.x[0], m.y[0], m.x[0], m.y[0]};
        for (int n = 0; n < m.nodeCount; ++n) {
            e.xMin = std::min(e.xMin, double(m.x[std::size_t(n)]));
            e.xMax = std::max(e.xMax, double(m.x[std::size_t(n)]));
            e.yMin = std::min(e.yMin, double(m.y[std::size_t(n)]));
            e.yMax = std::max(e.yMax, double(m.y[std::size_t(n)]));
        }
        fitToClient(w.view(), e);
        QImage img(kPicture, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        w.renderCopy(p, kPicture, DrawTarget::Bitmap);
        return img;
    }

    static bool redNear(const QImage &img, QPoint at, int radius)
    {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const QPoint q = at + QPoint(dx, dy);
                if (img.rect().contains(q) && img.pixelColor(q) == QColor(255, 0, 0))
                    return true;
            }
        return false;
    }

    MemorySettings m_settings;
    SettingsBackendScope m_scope;
    PostDocument doc;
};

TEST_F(FailureZone, TheOutlineIsTheSmoothCurveThroughItsEdgeMidpoints)
{
    CPostColor w(doc);
    w.resize(kPicture);
    w.selectComponent(6);
    ASSERT_TRUE(w.showsFailureZone());
    const QImage img = render(w);
    const YieldOutline o = buildYieldZoneOutline(doc.model());
    ASSERT_EQ(o.chains.size(), 1u);
    const std::vector<WorldPoint> &controls = o.chains[0];
    ASSERT_GT(controls.size(), 5u);
    auto screen = [&w](const WorldPoint &p) {
        return QPoint(WorldToScreenX(p.x, w.view()), WorldToScreenY(p.y, w.view()));
    };
    // The curve is drawn all along...
    const std::vector<WorldPoint> curve = smoothCurvePoints(controls);
    for (const WorldPoint &p : curve)
        EXPECT_TRUE(redNear(img, screen(p), 2)) << p.x << ", " << p.y;
    // ...and passes inside the inner control points, which a broken line would meet.
    int missed = 0;
    for (std::size_t i = 1; i + 1 < controls.size(); ++i)
        missed += !redNear(img, screen(controls[i]), 1);
    EXPECT_GE(missed, int(controls.size()) - 3);
}

TEST_F(FailureZone, TheSeventhComponentIsNamedTheFailureZoneInStressModeOnly)
{
    CPostColor w(doc);
    auto seventh = [&w] {
        for (const auto &[id, text] : w.menuTexts())
            if (id == cmd::MisesComponent)
                return text;
        return QString();
    };
    EXPECT_EQ(seventh(), kx::ui::text(poststr::YieldZone));
    for (const auto &[id, text] : w.componentMenuTexts()) {
        if (id == cmd::MisesComponent) {
            EXPECT_EQ(text, kx::ui::text(poststr::YieldZone));
        }
    }
    doc.model().mode = ResultMode::Strain;
    EXPECT_EQ(seventh(), kx::ui::text(poststr::ComponentGammaMax));
    doc.model().mode = ResultMode::Stress;
    doc.model().signClass = 0;
    EXPECT_EQ(seventh(), kx::ui::text(poststr::ComponentMises));
}

} // namespace
} // namespace kx::post::ui
