// beam_mesh_model MODEL: the square example block with beams along its right side and its top and
// a wire along its left side, meshed by the mesh generator and not yet analysed: the element table
// holds the block's elements only, as the generator leaves members that a region uses (the
// solver input adds their line elements).

#include "acceptance/fixture_file.h"
#include "model/file/example_models.h"
#include "pre/mesh/mesh_session.h"

#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: beam_mesh_model MODEL\n";
        return 2;
    }
    kx::model::ModelData st;
    kx::model::file::buildSquareWithMembers(st, false);
    kx::mesh::ContactChainTable chains;
    const kx::mesh::GenerationRun run = kx::mesh::generateMesh(st, chains);
    if (run.end != kx::mesh::WaitEnd::Done) {
        std::cerr << "the mesh was not generated: end " << int(run.end) << ", outcome "
                  << int(run.result.outcome) << ", code " << run.result.code << '\n';
        return 1;
    }
    st.meshGenerated = 1;
    return writeFixture(st, argv[1]);
}
