#pragma once
// The world extent of a whole model and the views made from it: the fit of the model into a
// window's client area and whether a view shows any of the model.

#include "model/model_data.h"
#include "model/view_transform.h"

namespace kx::model {

// World extent of the whole model (key points and segment outlines); false when it is empty.
bool ModelExtent(const ModelData &store, FPoint &min, FPoint &max);

// Shows the model's extent whole and centred with a small margin in v's client area (its width
// and height), the scale bounded as every window bounds it; false, and v unchanged, for an empty
// model or client area.
bool fitViewToModel(ViewTransform &v, const ModelData &store);

// Whether v's client area shows some part of the model's extent (an empty model: false).
bool viewShowsModel(const ViewTransform &v, const ModelData &store);

} // namespace kx::model
