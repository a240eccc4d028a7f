#include "pre/mesh/example_geometry.h"

#include "model/file/example_models.h"
#include "pre/mesh/generat3.h"

namespace kx::mesh {

void buildExcavationGeometry(model::ModelData &model)
{
    model::file::buildExcavationStep(model, 1, 100.0f);
    // The example lists each region's boundary as one loop; the mesher takes four sides.
    for (int r = 0; r < model.regionCount; ++r) {
        model::fukur &reg = model.RegionTable[r];
        const auto loop = reg.loops[0];
        const int n = reg.loopLength[0];
        for (int s = 0; s < 4; ++s) {
            reg.loops[s].fill(0);
            reg.loopLength[s] = s < n ? 1 : 0;
            if (s < n)
                reg.loops[s][0] = loop[s];
        }
        reg.firstElement = reg.lastElement = 0;
    }
    for (int s = 0; s < model.segmentCount; ++s)
        model.SegmentTable[s].nodeChain.fill(0);
    for (int k = 0; k < model.keyPointCount; ++k)
        model.KeyPointTable[k].nodeNumber = 0;
    ClearMesh(model);
    model.meshGenerated = 0;
}

} // namespace kx::mesh
