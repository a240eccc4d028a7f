#pragma once
// What a store keeps of its model file (OpenedFile, model_file.h) after this program itself
// changed the file on the user's behalf.

#include "model/model_data.h"

namespace kx::model::file {

// The file at the store's path becomes what the store keeps, as if just opened: an analysis run
// from this program stores its results into the saved model, and the next save keeps them
// without asking. The model in the store is not read again. False, nothing changed, when the
// store keeps no file or the file cannot be read.
bool keepFileAtPath(model::ModelData &store);

} // namespace kx::model::file
