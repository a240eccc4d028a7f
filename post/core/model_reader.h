#pragma once
// Readers of the solver input and the mesh data of one step: the model part of "Quiva.DAT"
// (or of a plain data set, in text or binary) and the element table and node coordinates of
// "Quiva.MSH". Every count is checked against the model's capacities and every read against
// the bytes that exist; a file that fails either is refused as a whole.

#include "model/file/step_block.h"
#include "platform/formats/byte_cursor.h"
#include "post/core/post_model.h"

#include <memory>
#include <string>
#include <vector>

namespace kx {
class Storage;
}

namespace kx::post {

using kx::Bytes;
using kx::FormatError;

using modelfile::SourceValue;

// The opened inputs of one load.
struct ModelInputs
{
    FileKind kind = FileKind::PlainBinary;
    Bytes dat; // solver input
    Bytes msh; // mesh data
    Bytes rst; // results (empty when there are none)
    bool hasResults = false;
    std::shared_ptr<Storage> root;             // compound files: the per-step storages
    std::vector<SourceValue> *trace = nullptr; // receives every number of the model read
};

// Word `word` of 40-byte mesh record `record` (records counted from 0).
std::int32_t meshWord(const Bytes &msh, int record, int word);
float meshFloat(const Bytes &msh, int record, int word);

// The model of the shown step into `model` (which the loader has reset). Throws FormatError.
void ReadModel(PostModel &model, const ModelInputs &in);

// Element table (`count` records) and node coordinates of the shown step. Throws FormatError.
void readElementTable(PostModel &model, const Bytes &msh, int count);

} // namespace kx::post
