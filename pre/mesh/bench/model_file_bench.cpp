// Times the open and the save of a model file at the store's limits: a block of 950 regions
// (1014 key points, 1963 segments, about 4900 nodes of eight-node elements) in 20 construction
// steps, beside a plain read of the same file and a plain write of its bytes with fsync and
// rename, measured in the same run. Goals: open within 10 x the plain read, save within 2 x the
// plain write, each under 100 ms.
//
//     model_file_bench [FOLDER]    (the model lies in FOLDER; default the temporary folder)

#include "model/file/model_file.h"
#include "model/model_store.h"
#include "pre/mesh/generat3.h"
#include "pre/mesh/segment_orientation.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using kx::model::ModelData;

// Elapsed milliseconds since `t0`, with the fraction kept, since a plain read can take less than
// one.
double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// cols x rows square regions; the first `fineCols` columns and `fineRows` rows have two
// divisions per side, the others one, so that opposite sides always agree.
void buildModel(ModelData &st, int cols, int rows, int fineCols, int fineRows)
{
    // The caller owns the store, so it is reset first: the tables below are filled from their
    // counts upward.
    st.StoreReset();
    auto kp = [&](int i, int j) { return j * (cols + 1) + i + 1; };
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) {
            auto &k = st.KeyPointTable[st.keyPointCount++];
            k.Init();
            k.x = 10.0f * i;
            k.y = 7.0f * j;
        }
    // Adds a segment from key point `a` to key point `b` with `d` divisions, its reference point
    // halfway between them, and returns its number counted from 1.
    auto seg = [&](int a, int b, int d) {
        auto &g = st.SegmentTable[st.segmentCount++];
        g.Init();
        g.startKeyPoint = static_cast<int16_t>(a);
        g.endKeyPoint = static_cast<int16_t>(b);
        g.divisionCount = static_cast<int16_t>(d);
        const auto &p = st.KeyPointTable[a - 1], &q = st.KeyPointTable[b - 1];
        g.refX = (p.x + q.x) / 2;
        g.refY = (p.y + q.y) / 2;
        return st.segmentCount;
    };
    std::vector<int> horizontal(cols * (rows + 1)), vertical((cols + 1) * rows);
    // The divisions of a horizontal segment depend on its column alone and those of a vertical one
    // on its row alone. With 38 x 25 regions, 10 fine columns and 8 fine rows that makes 10 * 2 +
    // 28 = 48 divisions across and 8 * 2 + 17 = 33 up.
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i < cols; ++i)
            horizontal[j * cols + i] = seg(kp(i, j), kp(i + 1, j), i < fineCols ? 2 : 1);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i <= cols; ++i)
            vertical[j * (cols + 1) + i] = seg(kp(i, j), kp(i, j + 1), j < fineRows ? 2 : 1);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            auto &r = st.RegionTable[st.regionCount++];
            r = kx::model::fukur{};
            r.materialNumber = 1;
            r.loopLength = {1, 1, 1, 1};
            r.loops[0][0] = static_cast<int16_t>(horizontal[j * cols + i]);
            r.loops[1][0] = static_cast<int16_t>(vertical[j * (cols + 1) + i + 1]);
            // A minus sign marks a side walked from its end to its start: the loop goes round
            // bottom, right, top, left, but the top segment runs to the right and the left one
            // upward.
            r.loops[2][0] = static_cast<int16_t>(-horizontal[(j + 1) * cols + i]);
            r.loops[3][0] = static_cast<int16_t>(-vertical[j * (cols + 1) + i]);
        }
    st.materialCount = 1;
    st.Material(0, 0) = 10000.0f;
    st.Material(0, 1) = 0.3f;
    st.Material(0, 2) = 1.0f;
    st.Material(0, 3) = 18.0f;
}

// Takes its own copy, so that sorting leaves the caller's order alone. The list must not be empty;
// of the seven runs it gives the fourth smallest, which one slow run cannot shift far.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The whole file into a buffer of its size, as any reader of a whole file does.
bool plainRead(const std::string &path, std::vector<char> &into)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st
    {
    };
    bool ok = ::fstat(fd, &st) == 0;
    std::unique_ptr<char[]> buffer;
    if (ok) {
        // The buffer is left uninitialised, because zeroing it would add work to the time measured
        // that the read does not need.
        buffer = std::make_unique_for_overwrite<char[]>(std::size_t(st.st_size));
        // One call has to deliver the whole file; a short read counts as a failure.
        ok = ::read(fd, buffer.get(), std::size_t(st.st_size)) == st.st_size;
    }
    ::close(fd);
    // `into` is changed on success alone; the copy made here is part of the time measured.
    if (ok)
        into.assign(buffer.get(), buffer.get() + st.st_size);
    return ok;
}

