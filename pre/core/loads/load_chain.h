#pragma once
// Points along a load's chain of segments, and finding, replacing and removing loads of a list.

#include "model/model_store.h"
#include "pre/resources/pre_string_ids.h"

#include <utility>

namespace kx::loads {

using model::C2DQLoad;
using model::C2DQLoadList;

// The world point of the segment chain at a position from 0 (the chain's start key point) to 1
// (its end key point), shared out by segment length. Throws std::invalid_argument for a load
// whose chain holds no segment.
std::pair<double, double> PointAt(const model::ModelData &store, const C2DQLoad &load,
                                  double position);

// The point of the segment chain with the given x (mode 0) or y (mode 1), each segment's foot
// clamped to it; of several, one whose foot has exactly that coordinate wins over nearer ones
// that do not, then the nearest (the first of equals). `position` (optional) receives its chain
// position. Throws std::invalid_argument for a chain without segments.
model::FPoint PointAtCoordinate(const model::ModelData &store, const C2DQLoad &load, float x,
                                float y, int mode, double *position = nullptr);

// Whether the point at chain `position` of `load` lies on none of the nodes of the chain's
// segments (within 1e-5 of a segment's extent); false while they have no nodes (no mesh yet).
bool betweenNodes(const model::ModelData &store, const C2DQLoad &load, double position);
// Whether an inner value point of a distributed load of the list lies between nodes: the solver
// gets only the nodes' values, so its value reaches the solver interpolated between them.
bool anyValuePointBetweenNodes(const model::ModelData &store);
// Tells the user so (an information box under the caption `captionId`) when a value point lies
// between nodes; true when told. Said when a value point is placed, when a mesh is generated
// and when an analysis is started.
bool tellValuePointsBetweenNodes(const model::ModelData &store, prestr::Id captionId);

// Copies the value points, coordinate mode, interpolation and inclination of `from` (not the
// chain). Assigning a load to itself changes nothing.
void Assign(C2DQLoad &to, const C2DQLoad &from);

// The first load from the head of the list whose chain holds `object`; null when none does.
C2DQLoad *FindLoadOn(C2DQLoadList &list, const model::ObjRef &object);

// Removes `load` (an element of the list) and returns 1; 0 for null or a load not in the list.
int RemoveLoad(C2DQLoadList &list, const C2DQLoad *load);

} // namespace kx::loads
