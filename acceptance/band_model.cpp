// band_model MODEL: writes a plane-strain block 10 wide and 5 high, meshed and not yet analysed,
// made of three regions: a lower layer (y 0 to 2), a strip one element thick along its length
// (y 2 to 3) and an upper layer (y 3 to 5). The left side and the base rest on rollers and the
// right side carries a pressure of 100 towards the block: a uniform horizontal compression of
// 100, so that the strip carries an axial force of -100 (per unit width) and no moment. A wire
// along the base, with an axial stiffness of 1e-6 against the block's 5e5, lets Post offer its
// axis-line window (where the band is picked) and changes none of the shown digits.

#include "acceptance/fixture_file.h"
#include "model/loads/load_ops.h"
#include "pre/mesh/testing/annulus_model.h"
#include "pre/mesh/testing/model_builder.h"

#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: band_model MODEL\n";
        return 2;
    }
    kx::model::ModelData st;
    st.StoreReset();
    kx::mesh::testing::ModelBuilder b(st);
    b.quad({{{0, 0}, {10, 0}, {10, 2}, {0, 2}}}, {5, 2, 5, 2});
    b.quad({{{0, 2}, {10, 2}, {10, 3}, {0, 3}}}, {5, 1, 5, 1});
    b.quad({{{0, 3}, {10, 3}, {10, 5}, {0, 5}}}, {5, 2, 5, 2});

    const int m = st.materialCount++;
    for (int v = 0; v < kx::model::kMaterialValues; ++v)
        st.Material(m, v) = 0.0f;
    st.Material(m, 0) = 1.0e5f; // modulus
    st.Material(m, 1) = 0.3f;   // Poisson's ratio
    st.Material(m, 2) = 1.0f;   // thickness; no weight, the pressure is the only load
    st.Material(m, 4) = 1.0e5f; // a cohesion far above the stresses keeps the block elastic
    st.Material(m, 5) = 30.0f;
    st.MaterialNames.push_back({"弾性体", 0});

    // Rollers: the base slides along x, the left side along y.
    auto restrain = [&](int a, int c, std::uint16_t flag) {
        const int s = b.find(a, c);
        st.SegmentTable[s - 1].flags |= flag;
        st.SurfaceRestraintTable[std::size_t(st.surfaceRestraintCount++)] = {std::int16_t(s), 0, 0,
                                                                             0, 0};
    };
    restrain(b.kp(0, 0), b.kp(10, 0), 0x2);
    const int base = b.find(b.kp(0, 0), b.kp(10, 0));
    st.SegmentTable[base - 1].flags |= kx::model::segflag::Wire;
    st.SegmentTable[base - 1].memberSet = 1;
    st.wireSetCount = 1;
    st.WireSetTable[0] = {1.0e-3f, 1.0e-3f}; // modulus and area
    restrain(b.kp(0, 0), b.kp(0, 2), 0x1);
    restrain(b.kp(0, 2), b.kp(0, 3), 0x1);
    restrain(b.kp(0, 3), b.kp(0, 5), 0x1);
    // The pressure on the right side, as the load editor makes it.
    for (auto [y0, y1] : {std::pair{0.0f, 2.0f}, {2.0f, 3.0f}, {3.0f, 5.0f}}) {
        const int s = b.find(b.kp(10, y0), b.kp(10, y1));
        st.SegmentTable[s - 1].flags |= kx::model::segflag::LinearLoad;
        kx::model::C2DQLoad load = kx::model::loads::makeSegmentLoad(st, s - 1);
        load.values[0].value2 = 100.0;
        load.values[1].value2 = 100.0;
        st.LoadList.loads.push_back(load);
    }
    st.ProblemType = 1; // plane strain
    st.Doc.modified = 1;

    const kx::mesh::RunResult r = kx::mesh::testing::meshLikeTheProgram(st);
    if (r.outcome != kx::mesh::RunOutcome::Generated) {
        std::cerr << "the block could not be meshed\n";
        return 1;
    }
    return writeFixture(st, argv[1]);
}
