/*
 * Writes model files in old layouts to disk so that tests can open them. Both kinds of fixture
 * rebuild the square model from an emptied store for each step and scale it by the step number.
 * Compound files go through the normal writer and are then altered by a separate load, edit and
 * commit of the element tree. Plain sets are written as text, while the binary writer fills a mesh
 * buffer that is patched with the text offsets at the end. A failed write leaves as
 * std::runtime_error.
 */
#include "model/file/testing/old_file_fixtures.h"

#include "library/files/file.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/file/model_file_layout.h"
#include "model/file/storage_access.h"
#include "model/file/testing/model_file_testing.h"
#include "model/loads/load_ops.h"
#include "platform/formats/solver_input_layout.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace kx::model::file::testing {
namespace L = layout;

void writeCompoundFixture(const std::string &path, int version, int steps)
{
    auto store = std::make_unique<model::ModelData>();
    for (int k = 1; k <= steps; ++k) {
        store->StoreReset();
        buildSquareModel(*store, true, double(k), true);
        store->StepCount = k;
        store->CurrentStep = k;
        store->Doc.path = path;
        // Step 1 has no file behind it and is written with create set; from step 2 on the document
        // counts as having a file and the write goes into the one already there.
        store->Doc.hasFile = k > 1 ? 1 : 0;
        store->Doc.modified = 1;
        WriteOptions o;
        o.view = exampleView();
        o.create = k == 1;
        o.writeVersion = version;
        const WriteResult r = writeModelFile(*store, path, o);
        if (!r.ok)
            throw std::runtime_error("fixture not written: " + r.message);
    }
    // The version stream is removed after the last step, in its own load and commit, so the step
    // writes above are the same for every version.
    if (version <= int(L::kVersionWithoutStream)) {
        auto root = loadForUpdate(path, false);
        destroyElement(*root, L::kFileVersion, path);
        commitToFile(*root, path);
    }
}

void writeVersionStorageFixture(const std::string &path)
{
    // Version 4 leaves the name free of a stream, so a storage can be created under it.
    writeCompoundFixture(path, 4);
    auto root = loadForUpdate(path, false);
    openOrCreateStorage(*root, L::kFileVersion, path);
    commitToFile(*root, path);
}

void writePlainSetFixture(const std::string &dataPath, const std::string &signature, int steps,
                          const std::string &results, const std::string &comment)
{
    auto store = std::make_unique<model::ModelData>();
    // Both buffers live outside the loop because every step is passed the same pair. msh is saved
    // once at the end; dat stays in memory, since the data file is the text.
    Bytes dat, msh;
    std::vector<std::uint32_t> offsets;
    {
        Cfile text(dataPath, fmode::Write);
        if (!text.isOpen())
            throw std::runtime_error("fixture not written: " + dataPath);
        text << signature << kx::endl << comment << kx::endl;
        for (int k = 1; k <= steps; ++k) {
            store->StoreReset();
            buildSquareModel(*store, true, double(k), true);
            store->StepCount = k;
            store->CurrentStep = k;
            // The binary writer lays out the mesh file; the text form of the same writer gives
            // the data file.
            const model::loads::SolverLoads split = model::loads::splitLoads(*store);
            const model::SolverInputResult r = model::WriteSolverInput(
                *store, split, dat, msh, exampleView(), L::kVersionWithoutStream);
            if (!r.ok)
                throw std::runtime_error("fixture not written: " + r.message);
            model::keepWrittenStep(*store, r.step);
            // The old sets kept loads in the load tables of the model part (no load list).
            std::copy(split.points.begin(), split.points.end(), store->PointLoadTable.begin());
            std::copy(split.segments.begin(), split.segments.end(),
                      store->SegmentLoadTable.begin());
            store->pointLoadCount = std::int16_t(split.points.size());
            store->segmentLoadCount = std::int16_t(split.segments.size());
            // With the list empty, the second split below can draw on nothing but the tables
            // filled above.
            store->LoadList.loads.clear();
            // Taken before the step's text is written, so it is where the step starts, after the
            // signature and comment lines.
            offsets.push_back(text.Tell());
            model::StepShape shape = model::shapeOfStep(*store);
            std::string why;
            if (!model::WriteStepInput(text, *store, model::loads::splitLoads(*store), shape,
                                       exampleView(), L::kVersionWithoutStream, why))
                throw std::runtime_error("fixture not written: " + why);
        }
    }
    // Patched after the loop, when every offset is known. Steps count from 1 and the vector from
    // 0, so step 2 takes offsets[1].
    for (int k = 1; k <= steps; ++k)
        writeLeFloat(std::as_writable_bytes(std::span(msh)),
                     msh::wordByte(msh::stepValueRecord(k), msh::kValOffset),
                     float(offsets[k - 1]));
    std::filesystem::path mshPath(dataPath);
    mshPath.replace_extension(".MSH");
    std::ofstream(mshPath, std::ios::binary)
        .write(reinterpret_cast<const char *>(msh.data()), std::streamsize(msh.size()));
    if (!results.empty())
        std::ofstream(std::filesystem::path(dataPath).replace_extension(".RST"), std::ios::binary)
            << results;
}

} // namespace kx::model::file::testing
