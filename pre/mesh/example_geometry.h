#pragma once
// A model to mesh: the geometry of the excavation example's first step (two layers of 10 × 5, the
// lower one restrained at its base and sides), each region's four segments as its four sides, one
// construction step, no mesh yet. The windows' tests and the acceptance scripts start from it.

#include "model/model_data.h"

namespace kx::mesh {

void buildExcavationGeometry(model::ModelData &model);

} // namespace kx::mesh
