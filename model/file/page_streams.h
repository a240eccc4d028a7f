#pragma once
// The page layout's element of the model file: "PrintDoc.PRE", the page document byte for byte
// as the layout screen wrote it. An open fills the document record's copy from it; a save
// writes it only when the layout changed, so that a model whose layout was not touched keeps
// its bytes (and a model that never had a layout gets none). The layout's embedded items
// ("PrnOleDoc.PRE") cannot be changed here; the save's copy of the file keeps them.

#include "model/model_data.h"

#include <string>

namespace kx {
class Storage;
}

namespace kx::model::file {

// Reads "PrintDoc.PRE" into st.Doc.pageDocument (emptied when the file has none). Not checked
// here: a damaged page document opens as an empty layout when the screen is entered, and the
// rest of the model is unaffected.
void readPageStreams(model::ModelData &st, Storage &root, const std::string &path);
// Writes "PrintDoc.PRE" when the layout was modified and holds a document.
void writePageStreams(const model::ModelData &st, Storage &root, const std::string &path);

} // namespace kx::model::file
