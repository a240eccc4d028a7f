#pragma once
// A region defined by picked vertices: the user clicks the boundary's vertices in order (on key
// points, on segments or anywhere) and marks four of them as corners. Closing it finds or makes
// the key points, splits the segments the vertices lie on, adds the missing segments and appends
// the region with its sides between the corners. All or nothing: when any step is refused (a
// full table, a side of more than 20 segments, a boundary that does not close) the model is left
// exactly as it was.

#include "model/model_data.h"
#include "model/model_store.h"

#include <vector>

namespace kx::pre {

struct PickedVertex
{
    model::FPoint p;
    bool corner = false;
    // The boundary drawn from the vertex before: along their common segment's points, else the
    // straight line; empty for the first vertex.
    std::vector<model::FPoint> piece;
};

enum class VertexRegionError {
    None,
    NotFourCorners, // the first vertex and three more must be corners
    SideTooLong,    // a side would hold more than 20 segments
    TableFull,      // key points, segments or regions
    NotClosed,      // the vertices do not make one simple boundary
};

// One command: the 0-based index of the new region, or -1 with `error` set and the edit refused.
// `tolerance`: the world distance within which a vertex lies on a key point or a segment.
// Changes Geometry and Regions.
int buildRegionFromVertices(model::ModelStore &store, const std::vector<PickedVertex> &vertices,
                            double tolerance, VertexRegionError &error);

} // namespace kx::pre
