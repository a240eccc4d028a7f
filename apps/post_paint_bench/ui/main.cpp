// Time from opening a model at the element and node capacities to the first picture of the
// contour window, through the window's own paint path (offscreen, no display needed): the load,
// the window's fitting and its paint cycle into a picture of a typical client size. The model is
// made and solved first (not timed). Exit status 2 when the median misses the 200 ms goal.

#include "library/host/host.h"
#include "platform/files/file_tree.h"
#include "post/core/bench/capacity_model.h"
#include "post/core/result_loader.h"
#include "post/views/ui/post_conter.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

int main(int argc, char **argv)
{
    namespace fs = std::filesystem;
    using namespace kx::post;
    using Clock = std::chrono::steady_clock;
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const fs::path dir = fs::path(kx::platform::temporaryFolder()) /
                         ("kx-post-paint-" + std::to_string(std::random_device{}()));
    kx::platform::makeFolders(dir.string());
    const std::string model = bench::writeCapacityModel(dir);
    if (model.empty())
        return 1;

    std::vector<double> loads, paints, totals;
    int status = 0;
    for (int run = 0; run < 7 && status == 0; ++run) {
        ui::PostDocument doc;
        ui::CPostConter w(doc);
        w.resize(1000, 800);
        w.canvas()->resize(980, 760);
        QImage picture(w.canvas()->size(), QImage::Format_RGB32);
        const auto t0 = Clock::now();
        const LoadOutcome r = LoadResultFile(doc.model(), model);
        const auto t1 = Clock::now();
        if (!r.loaded) {
            std::fprintf(stderr, "the model did not load (message %d)\n",
                         r.messageId ? kx::textNumber(*r.messageId) : 0);
            status = 1;
            break;
        }
        w.clientResized(w.canvas()->size());
        w.setFitPending(true);
        w.SetViewTransform(&w.view());
        {
            QPainter p(&picture);
            w.paintClient(p, QRegion(picture.rect()));
        }
        const auto t2 = Clock::now();
        loads.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        paints.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        totals.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
    }
    if (status == 0) {
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        std::printf("load %.1f ms, first contour window paint %.1f ms, together %.1f ms (median of "
                    "%zu; goal < 200 ms)\n",
                    median(loads), median(paints), median(totals), totals.size());
        if (median(totals) >= 200.0)
            status = 2;
    }
    kx::platform::removeTree(dir.string());
    return status;
}
