// Time of loading a model at the element and node capacities and building the contour data of
// one component (colour bands and iso-lines of the normal stress in y): the work between
// opening a file and the first picture. The model, a block of 8-node quadrilaterals, is solved
// by the solver in this process and stored as a model file first (not timed).

#include "library/host/host.h"
#include "platform/compound_file/compound_file.h"
#include "post/core/iso_geometry.h"
#include "post/core/result_loader.h"
#include "pre/core/model_file/model_file.h"
#include "pre/core/model_file/storage_access.h"
#include "solver/io/console.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/run/run_control.h"
#include "solver/testing/solver_input_builder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using kx::modelfile::Bytes;

Bytes fileBytes(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main()
{
    namespace fs = std::filesystem;
    using namespace kx::post;
    const fs::path dir =
        fs::temp_directory_path() / ("kx-post-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    // 39 x 100 elements: 3900 elements and 11979 nodes, the most a block fits in both tables.
    const int nx = 39, ny = 100;
    kx::solver::testing::SolverInputBuilder b;
    b.steps.push_back(kx::solver::testing::SolverInputBuilder::block(nx, ny, 39.0f, 100.0f));
    const std::string base = "~PBENCH";
    if (!b.write((dir / (base + ".DAT")).string(), (dir / (base + ".MSH")).string())) {
        std::fprintf(stderr, "cannot write the input in %s\n", dir.c_str());
        return 1;
    }
    std::ostringstream sink;
    kx::solver::Console console(sink);
    if (kx::solver::MAIN({"Solver", std::string(kx::solver::protocol::StartToken), base, "0",
                          dir.string() + "/"},
                         console) != kx::solver::RunOutcome::Solved) {
        std::fprintf(stderr, "the model did not solve:\n%s\n", sink.str().c_str());
        return 1;
    }
    std::shared_ptr<kx::Storage> root;
    if (kx::Failed(kx::StgCreateDocfileInMemory(root)))
        return 1;
    kx::modelfile::writeStreamCreate(*root, "CSelFileDlg.Header", {'T', 'K', 'P', '4', 0}, "");
    kx::modelfile::writeStreamCreate(*root, "FileVersion", {7, 0}, "");
    kx::modelfile::writeStreamCreate(*root, "Quiva.DAT", fileBytes(dir / (base + ".DAT")), "");
    kx::modelfile::writeStreamCreate(*root, "Quiva.MSH", fileBytes(dir / (base + ".MSH")), "");
    kx::modelfile::writeStreamCreate(*root, "Quiva.RST", fileBytes(dir / (base + ".RST")), "");
    const std::string model = (dir / "capacity.pmxl").string();
    kx::modelfile::CommitToFile(*root, model);

    std::vector<double> loads, contours, totals;
    int status = 0;
    std::size_t polygons = 0, lines = 0;
    PostModel m;
    for (int run = 0; run < 7; ++run) {
        const auto t0 = Clock::now();
        const LoadOutcome r = LoadResultFile(m, model);
        const auto t1 = Clock::now();
        if (!r.loaded) {
            std::fprintf(stderr, "the model did not load (message %d)\n", r.messageId);
            status = 1;
            break;
        }
        const int c = 3;
        const double lo = m.range.min[c], hi = m.range.max[c];
        const std::vector<BandPolygon> bands = ColourBands(m, c, {lo, hi, (hi - lo) / 19, 20});
        const std::vector<IsoSegment> iso = ContourLines(m, c, {lo, hi, (hi - lo) / 14, 15});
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
        std::printf("load %.1f ms, contour data %.1f ms, load + first contour %.1f ms (median of %zu; goal < 200 ms)\n",
                    median(loads), median(contours), median(totals), totals.size());
        if (median(totals) >= 200.0)
            status = 2;
    }
    fs::remove_all(dir);
    return status;
}
