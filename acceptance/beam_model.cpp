// beam_model MODEL: writes the square example block with beams along its right side and its
// loaded top and a wire along its left side, meshed and not yet analysed, for the scripts that
// look at member forces.

#include "acceptance/fixture_file.h"
#include "model/file/example_models.h"

#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: beam_model MODEL\n";
        return 2;
    }
    kx::pre::ModelData st;
    kx::modelfile::buildSquareModel(st, true, 1.0, true);
    for (int s : {1, 2}) {
        st.SegmentTable[s].flags |= kx::pre::segflag::Beam;
        st.SegmentTable[s].memberSet = 1;
    }
    st.SegmentTable[3].flags |= kx::pre::segflag::Wire;
    st.SegmentTable[3].memberSet = 1;
    st.beamSetCount = 1;
    st.BeamSetTable[0] = {2.0e5f, 1.0e-3f, 1.0e-2f, 0.2f, 1.0e-2f};
    st.wireSetCount = 1;
    st.WireSetTable[0] = {2.0e5f, 0.05f};
    return writeFixture(st, argv[1]);
}
