// grid_model MODEL: writes 8 x 8 square regions of 6 x 6 divisions each, not meshed: more nodes
// than a mesh generation may make, so that the generation is refused.
#include "acceptance/fixture_file.h"
#include "pre/mesh/testing/model_builder.h"

#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: grid_model MODEL\n";
        return 2;
    }
    kx::model::ModelData st;
    st.StoreReset();
    kx::mesh::testing::ModelBuilder(st).grid(8, 8, 5.0f, 5.0f, 6);
    st.ProblemType = 1; // plane strain
    return writeFixture(st, argv[1]);
}
