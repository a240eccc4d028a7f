#pragma once
// Reader of the results of the shown step: node displacements and the Gauss-point records of
// the continuum elements, from the result file (40- or 44-byte records) as the solver writes it.

#include "post/core/model_reader.h"

namespace kx::post {

enum class ResultParts { GaussPoints = 0, Displacements = 1, Both = 2 };

// Fills the displacements and/or the Gauss-point records (stress or strain by the model's
// mode), the Gauss-point ranges, the state words (stress mode) and the scale references.
// Returns false when the file lacks the records, holds a value that is not a finite number or a
// displacement beyond kMaxDisplacement.
bool ReadStepResults(PostModel &model, const Bytes &rst, ResultParts parts);

} // namespace kx::post
