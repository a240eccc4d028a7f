#pragma once
// Test helper: whether two models are equal, member by member.

#include "model/model_data.h"

#include <string>

namespace kx::model::file::testing {

// The name of the first member in which the two models differ; empty when they are equal. Every
// table is compared whole, also past its count, with the document record and the limits; the
// reset hooks and the pending change record are not model content. A member without its name in
// model_members.h is reported as "ModelScalars" or "ModelTables".
std::string modelDifference(const model::ModelData &a, const model::ModelData &b);

} // namespace kx::model::file::testing
