// The load window's value labels as the user sees them: a model whose loaded top lies at the
// window's top edge has its labels kept inside the window, and there they must not run into the
// load arrows (the arrows' ink crossed the labels' digits).
#include "pre/load_editors/ui/load_wnd.h"

#include "library/host/scripted_host.h"
#include "library/settings/pre_processor_settings.h"
#include "library/settings/settings_backend.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "platform/testing/temp_dir.h"
#include "pre/core/ui/editor_areas.h"
#include "pre/core/ui/qt_geometry_painter.h"
#include "pre/core/window/frame_commands.h"
#include "pre/frame/ui/pre_main_wnd.h"
#include "pre/frame/ui/prep_app.h"
#include "pre/load_editors/ui/install.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kx::pre::ui {
namespace {

using testing_support::TempDir;

struct Box
{
    int left, top, right, bottom; // inclusive
    bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The boxes of the image's text: the dark pixels, those a few pixels apart joined into one box.
std::vector<Box> textBoxes(const QImage &img)
{
    const int w = img.width(), h = img.height();
    const auto dark = [&img](int x, int y) {
        const QColor c = img.pixelColor(x, y);
        return std::max({c.red(), c.green(), c.blue()}) < 100;
    };
    std::vector<int> seen(std::size_t(w) * h, 0);
    std::vector<Box> boxes;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[std::size_t(y0) * w + x0] || !dark(x0, y0))
                continue;
            Box b{x0, y0, x0, y0};
            std::vector<std::pair<int, int>> todo{{x0, y0}};
            seen[std::size_t(y0) * w + x0] = 1;
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x),
                     std::max(b.bottom, y)};
                // Letters of one label lie a few pixels apart, its lines two.
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -3; dx <= 3; ++dx) {
                        const int u = x + dx, v = y + dy;
                        if (u < 0 || v < 0 || u >= w || v >= h || seen[std::size_t(v) * w + u] ||
                            !dark(u, v))
                            continue;
                        seen[std::size_t(v) * w + u] = 1;
                        todo.push_back({u, v});
                    }
            }
            boxes.push_back(b);
        }
    return boxes;
}

class LoadLabelsWindow : public ::testing::Test
{
public:
    void SetUp() override
    {
        EditorAreas areas;
        installLoadEditors(areas);
        PreProcessorSettings().MDIMaximized.setValue(false);
        app = std::make_unique<CPrepApp>(areas, &host);
        ASSERT_TRUE(app->InitInstance({}, false));
        app->frame()->resize(1000, 760);
        app->frame()->show();
        settle();
    }
    void TearDown() override { app.reset(); }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    MemorySettings settings;
    SettingsBackendScope settingsScope{settings};
    ScriptedHost host;
    std::unique_ptr<CPrepApp> app;
    TempDir tmp;
};

TEST_F(LoadLabelsWindow, LabelsAtTheWindowsTopStayOffTheArrows)
{
    // The square 10 x 10 with its point load at the top right corner and a load along its top,
    // of one size, so that every arrow is a full 18 pixels; without its region, whose fill would
    // read as text.
    model::ModelData square;
    model::file::buildSquareModel(square, false);
    square.regionCount = 0;
    for (model::C2DQLoad &l : square.LoadList.loads)
        for (auto &v : l.values)
            v.value2 = v.value2 < 0 ? -20.0 : 20.0;
    const std::string path = tmp.file("square.pmxl");
    square.Doc.path = path;
    ASSERT_TRUE(model::file::writeModelFile(square, path, {}).ok);
    CPreMainWnd *frame = app->frame();
    frame->chooseFile = [path](bool) { return path; };
    frame->runCommand(cmd::Open);
    // Only the labels are dark: the segments in red, the point load's arrow in magenta.
    frame->editor().colours[2] = 0x0000FF;
    frame->editor().colours[28] = 0xFF00FF;

    frame->ActivateStepWnd(3);
    CSubWnd *w = frame->GetStepWnd(3);
    ASSERT_NE(dynamic_cast<CLoadWnd *>(w), nullptr);
    w->canvas()->setFixedSize(500, 400);
    w->resize(w->sizeHint());
    settle();
    // 30 pixels a unit; the square from x 60 to 360, its top 10 pixels below the window's top.
    w->ZoomAt(0, 0, 30.0f);
    w->SetOrigin(60, 90);
    settle();
    const QImage img = w->canvas()->grab().toImage();

    const std::vector<Box> labels = textBoxes(img);
    ASSERT_GE(labels.size(), 2u) << "the labels of both ends of the top";
    std::vector<QRgb> arrowInk;
    for (int entry : {6, 7, 28})
        arrowInk.push_back(colourRef(frame->editor().colours[entry]).rgb() & 0xFFFFFF);
    int arrowPixels = 0;
    std::vector<std::string> crossed;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y) & 0xFFFFFF;
            if (std::find(arrowInk.begin(), arrowInk.end(), c) == arrowInk.end())
                continue;
            ++arrowPixels;
            for (const Box &b : labels)
                if (b.holds(x, y))
                    crossed.push_back("(" + std::to_string(x) + "," + std::to_string(y) +
                                      ") in the label (" + std::to_string(b.left) + "," +
                                      std::to_string(b.top) + ")-(" + std::to_string(b.right) +
                                      "," + std::to_string(b.bottom) + ")");
        }
    EXPECT_GT(arrowPixels, 100) << "the arrows are painted";
    EXPECT_TRUE(crossed.empty()) << crossed.size() << " arrow pixels in labels, first "
                                 << crossed.front();
    for (const Box &b : labels)
        EXPECT_LT(b.bottom - b.top, 40) << "one label or two lines, not text run together";
}

} // namespace
} // namespace kx::pre::ui
