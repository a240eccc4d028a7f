// Time of loading a model at the element and node capacities and building the contour data of
// one component (colour bands and iso-lines of the normal stress in y): the work between
// opening a file and the first picture. The model, a block of 8-node quadrilaterals, is solved
// by the solver in this process and stored as a model file first (not timed).

#include "library/host/host.h"
#include "post/core/bench/capacity_model.h"
#include "post/core/iso_geometry.h"
#include "post/core/result_loader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

int main()
{
    namespace fs = std::filesystem;
    using namespace kx::post;
    const fs::path dir =
        fs::temp_directory_path() / ("kx-post-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const std::string model = bench::writeCapacityModel(dir);
    if (model.empty())
        return 1;

    std::vector<double> loads, contours, totals;
    int status = 0;
    std::size_t polygons = 0, lines = 0;
    PostModel m;
    for (int run = 0; run < 7; ++run) {
        const auto t0 = Clock::now();
        const LoadOutcome r = LoadResultFile(m, model);
        const auto t1 = Clock::now();
        if (!r.loaded) {
            std::fprintf(stderr, "the model did not load (message %d)\n",
                         r.messageId ? kx::textNumber(*r.messageId) : 0);
            status = 1;
            break;
        }
        const int c = 3;
        const double lo = m.range.min[c], hi = m.range.max[c];
        const std::vector<BandPolygon> bands = colourBands(m, c, {lo, hi, (hi - lo) / 19, 20});
        const std::vector<IsoSegment> iso = contourLines(m, c, {lo, hi, (hi - lo) / 14, 15});
        const auto t2 = Clock::now();
        polygons = bands.size();
        lines = iso.size();
        loads.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        contours.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        totals.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
    }
    if (status == 0) {
        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        std::printf("model: %d elements, %d nodes, %zu band polygons, %zu iso-line pieces\n",
                    m.elementCount, m.nodeCount, polygons, lines);
        std::printf("load %.1f ms, contour data %.1f ms, load + first contour %.1f ms (median of "
                    "%zu; goal < 200 ms)\n",
                    median(loads), median(contours), median(totals), totals.size());
        if (median(totals) >= 200.0)
            status = 2;
    }
    fs::remove_all(dir);
    return status;
}
