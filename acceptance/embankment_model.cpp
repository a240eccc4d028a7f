// embankment_model [--meshed|--plastic] MODEL: writes an embankment 30 wide at its base on the
// ground and 6 high, its crest from (10, 6) to (20, 6), not meshed, with three loads on the crest:
// a distributed load whose inner value points carry 40 at x = 16 and 30 at x = 18 (0 at the
// crest's ends) and a point load of -50 (downwards) at the crest's right end, key point (20, 6).
// --meshed makes it ready to analyse: the ground's base fixed and its sides on rollers, a load in
// global mode on the left slope (value 2 of 20, vertical, at inclination 0), meshed. --plastic is
// that as an elasto-plastic analysis (Huber-Von Mises) whose embankment yields under the crest.

#include "acceptance/fixture_file.h"
#include "model/loads/load_ops.h"
#include "pre/mesh/testing/annulus_model.h"
#include "pre/mesh/testing/model_builder.h"

#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    const std::string option = argc == 3 ? argv[1] : "";
    if (argc < 2 || argc > 3 || (argc == 3 && option != "--meshed" && option != "--plastic")) {
        std::cerr << "usage: embankment_model [--meshed|--plastic] MODEL\n";
        return 2;
    }
    const char *path = argv[argc - 1];
    const bool meshed = !option.empty(), plastic = option == "--plastic";
    kx::model::ModelData st;
    st.StoreReset();
    kx::mesh::testing::ModelBuilder b(st);
    b.quad({{{0, -5}, {30, -5}, {30, 0}, {0, 0}}}, {6, 2, 6, 2}, 1);
    b.quad({{{0, 0}, {30, 0}, {20, 6}, {10, 6}}}, {6, 2, 2, 2}, 2);
    for (const char *name : {"地盤", "盛土"}) {
        const int m = st.materialCount++;
        for (int v = 0; v < kx::model::kMaterialValues; ++v)
            st.Material(m, v) = 0.0f;
        st.Material(m, 0) = 1.0e5f;
        st.Material(m, 1) = 0.3f;
        st.Material(m, 2) = 1.0f;
        st.MaterialNames.push_back({name, m});
    }

    const int crest = b.find(b.kp(10, 6), b.kp(20, 6));
    kx::model::segment &s = st.SegmentTable[crest - 1];
    s.flags |= kx::model::segflag::LinearLoad;
    kx::model::C2DQLoad dist = kx::model::loads::makeSegmentLoad(st, crest - 1);
    // Positions run from the segment's start key point.
    const bool fromLeft = st.KeyPointTable[s.startKeyPoint - 1].x < 15.0f;
    const double at16 = fromLeft ? 0.6 : 0.4, at18 = fromLeft ? 0.8 : 0.2;
    dist.values = {{0.0, 0.0, 0.0, 0.0},
                   {std::min(at16, at18), 0.0, at16 < at18 ? 40.0 : 30.0, 0.0},
                   {std::max(at16, at18), 0.0, at16 < at18 ? 30.0 : 40.0, 0.0},
                   {1.0, 0.0, 0.0, 0.0}};
    kx::model::loads::interpolation(dist) = 0;
    st.LoadList.loads.push_back(dist);

    const int corner = b.kp(20, 6);
    st.KeyPointTable[corner - 1].flags |= kx::model::kpflag::PointLoad;
    kx::model::C2DQLoad point = kx::model::loads::makeKeyPointLoad(corner - 1);
    kx::model::loads::coordinateMode(point) = 1;
    point.values[0].value2 = -50.0;
    st.LoadList.loads.push_back(point);
    st.ProblemType = 1; // plane strain
    st.Doc.modified = 1;
    if (!meshed)
        return writeFixture(st, path);

    auto restrain = [&](int a, int c, std::uint16_t code) {
        const int seg = b.find(a, c);
        st.SegmentTable[seg - 1].flags |= code;
        st.SurfaceRestraintTable[std::size_t(st.surfaceRestraintCount++)] = {std::int16_t(seg), 0,
                                                                             0, 0, 0};
    };
    restrain(b.kp(0, -5), b.kp(30, -5), 0x3);
    restrain(b.kp(0, -5), b.kp(0, 0), 0x1);
    restrain(b.kp(30, -5), b.kp(30, 0), 0x1);
    const int slope = b.find(b.kp(0, 0), b.kp(10, 6));
    st.SegmentTable[slope - 1].flags |= kx::model::segflag::LinearLoad;
    kx::model::C2DQLoad global = kx::model::loads::makeSegmentLoad(st, slope - 1);
    kx::model::loads::coordinateMode(global) = 1;
    for (kx::model::C2DQLoadValue &v : global.values)
        v.value2 = 20.0;
    st.LoadList.loads.push_back(global);
    // Strengths far above the stresses keep it elastic.
    for (int m = 0; m < 2; ++m) {
        st.Material(m, 4) = 1.0e5f;
        st.Material(m, 5) = 30.0f;
    }
    if (plastic) {
        st.MaterialModel = 2; // Huber-Von Mises
        // The fill yields under the crest's load; the ground stays elastic.
        st.Material(1, 4) = 40.0f;
        dist.values[1].value2 *= 2;
        dist.values[2].value2 *= 2;
        st.LoadList.loads.front() = dist;
    }
    if (kx::mesh::testing::meshLikeTheProgram(st).outcome != kx::mesh::RunOutcome::Generated) {
        std::cerr << "the embankment could not be meshed\n";
        return 1;
    }
    return writeFixture(st, path);
}
