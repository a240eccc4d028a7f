// beam_mesh_model MODEL: the square example block with beams along its right side and its top and
// a wire along its left side, meshed as mesh generation leaves such a model: the four
// quadrilaterals, then the beams' two-node elements (one per half division) and the wire's
// three-node elements (one per division), not yet analysed.

#include "acceptance/fixture_file.h"
#include "model/file/example_models.h"

#include <initializer_list>
#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: beam_mesh_model MODEL\n";
        return 2;
    }
    kx::model::ModelData st;
    kx::model::file::buildSquareWithMembers(st);
    // Unused node columns hold 1, as the generator leaves them.
    auto row = [&](std::initializer_list<int> nodes, int set, int type) {
        const int e = st.elementCount++;
        for (int k = 0; k < 8; ++k)
            st.elementAt(e, k) = 1;
        int k = 0;
        for (int n : nodes)
            st.elementAt(e, k++) = std::int16_t(n);
        st.elementAt(e, 8) = std::int16_t(set);
        st.elementAt(e, 9) = std::int16_t(type);
    };
    for (int s : {1, 2}) {
        const auto &chain = st.SegmentTable[s].nodeChain;
        for (int k = 0; k < 4; ++k)
            row({chain[k], chain[k + 1]}, 1, 6);
    }
    const auto &wire = st.SegmentTable[3].nodeChain;
    for (int k = 0; k < 2; ++k)
        row({wire[2 * k], wire[2 * k + 1], wire[2 * k + 2]}, 1, 4);
    return writeFixture(st, argv[1]);
}
