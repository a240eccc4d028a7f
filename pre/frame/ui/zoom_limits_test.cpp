// The pre-processor zoomed through its frame's zoom modes with mouse clicks on the active window,
// as a user zooms: four hundred clicks in and four hundred out leave every view finite with its
// origin inside the integer range, the scale stops at its bound both ways, the clicked point
// stays at the window's centre, and clicks in and out in turn come back to the same view.
#include "pre/frame/ui/pre_main_wnd.h"

#include "library/host/scripted_host.h"
#include "library/settings/settings_backend.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "platform/testing/case_names.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/ui/sub_wnd.h"
#include "pre/frame/ui/prep_app.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace kx::pre::ui {
namespace {

using testing_support::operator<<;

struct ZoomCase
{
    const char *name;
    bool withModel;
};

class PreZoomLimits : public ::testing::TestWithParam<ZoomCase>
{
protected:
    void SetUp() override
    {
        QStringList args;
        if (GetParam().withModel) {
            const std::string path = tmp.file("square.pmxl");
            model::ModelData st;
            model::file::buildSquareModel(st, true);
            st.Doc.path = path;
            ASSERT_TRUE(model::file::writeModelFile(st, path, {}).ok);
            args << QString::fromStdString(path);
        }
        app = std::make_unique<CPrepApp>(&host);
        ASSERT_TRUE(app->InitInstance(args, false));
        frame()->resize(1000, 700);
        frame()->show();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        window = frame()->activeModelWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(app->store().data().keyPointCount > 0, GetParam().withModel);
    }
    CPreMainWnd *frame() { return app->frame(); }
    const model::ViewTransform &view() const { return window->view().transform(); }
    QPoint centre() const { return QPoint(view().width / 2, view().height / 2); }
    // A click at the window's centre in the armed zoom mode.
    void click()
    {
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const QPoint p = centre();
            QMouseEvent e(t, QPointF(p), window->canvas()->mapToGlobal(QPointF(p)), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            e.setTimestamp(ulong(time += 10));
            QApplication::sendEvent(window->canvas(), &e);
        }
    }
    // The world point under the centre, in double precision.
    std::pair<double, double> underCentre() const
    {
        const QPoint c = centre();
        return {(double(c.x()) - view().originX) / view().scale,
                (double(view().height) - view().originY - c.y()) / view().scale};
    }
    // One click; the view stays usable and keeps showing the same place.
    void zoomOnce()
    {
        const auto [x, y] = underCentre();
        click();
        ASSERT_TRUE(std::isfinite(view().scale));
        ASSERT_GT(view().scale, 0.0f);
        ASSERT_LE(std::abs(view().originX), 1 << 30);
        ASSERT_LE(std::abs(view().originY), 1 << 30);
        const auto [x2, y2] = underCentre();
        ASSERT_NEAR(x2, x, 1.0 / view().scale);
        ASSERT_NEAR(y2, y, 1.0 / view().scale);
    }

    testing_support::TempDir tmp;
    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    std::unique_ptr<CPrepApp> app;
    CSubWnd *window = nullptr;
    unsigned long time = 1000;
};

TEST_P(PreZoomLimits, FourHundredClicksInAndOutStayFiniteAndComeBack)
{
    frame()->runCommand(cmd::ZoomIn);
    ASSERT_TRUE(frame()->zoomMode().active());
    float last = view().scale;
    for (int i = 0; i < 400; ++i) {
        last = view().scale;
        ASSERT_NO_FATAL_FAILURE(zoomOnce()) << "zoom in " << i;
    }
    EXPECT_EQ(view().scale, last) << "the scale stops at its bound";
    const float largest = view().scale;

    frame()->runCommand(cmd::ZoomOut);
    for (int i = 0; i < 400; ++i) {
        last = view().scale;
        ASSERT_NO_FATAL_FAILURE(zoomOnce()) << "zoom out " << i;
    }
    EXPECT_EQ(view().scale, last) << "the scale stops at its bound";
    EXPECT_GT(largest / view().scale, 1e9);

    // In and out in turn, from an ordinary scale.
    window->ZoomAt(centre().x(), centre().y(), 3.7f);
    const model::ViewTransform start = view();
    for (int i = 0; i < 400; ++i) {
        frame()->runCommand(cmd::ZoomIn);
        click();
        frame()->runCommand(cmd::ZoomOut);
        click();
    }
    EXPECT_EQ(view().originX, start.originX);
    EXPECT_EQ(view().originY, start.originY);
    EXPECT_NEAR(view().scale, start.scale, start.scale * 1e-4);
    frame()->runCommand(cmd::EndZoom);
}

INSTANTIATE_TEST_SUITE_P(Pre, PreZoomLimits,
                         ::testing::Values(ZoomCase{"EmptyModel", false},
                                           ZoomCase{"SquareModel", true}),
                         testing_support::CaseName{});

} // namespace
} // namespace kx::pre::ui
