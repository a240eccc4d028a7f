#pragma once
// The pick machine of a region by vertices: the clicks of the region window's band mode, without
// the window. The user clicks the boundary's vertices in order; the first is a corner, clicking
// the last one again turns it between corner and intermediate vertex, and clicking the first one
// when four corners are marked closes the boundary and builds the region (vertex_region.h).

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
    };

    struct Result
    {
        Outcome outcome;
        VertexRegionError error = VertexRegionError::None;
        int region = -1; // Built: the 0-based new region
    };

    // One click at world point `w`. `free`: the point stays where it is (Shift or Ctrl held);
    // otherwise it snaps to the nearest key point. `tolerance`: the world pick distance.
    Result click(model::ModelStore &store, model::FPoint w, bool free, double tolerance);
    // Forgets the last vertex.
    void stepBack();
    void abort();

    State state() const;
    const std::vector<PickedVertex> &vertices() const { return m_vertices; }

private:
    int cornerCount() const;

    std::vector<PickedVertex> m_vertices;
};

} // namespace kx::pre