// `bytes` into a new file beside `path`, synced and renamed over `path`.
bool plainWrite(const std::string &path, const std::vector<char> &bytes)
{
    // The temporary file lies beside the target so that the rename stays within one file system,
    // where it replaces the old file in one step.
    const std::string tmp = path + ".plain.tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    // fsync stands first in the expression so that it runs even after a short write, while the
    // earlier failure is still kept in `ok`.
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    // The rename comes after the sync and depends on it, so `path` is not replaced by bytes that
    // failed to reach the disk.
    return ok && ::rename(tmp.c_str(), path.c_str()) == 0;
}

} // namespace

// Builds and meshes the model, writes it as 20 steps, then times the four operations over seven
// runs. The exit code is 0 when the goals are met, 2 when one is missed and 1 when a step of the
// work itself failed.
int main(int argc, char **argv)
{
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
    const std::string path = (folder / "kx_model_file_bench.pmxl").string();
    const std::string plainPath = (folder / "kx_model_file_bench_plain.pmxl").string();
    auto store = std::make_unique<ModelData>();
    buildModel(*store, 38, 25, 10, 8);
    std::vector<kx::mesh::CSegDirInf> dirs;
    kx::mesh::ContactChainTable chains;
    kx::mesh::NormalizeSegmentDirections(*store, dirs);
    const kx::mesh::RunResult mesh = kx::mesh::runMeshGeneration(*store, chains);
    if (mesh.outcome != kx::mesh::RunOutcome::Generated) {
        std::printf("mesh generation failed (code %d)\n", mesh.code);
        return 1;
    }
    std::printf("model: %d key points, %d segments, %d regions, %d nodes, %d elements, 20 steps\n",
                store->keyPointCount, store->segmentCount, store->regionCount, store->nodeCount,
                store->elementCount);
    kx::model::file::WriteOptions o;
    // The same mesh is written as each step in turn. The first pass creates the file and has none
    // yet (`hasFile` false, `create` true); the later ones write to the file that is already
    // there.
    for (int step = 1; step <= 20; ++step) {
        store->StepCount = step;
        store->CurrentStep = step;
        store->Doc.path = path;
        store->Doc.hasFile = step > 1;
        store->Doc.modified = 1;
        o.create = step == 1;
        const auto r = kx::model::file::writeModelFile(*store, path, o);
        if (!r.ok) {
            std::printf("step %d not written: %s\n", step, r.message.c_str());
            return 1;
        }
    }
    std::printf("file: %ju bytes\n", std::uintmax_t(std::filesystem::file_size(path)));

    std::vector<double> opens, saves, reads, writes;
    std::vector<char> bytes;
    // All four operations are timed in each run, so that the ratios compare figures taken under
    // much the same load of the machine and disk.
    for (int run = 0; run < 7; ++run) {
        auto t0 = Clock::now();
        // The read has to come first: it fills `bytes`, which the plain write then puts into a
        // file of its own, leaving the model file as it is.
        if (!plainRead(path, bytes)) {
            std::printf("plain read failed\n");
            return 1;
        }
        reads.push_back(msSince(t0));
        t0 = Clock::now();
        if (!plainWrite(plainPath, bytes)) {
            std::printf("plain write failed\n");
            return 1;
        }
        writes.push_back(msSince(t0));

        t0 = Clock::now();
        // The open fills the store that the save below writes back, so each run saves what it has
        // just opened.
        const auto opened = kx::model::file::openModelFile(*store, path);
        opens.push_back(msSince(t0));
        if (!opened.ok) {
            std::printf("open failed: %s\n", opened.message.c_str());
            return 1;
        }
        // The save is made as one of a changed model into an existing file, with the view that the
        // open returned.
        store->Doc.modified = 1;
        o.create = false;
        o.view = opened.view;
        t0 = Clock::now();
        const auto saved = kx::model::file::writeModelFile(*store, path, o);
        saves.push_back(msSince(t0));
        if (!saved.ok) {
            std::printf("save failed: %s\n", saved.message.c_str());
            return 1;
        }
    }
    // The goals are judged by medians rather than by single runs.
    const double open = median(opens), save = median(saves);
    const double read = median(reads), write = median(writes);
    std::printf("folder: %s\n", folder.string().c_str());
    std::printf("open (last of 20 steps)  %8.2f ms median of %zu (goal 100 ms)\n", open,
                opens.size());
    std::printf("save (step 20 of 20)     %8.2f ms median of %zu (goal 100 ms)\n", save,
                saves.size());
    std::printf("plain read of the file   %8.2f ms\n", read);
    std::printf("plain write, fsync, rename %6.2f ms\n", write);
    std::printf("open / plain read        %8.2f (goal 10)\n", open / read);
    std::printf("save / plain write       %8.2f (goal 2)\n", save / write);
    // Setting KX_BENCH_KEEP, to whatever value, leaves the model file in the folder for
    // inspection; the plain copy is removed either way.
    if (!std::getenv("KX_BENCH_KEEP"))
        std::filesystem::remove(path);
    std::filesystem::remove(plainPath);
    // Each goal must hold by itself: with a plain read of 2 ms, an open of 25 ms misses its goal
    // of 10 times the read although it is far below 100 ms.
    return open < 100.0 && save < 100.0 && open <= 10 * read && save <= 2 * write ? 0 : 2;
}
