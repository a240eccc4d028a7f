/*
 * Writes model files in older layouts for tests. Compound files go through the regular writer, one
 * step at a time, and are then altered where a layout differs in its storage entries; the plain
 * set is written directly as two small files.
 */
#include "pre/core/model_file/testing/old_file_fixtures.h"

#include "pre/core/model_file/example_models.h"
#include "pre/core/model_file/model_file.h"
#include "pre/core/model_file/model_file_layout.h"
#include "pre/core/model_file/storage_access.h"
#include "pre/core/model_file/testing/model_file_testing.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace kx::modelfile::testing {
namespace L = layout;

void WriteCompoundFixture(const std::string &path, int version, int steps)
{
    auto store = std::make_unique<pre::ModelData>();
    for (int k = 1; k <= steps; ++k) {
        store->StoreReset();
        BuildSquareModel(*store, true, double(k), true);
        store->StepCount = k;
        store->CurrentStep = k;
        store->Doc.path = path;
        // Only the first step creates the file; the later ones are written into it, so the store
        // must say that it has a file.
        store->Doc.hasFile = k > 1 ? 1 : 0;
        store->Doc.modified = 1;
        WriteOptions o;
        o.view = ExampleView();
        o.create = k == 1;
        o.writeVersion = version;
        const WriteResult r = WriteModelFile(*store, path, o);
        if (!r.ok)
            throw std::runtime_error("fixture not written: " + r.message);
    }
    if (version <= int(L::kVersionWithoutStream)) {
        auto root = LoadForUpdate(path, false);
        // The writer's output has to lose this stream, since the oldest layout is marked by its
        // absence.
        destroyElement(*root, L::kFileVersion, path);
        CommitToFile(*root, path);
    }
}

void WriteVersionStorageFixture(const std::string &path)
{
    // Version 4 leaves the name free, so a storage can be created under it.
    WriteCompoundFixture(path, 4);
    auto root = LoadForUpdate(path, false);
    openOrCreateStorage(*root, L::kFileVersion, path);
    CommitToFile(*root, path);
}

void WritePlainSetFixture(const std::string &dataPath, const std::string &signature)
{
    std::ofstream(dataPath, std::ios::binary) << signature << "\r\nold model\r\n";
    std::filesystem::path msh(dataPath);
    msh.replace_extension(".MSH");
    std::ofstream(msh, std::ios::binary) << std::string(64, '\0');
}

} // namespace kx::modelfile::testing
