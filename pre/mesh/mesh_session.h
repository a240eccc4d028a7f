#pragma once
// What the mesh windows do to the model, apart from the windows: the generation and the node
// renumbering of the wait dialogs, run on a private copy of the model so that the store the other
// windows read is touched only when the operation has finished; the element outlines of the
// generated mesh and their shrunk form.

#include "model/model_data.h"
#include "pre/mesh/contact_split.h"
#include "pre/mesh/generat3.h"

#include <functional>
#include <span>
#include <vector>

namespace kx::mesh {

// How a wait dialog ends (its end codes).
enum class WaitEnd { Done = 1, Interrupted = 2, LimitFailure = 3 };

struct GenerationRun
{
    WaitEnd end = WaitEnd::Done;
    RunResult result; // what the generation run found (on Done or LimitFailure)
};

// The generation of the wait dialog on `work`: the segment directions normalised, the generation
// run, the directions restored (in every case). Cancel (the abort flag) or an abandoned internal
// error ends it as Interrupted with no mesh in `work`. A generated mesh takes its contact chains
// as the model's groups. Runs on any thread.
GenerationRun generateMesh(model::ModelData &work, ContactChainTable &chains);
// The chains the contact split was made along, as the model's groups: the solver input and the
// post-processor's contact curves read them from there.
void storeContactChains(model::ModelData &model, const ContactChainTable &chains);

// The renumbering of the decision at optimisation level 1 or 2 on `work`; the mesh is then
// decided. Interrupted (Cancel, or a mesh that falls apart) leaves `work` unchanged.
WaitEnd renumberMesh(model::ModelData &work, int level, const std::function<void(int)> &gauge);

// A polyline in world coordinates.
using Polyline = std::vector<model::FPoint>;

// The mean of the points ((0, 0) for none).
model::FPoint centroid(const Polyline &points);
// Moves every point to centroid + factor * (point - centroid); returns the centroid.
model::FPoint scaleAbout(Polyline &points, float factor);

// The outlines of the confirmation window's shrink mode: every quadrilateral and triangle shrunk
// by `factor` about the mean of its nodes and closed, line elements as they are, then the straight
// wire and beam segments shrunk about their midpoints and the curved ones whole.
std::vector<Polyline> buildOutlines(const model::ModelData &model, float factor);

} // namespace kx::mesh
