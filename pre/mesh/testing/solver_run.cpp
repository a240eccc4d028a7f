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

modelfile::WriteResult writeNewModelFile(pre::ModelData &st, const std::string &path, int version)
{
    st.Doc.path = path;
    st.Doc.modified = 1;
    modelfile::WriteOptions o;
    o.view = modelfile::exampleView();
    o.create = true;
    o.writeVersion = version;
    return modelfile::writeModelFile(st, path, o);
}

bool copySolverInput(const std::string &model, const testing_support::TempDir &dir)
{
    std::shared_ptr<Storage> root;
    if (Failed(StgOpenStorage(model, STGM_READ | STGM_SHARE_DENY_WRITE, root)))
        return false;
    for (const char *ext : {"DAT", "MSH"}) {
        const auto bytes = modelfile::readStream(*root, std::string("Quiva.") + ext, model);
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
    if (!rc)
        p.terminate();
    return rc;
}

bool solveModelFile(const std::string &model, const testing_support::TempDir &dir)
{
    return copySolverInput(model, dir) && runSolver(dir) == 0;
}

} // namespace kx::mesh::testing
