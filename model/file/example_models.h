#pragma once
// Small models built directly in the store: the square test model (one region, four key points
// and segments, one material, one point restraint, a point load and a distributed load, with or
// without a 2 × 2 mesh of eight-node quadrilaterals) and a two-layer excavation model. Each
// region's four segments are its four sides. The meshes given here are numbered by hand for the
// tests; the bundled examples take theirs from the mesh generator (pre/mesh/bundled_examples.h).
// The tests write the models through the ordinary writer.

#include "model/model_data.h"
#include "model/solver_input/prefout.h"
#include "platform/formats/byte_cursor.h"

namespace kx::model::file {

// The view record of a new window (its scale and origin, the grid values), as a model written
// without a window carried it before the model was fitted.
model::SolverView exampleView();

// The client area of a step window of 976 × 480, the size the frame gives its windows when it
// cascades them: a window at least this large shows a model fitted to it whole.
inline constexpr int kUsualClientWidth = 954;
inline constexpr int kUsualClientHeight = 438;
// The view a model written without a window stores: the model fitted to a step window of the
// usual size (an empty model: a new window's view), so that it opens as a window shows it.
model::SolverView windowlessView(const model::ModelData &model);

// The square 10 × 10 model. `loadScale` multiplies the distributed load (to tell steps apart).
// With `baseRoller` the base also rests on rollers, so that the model can be solved.
void buildSquareModel(model::ModelData &store, bool withMesh, double loadScale = 1.0,
                      bool baseRoller = false);
// The square on rollers with line members: beams along its right side and its loaded top (set 1),
// a wire along its left side (set 1); meshed by hand unless `withMesh` is false.
void buildSquareWithMembers(model::ModelData &store, bool withMesh = true);

// A 10 × 10 block of two layers, each 10 × 5 and meshed with one eight-node element (without a
// mesh unless `withMesh`). In step 2 the upper layer is excavated: its elements are gone and the
// top of the lower layer is the excavation surface (marked), released by `releasePercent`.
void buildExcavationStep(model::ModelData &store, int step, float releasePercent,
                         bool withMesh = true);

} // namespace kx::model::file
