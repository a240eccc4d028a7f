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

using model::file::SourceValue;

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

// Bounds of what a sound file holds; beyond them a file contradicts itself and is refused.
// Node coordinates: typed values stop at 1e7, but mirrors and rotations about far key points and
// drawings imported at a scale take a model's points farther, up to any float the store keeps.
// What no model can carry is a position whose products with another (lengths squared, areas)
// leave single precision, in which the meshes are kept and drawn: beyond 1e18 they do.
inline constexpr float kMaxNodeCoordinate = 1e18f;
// Displacements: a converged step solves its equations in double and stores single precision.
// With loads and lengths within the typed bound a displacement of 1e30 would take a modulus
// below 1e-16, which no material has; damaged values sit at the float limit (3e38).
inline constexpr float kMaxDisplacement = 1e30f;

// Word `word` of 40-byte mesh record `record` (records counted from 0).
std::int32_t meshWord(const Bytes &msh, int record, int word);
float meshFloat(const Bytes &msh, int record, int word);

// The model of the shown step into `model` (which the loader has reset). Throws FormatError.
void ReadModel(PostModel &model, const ModelInputs &in);

// Element table (`count` records) and node coordinates of the shown step. Throws FormatError.
void readElementTable(PostModel &model, const Bytes &msh, int count);

} // namespace kx::post
