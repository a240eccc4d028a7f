#pragma once
// The example models that make_examples writes, their meshes made by the generation run (生成), so
// that 生成 on an example makes the mesh it already holds. The renumbering of 決定 is left out:
// it numbers each step's mesh on its own, and the excavation's steps must keep one numbering of
// the nodes they share (the generation numbers the lower layer, meshed first, alike in both).

#include "model/model_data.h"

#include <iosfwd>
#include <string>

namespace kx::mesh {

// The generation run on `model`, its mesh then the model's; false (the model without a mesh) when
// the generation refused the model or was interrupted.
bool meshAsGenerated(model::ModelData &model);

// Writes every example into `folder` (which must exist); each failure is told on `errors`.
// True when all were written.
bool writeBundledExamples(const std::string &folder, std::ostream &errors);

} // namespace kx::mesh
