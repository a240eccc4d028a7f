#pragma once
// The model file's streams that hold the store's own tables beside the solver input: the
// segment objects of a step, the flag lists, the load list and its extract.

#include "model/loads/load_ops.h"
#include "model/model_data.h"
#include "platform/formats/byte_cursor.h"

#include <cstdint>
#include <vector>

namespace kx::model::file {

Bytes buildSegmentObjects(const ModelData &st);
// Rebuilds the segment, circle and ellipse tables from a step's segment objects (left as the
// solver input made them when the stream holds no block). Throws FormatError.
void readSegmentObjects(ModelData &st, const Bytes &b);

Bytes buildFlags(const std::vector<std::uint16_t> &flags);

// The step's load extract ("Load.EXT"): the counts and records of the step's split loads.
Bytes encodeLoadExtract(const loads::SolverLoads &x);
void readLoadListStream(ModelData &st, const Bytes &b);

} // namespace kx::model::file
