#pragma once
// Helpers of the model-file tests: hand-written byte fixtures, temporary folders, element
// listings of written files and store comparison.

#include "model/model_data.h"
#include "platform/formats/byte_cursor.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kx::model::file::testing {

// Reads a fixture: "== element/path" starts an element; lines of "i16|u16|i32|u32|f32|f64 v..",
// "hex xx ..", "text WORD", "zero N" give its bytes; "include FILE" reads another fixture;
// "#" starts a comment. Paths are relative to the test data folder.
std::map<std::string, Bytes> readFixture(const std::string &name);

// Every stream of a compound file by its path ("Step_1/Load.EXT"), storages as empty entries
// with a trailing "/".
std::map<std::string, Bytes> readAllElements(const std::string &path);

// The first difference of two byte strings as text (empty when equal).
std::string firstDifference(const Bytes &expected, const Bytes &actual);

// A folder under the system temporary folder, removed by the destructor when `keep` is false.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    std::string file(const std::string &name) const { return (m_path / name).string(); }
    const std::filesystem::path &path() const { return m_path; }
    bool keep = false;

private:
    std::filesystem::path m_path;
};

// Writes the current step of `store` to `path` as a new file (create) or into the existing one.
void writeOrFail(model::ModelData &store, const std::string &path, bool create);

// Word 0 of the step value records of steps 1 to `count` of a mesh stream: where each step's
// solver input starts.
std::vector<float> stepOffsets(const Bytes &msh, int count);

// Compares the model content of two stores (geometry, mesh, materials, conditions, loads and
// the analysis settings); the document record is not compared.
void expectSameModel(const model::ModelData &a, const model::ModelData &b);

} // namespace kx::model::file::testing
