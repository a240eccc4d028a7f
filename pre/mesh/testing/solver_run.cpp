/*
 * Takes a model from the store to a finished Solver run: it is saved as a compound file, its two
 * input streams are copied out as work files, and the Solver is started on them. The steps share
 * only the model path, the work folder and the base name kWorkBase, so the model must be saved
 * before solveModelFile() is called.
 */
#include "pre/mesh/testing/solver_run.h"

#include "model/file/example_models.h"
#include "model/file/storage_access.h"
#include "platform/compound_file/compound_file.h"
#include "platform/process/process.h"
#include "solver/protocol/solver_protocol.h"

#include <chrono>
#include <fstream>
#include <memory>

namespace kx::mesh::testing {

model::file::WriteResult writeNewModelFile(model::ModelData &st, const std::string &path,
                                           int version)
{
    // The caller's store is changed too: it takes the new path and is marked modified.
    st.Doc.path = path;
    st.Doc.modified = 1;
    model::file::WriteOptions o;
    o.view = model::file::exampleView();
    o.create = true;
    o.writeVersion = version;
    return model::file::writeModelFile(st, path, o);
}

bool copySolverInput(const std::string &model, const testing_support::TempDir &dir)
{
    std::shared_ptr<Storage> root;
    if (Failed(StgOpenStorage(model, STGM_READ | STGM_SHARE_DENY_WRITE, root)))
        return false;
    for (const char *ext : {"DAT", "MSH"}) {
        const auto bytes = model::file::readStream(*root, std::string("Quiva.") + ext, model);
        if (!bytes)
            return false;
        std::ofstream out(dir.file(std::string(kWorkBase) + "." + ext),
                          std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes->data()), std::streamsize(bytes->size()));
        if (!out)
            return false;
    }
    return true;
}

std::optional<int> runSolver(const testing_support::TempDir &dir, const std::string &handle)
{
    process::Process p;
    if (!p.start(KX_BIN_DIR "/Solver",
                 {std::string(solver::protocol::StartToken), kWorkBase, handle,
                  dir.path().string() + "/"},
                 dir.file("console.txt")))
        return std::nullopt;
    const std::optional<int> rc = p.wait(std::chrono::seconds(60));
    // No exit code means the minute ran out; the process is stopped so that it does not go on
    // using the work folder.
    if (!rc)
        p.terminate();
    return rc;
}

bool solveModelFile(const std::string &model, const testing_support::TempDir &dir)
{
    // An empty result never equals 0, so a Solver that did not start or did not finish counts as a
    // failure.
    return copySolverInput(model, dir) && runSolver(dir) == 0;
}

} // namespace kx::mesh::testing
