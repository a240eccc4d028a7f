// contact_model MODEL: writes a 10 x 10 block of two layers whose common side at y = 5 is a
// contact surface, meshed by the mesh generator (the contact split included) and not yet
// analysed. The sides rest on rollers, the base is held and the top carries a uniform pressure of
// 10: the contact carries a normal stress of -10 and no shear. A wire along the held base (so
// that Post offers its axis-line window, whose contact-surface curves are looked at) carries
// nothing: none of its nodes moves.

#include "acceptance/fixture_file.h"
#include "model/file/example_models.h"
#include "model/loads/load_ops.h"
#include "pre/mesh/mesh_session.h"

#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: contact_model MODEL\n";
        return 2;
    }
    kx::model::ModelData st;
    kx::model::file::buildExcavationStep(st, 1, 100.0f);
    st.Material(0, 3) = 0.0f; // no weight: the pressure alone loads the contact
    // Segments: 1 base, 2 and 4 the lower sides, 3 the common side, 5 and 7 the upper sides,
    // 6 the top.
    for (int s : {0, 2, 5})
        st.SegmentTable[s].divisionCount = 4;
    for (int s : {1, 3, 4, 6})
        st.SegmentTable[s].divisionCount = 2;
    st.SegmentTable[2].flags |= kx::model::segflag::Contact;
    st.SegmentTable[2].memberSet = 1;
    st.contactSetCount = 1;
    st.ContactSetTable[0] = {0.0f, 30.0f, 20.0f, 10.0f, 0.1f};
    // The base held both ways (it stays put under the pressure anyway) and given the wire.
    st.SegmentTable[0].flags |= kx::model::segflag::Restraint | kx::model::segflag::Wire;
    st.SegmentTable[0].memberSet = 1;
    st.wireSetCount = 1;
    st.WireSetTable[0] = {2.0e5f, 0.05f};
    st.SegmentTable[5].flags |= kx::model::segflag::LinearLoad;
    kx::model::C2DQLoad pressure = kx::model::loads::makeSegmentLoad(st, 5);
    pressure.values[0].value2 = 10.0;
    pressure.values[1].value2 = 10.0;
    st.LoadList.loads.push_back(pressure);

    kx::mesh::ContactChainTable chains;
    const kx::mesh::GenerationRun run = kx::mesh::generateMesh(st, chains);
    if (run.end != kx::mesh::WaitEnd::Done || chains.count != 1) {
        std::cerr << "the mesh was not generated: end " << int(run.end) << ", outcome "
                  << int(run.result.outcome) << ", code " << run.result.code << ", chains "
                  << chains.count << '\n';
        return 1;
    }
    st.meshGenerated = 1;
    return writeFixture(st, argv[1]);
}
