#pragma once
// Drawing of the generated mesh shared by the mesh windows: the element outlines and the shrunk
// outline polylines, each point mapped to the device as the model drawing maps it.

#include "model/model_data.h"
#include "model/view_transform.h"
#include "pre/mesh/mesh_session.h"

#include <vector>

class QPainter;

namespace kx::pre::ui {

// Every element's outline in the painter's pen (joints are not drawn).
void drawMeshOutline(QPainter &p, const model::ModelData &model, const model::ViewTransform &v);

// Each polyline from its first point through all its points.
void drawOutlines(QPainter &p, const std::vector<kx::mesh::Polyline> &outlines,
                  const model::ViewTransform &v);

} // namespace kx::pre::ui
