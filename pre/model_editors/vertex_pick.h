#pragma once
// The pick machine of a region by vertices: the clicks of the region window's band mode, without
// the window. The user clicks the boundary's vertices in order; the first is a corner, clicking
// the last one again turns it between corner and intermediate vertex, and clicking the first one
// when four corners are marked closes the boundary and builds the region (vertex_region.h).
// A vertex lands on a key point, on a segment or, with Shift or Ctrl, anywhere; a plain click
// snaps to the nearest key point or picked vertex. Each vertex keeps the boundary piece from the
// one before it, along the segment both lie on when there is one.

#include "model/model_store.h"
#include "pre/model_editors/vertex_region.h"

#include <vector>

namespace kx::pre {

class VertexPick
{
public:
    enum class State {
        Empty,    // no vertex picked
        Picking,  // vertices picked, the boundary cannot close yet
        Closable, // four corners marked: clicking the first vertex closes
    };

    enum class Outcome {
        Started,       // the first vertex (a corner) was picked
        Added,         // one more intermediate vertex
        CornerToggled, // the last vertex turned between corner and intermediate
        Built,         // the region was made; the machine is empty again
        BuildRefused,  // closing was refused (`error`); the machine is empty again
        PointInUse,    // a picked vertex that can neither toggle nor close
        NoKeyPoint,    // a snapping click with no key point in the model
        InsideRegion,  // a free point inside an existing region
        OnBoundary,    // a point on the boundary picked so far
        LockedSegment, // a point on a segment whose division an earlier step fixed
        Overlap,       // two or more segments may overlap at the point
        Taken,         // a key point or segment already between two regions (no message)
        SideFull,      // the side being picked holds too many vertices
    };

    struct Result
    {
        Outcome outcome;
        VertexRegionError error = VertexRegionError::None;
        int region = -1; // Built: the 0-based new region
    };

    // One click at world point `w`. `free`: Shift or Ctrl held, the point stays where it is unless
    // it is on a key point or a segment; otherwise it snaps to the nearest key point or picked
    // vertex. `tolerance`: the world pick distance; `overlap`: the world distance within which
    // another segment passing the point counts as overlapping (1.5 pixels).
    Result click(model::ModelStore &store, model::FPoint w, bool free, double tolerance,
                 double overlap);
    // Forgets the last vertex.
    void stepBack();
    void abort();

    State state() const;
    const std::vector<PickedVertex> &vertices() const { return m_vertices; }

private:
    int cornerCount() const;
    Result addVertex(model::ModelStore &store, model::FPoint p, double tolerance);
    std::vector<model::FPoint> pieceTo(const model::ModelData &d, model::FPoint p,
                                       double tolerance) const;

    std::vector<PickedVertex> m_vertices;
};

} // namespace kx::pre
