/*
 * Delegates to the shared excavation example builder, requesting step 1 without a mesh.
 */
#include "pre/mesh/example_geometry.h"

#include "model/file/example_models.h"

namespace kx::mesh {

void buildExcavationGeometry(model::ModelData &model)
{
    model::file::buildExcavationStep(model, 1, 100.0f, false);
}

} // namespace kx::mesh
