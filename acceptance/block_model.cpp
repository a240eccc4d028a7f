// block_model N MODEL: writes a model file holding only the solver input of a plane-strain block
// of N x N eight-node elements (no drawing), large enough that its analysis lasts a while: the
// acceptance scripts stop such a run.

#include "model/file/model_file_layout.h"
#include "model/file/storage_access.h"
#include "platform/compound_file/compound_file.h"
#include "solver/testing/solver_input_builder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

namespace fs = std::filesystem;
namespace layout = kx::model::file::layout;

int main(int argc, char **argv)
{
    if (argc != 3 || std::atoi(argv[1]) < 1) {
        std::cerr << "usage: block_model N MODEL\n";
        return 2;
    }
    const int n = std::atoi(argv[1]);
    const fs::path model(argv[2]);
    const fs::path dat = model.string() + ".DAT", msh = model.string() + ".MSH";
    kx::solver::testing::SolverInputBuilder b;
    b.steps.push_back(kx::solver::testing::SolverInputBuilder::block(n, n, 10.0f, 10.0f));
    if (!b.write(dat.string(), msh.string())) {
        std::cerr << "cannot write the solver input beside " << model << '\n';
        return 1;
    }
    const auto bytes = [](const fs::path &p) {
        std::ifstream in(p, std::ios::binary);
        return kx::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::shared_ptr<kx::Storage> root;
    if (kx::Failed(kx::StgCreateDocfile(
            model.string(), kx::STGM_READWRITE | kx::STGM_SHARE_EXCLUSIVE | kx::STGM_CREATE,
            root))) {
        std::cerr << "cannot create " << model << '\n';
        return 1;
    }
    kx::model::file::writeStreamCreate(*root, layout::kSolverData, bytes(dat), "dat");
    kx::model::file::writeStreamCreate(*root, layout::kMesh, bytes(msh), "msh");
    kx::model::file::writeStreamCreate(*root, layout::kFileVersion, {7, 0}, "ver");
    const bool ok = !kx::Failed(root->Commit());
    fs::remove(dat);
    fs::remove(msh);
    return ok ? 0 : 1;
}
