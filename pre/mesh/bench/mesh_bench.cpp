// Times mesh generation and node renumbering of a model at the node limit and prints the
// skyline profile before and after renumbering.

#include "model/model_data.h"
#include "pre/mesh/generat3.h"
#include "pre/mesh/renumber_nodes.h"
#include "pre/mesh/segment_orientation.h"

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from `t0` to now. The steady clock does not jump when the system time is changed,
// so the difference cannot turn negative.
double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A block of cols x rows square regions with d divisions per side, shared sides reused.
void buildModel(kx::model::ModelData &store, int cols, int rows, int d)
{
    // Key point numbers start at 1 and run along a row before the next row begins: with 8 columns,
    // kp(0, 1) is 10. The table is indexed from 0, hence the `a - 1` and `b - 1` below.
    auto kp = [&](int i, int j) { return j * (cols + 1) + i + 1; };
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) {
            auto &k = store.KeyPointTable[store.keyPointCount++];
            k.Init();
            k.x = 10.0f * i;
            k.y = 7.0f * j + 0.3f * i; // a slight shear
        }
    auto seg = [&](int a, int b) {
        // The count is raised as the row is taken, so the value returned at the end is the new
        // segment's number counted from 1. The region loops need that form, since a segment 0
        // could not carry a sign.
        auto &g = store.SegmentTable[store.segmentCount++];
        g.Init();
        g.startKeyPoint = static_cast<int16_t>(a);
        g.endKeyPoint = static_cast<int16_t>(b);
        g.divisionCount = static_cast<int16_t>(d);
        const auto &p = store.KeyPointTable[a - 1], &q = store.KeyPointTable[b - 1];
        g.refX = (p.x + q.x) / 2;
        g.refY = (p.y + q.y) / 2;
        return store.segmentCount;
    };
    std::vector<int> horizontal((cols) * (rows + 1)), vertical((cols + 1) * rows);
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i < cols; ++i)
            horizontal[j * cols + i] = seg(kp(i, j), kp(i + 1, j));
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i <= cols; ++i)
            vertical[j * (cols + 1) + i] = seg(kp(i, j), kp(i, j + 1));
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            auto &r = store.RegionTable[store.regionCount++];
            r = kx::model::fukur{};
            r.loopLength = {1, 1, 1, 1};
            r.loops[0][0] = static_cast<int16_t>(horizontal[j * cols + i]);
            r.loops[1][0] = static_cast<int16_t>(vertical[j * (cols + 1) + i + 1]);
            // Horizontal segments run to the right and vertical ones upward, while the loop goes
            // bottom, right, top, left; the top and left sides are thus walked against their
            // direction and take a minus sign. In the 8 x 8 block the 72 horizontal segments are
            // numbered first, so the first region gets 1, 74, -9 and -73.
            r.loops[2][0] = static_cast<int16_t>(-horizontal[(j + 1) * cols + i]);
            r.loops[3][0] = static_cast<int16_t>(-vertical[j * (cols + 1) + i]);
        }
}

} // namespace

int main()
{
    struct Model
    {
        const char *name;
        int cols, rows, d;
    } models[] = {{"block of 8 x 8 regions", 8, 8, 5}, {"strip of 24 x 4 regions", 24, 4, 4}};
    for (const Model &m : models)
        for (int level : {1, 2}) {
            // Each level gets a model built and meshed anew, because renumbering works on the
            // store itself and the second level would otherwise start from the first one's result.
            kx::model::ModelData store;
            buildModel(store, m.cols, m.rows, m.d);
            std::vector<kx::mesh::CSegDirInf> dirs;
            kx::mesh::ContactChainTable chains;
            auto t0 = Clock::now();
            kx::mesh::NormalizeSegmentDirections(store, dirs);
            kx::mesh::RunResult r = kx::mesh::runMeshGeneration(store, chains);
            double genMs = msSince(t0);
            if (r.outcome != kx::mesh::RunOutcome::Generated) {
                std::printf("%s: generation failed (code %d)\n", m.name, r.code);
                return 1;
            }
            // The profile is computed outside both timed stretches, so its cost enters neither
            // figure.
            long long before = kx::mesh::skylineProfile(store);
            auto t1 = Clock::now();
            kx::mesh::RenumberNodes(store, level);
            double renMs = msSince(t1);
            long long after = kx::mesh::skylineProfile(store);
            std::printf("%s, level %d: %d nodes, %d elements (node limit %d)\n", m.name, level,
                        store.nodeCount, store.elementCount, kx::mesh::GetNodeLimit());
            std::printf("  mesh generation   %8.2f ms\n", genMs);
            std::printf("  node renumbering  %8.2f ms\n", renMs);
            std::printf("  skyline profile   %lld before, %lld after renumbering\n", before, after);
        }
    return 0;
}
