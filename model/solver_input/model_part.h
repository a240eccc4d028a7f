#pragma once
// The model part of a step's solver input: the view record and the whole geometric model (key
// points, segments, circles, regions, conditions and loads), from which the pre-processor reads
// its model back. Written against the typed file interface; as text, one record per line.

#include "library/files/file.h"
#include "model/model_data.h"
#include "model/view_transform.h"
#include "platform/formats/model_part_layout.h"

namespace kx::model {

// The view record carried in the model part: the active window's origin and scale and the
// drawing window's grid values (a ViewTransform's stored fields).
struct SolverView
{
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    float grid1 = 0.0f, grid2 = 0.0f, grid3 = 0.0f, grid4 = 0.0f; // in ViewTransform order
    float spacingX = 0.0f, spacingY = 0.0f;
    float scale = 0.0f;
    bool operator==(const SolverView &) const = default;
};

// The stored fields of a window's view (height, width and the grid flag are not stored).
SolverView toSolverView(const ViewTransform &v);
// The view record as the model part stores it (origins in 16 bits) and back.
dat::ViewRecord toViewRecord(const SolverView &s);
SolverView toSolverView(const dat::ViewRecord &r);

// `withChains`: the segments' node chains are written (the step has a mesh).
void WriteModelPart(Cfile &out, const ModelData &store, const SolverView &view, int layoutVersion,
                    bool withChains);

} // namespace kx::model
