#pragma once
// The frame's mesh commands, generation and the export for other solvers: their rows are the
// frame's; this area gives them their screens.

#include "model/model_store.h"

namespace kx::pre::ui {

class PreFrame;

// Generation pushes the generation screen, the export the mesh view.
void addMeshCommands(PreFrame *frame, model::ModelStore &store);

} // namespace kx::pre::ui
