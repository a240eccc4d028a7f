#pragma once
// The model of the post-processor's benchmarks: a block at the tables' capacity, solved by the
// solver and stored as an analysed model file.

#include "model/file/model_file.h"
#include "model/file/storage_access.h"
#include "platform/compound_file/compound_file.h"
#include "solver/io/console.h"
#include "solver/protocol/solver_protocol.h"
#include "solver/run/run_control.h"
#include "solver/testing/solver_input_builder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace kx::post::bench {

inline kx::Bytes fileBytes(const std::filesystem::path &p)
{
    std::ifstream in(p, std::ios::binary);
    return kx::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes "capacity.pmxl" into `dir`; empty when the model could not be made.
inline std::string writeCapacityModel(const std::filesystem::path &dir)
{
    // 39 x 100 elements: 3900 elements and 11979 nodes, the most a block fits in both tables.
    const int nx = 39, ny = 100;
    solver::testing::SolverInputBuilder b;
    b.steps.push_back(solver::testing::SolverInputBuilder::block(nx, ny, 39.0f, 100.0f));
    const std::string base = "~PBENCH";
    if (!b.write((dir / (base + ".DAT")).string(), (dir / (base + ".MSH")).string())) {
        std::fprintf(stderr, "cannot write the input in %s\n", dir.c_str());
        return {};
    }
    std::ostringstream sink;
    solver::Console console(sink);
    if (solver::MAIN(
            {"Solver", std::string(solver::protocol::StartToken), base, "0", dir.string() + "/"},
            console) != solver::RunOutcome::Solved) {
        std::fprintf(stderr, "the model did not solve:\n%s\n", sink.str().c_str());
        return {};
    }
    std::shared_ptr<Storage> root;
    if (Failed(StgCreateDocfileInMemory(root)))
        return {};
    model::file::writeStreamCreate(*root, "CSelFileDlg.Header", {'T', 'K', 'P', '4', 0}, "");
    model::file::writeStreamCreate(*root, "FileVersion", {7, 0}, "");
    model::file::writeStreamCreate(*root, "Quiva.DAT", fileBytes(dir / (base + ".DAT")), "");
    model::file::writeStreamCreate(*root, "Quiva.MSH", fileBytes(dir / (base + ".MSH")), "");
    model::file::writeStreamCreate(*root, "Quiva.RST", fileBytes(dir / (base + ".RST")), "");
    const std::string model = (dir / "capacity.pmxl").string();
    model::file::commitToFile(*root, model);

    return model;
}

} // namespace kx::post::bench
