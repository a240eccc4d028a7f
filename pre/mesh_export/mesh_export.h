#pragma once
// The mesh text export for other solvers: the generated mesh with its restraints and loads in
// one of three element forms, each kind of record in a user-set Fortran FORMAT, the kinds in a
// user-set order, a user-set number of records per line. The export works on its own copy of
// the mesh: the model store never changes.

#include "model/model_data.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kx::pre {

enum class MeshExportForm {
    Generated = 1, // 8-node quadrilaterals and 6-node triangles, beams as 3-node line elements
    Triangles = 2, // constant-strain triangles only
    QuadTri = 3,   // constant-strain quadrilaterals and triangles around new centre nodes
};

enum MeshExportRecordKind {
    kExportElements = 0,
    kExportNodes = 1,
    kExportRestraints = 2,
    kExportPointLoads = 3,
    kExportDistributedLoads = 4,
};
inline constexpr int kExportKinds = 5;
inline constexpr int kMaxExportFormatText = 63;
inline constexpr int kMaxRecordsPerLine = 10;
// Form 3 inserts a centre node per quadrilateral; the node numbers must stay within this.
inline constexpr int kMaxExportNodes = 12000;

// The values of the format dialog.
struct MeshExportFormats
{
    int preset = 0;                                       // form - 1
    std::array<int, kExportKinds> order{0, 1, 2, 3, 4};   // kinds in output order
    std::array<int, kExportKinds> perLine{1, 3, 1, 1, 1}; // by kind
    std::array<std::string, kExportKinds> format;         // by kind, at most 63 characters
    std::array<std::string, kExportKinds> pattern;        // by kind, fixed by the preset
    bool elementNumbers = false;
    bool nodeNumbers = false;
};

// The list text of a record kind ("要素構成節点番号", ...).
std::string meshExportKindText(int kind);
MeshExportFormats defaultMeshExportFormats(MeshExportForm form);
// What OK checks, in list order: the first refused format ("%sの書式指定が間違っています") or
// records-per-line value ("%sの行内レコード数が不正です"); empty when everything passes.
std::string checkMeshExportFormats(const MeshExportFormats &formats);

// The stored settings of the form's preset (ini "VORIZU.INI", section "MESHOUTFORMAT" + preset:
// "JUN" + i, "NUMELEMINLINE" + i, "FORMAT" + i). A stored value that the dialog would refuse
// (a format that does not fit its pattern, a count outside 1..10, an order that is not a
// permutation) gives the default instead.
MeshExportFormats loadMeshExportFormats(MeshExportForm form);
void saveMeshExportFormats(const MeshExportFormats &formats);
// What the export writes with: the stored settings as they stand (the format dialog's OK has
// just written them; a cancelled dialog's edits are gone) and the numbering of `numbering`,
// which is never stored.
MeshExportFormats storedMeshExportFormats(MeshExportForm form, const MeshExportFormats &numbering);

// The export's copy of the mesh in the chosen form: what the hand-off between the form's
// writer and the text writer holds.
struct MeshExportData
{
    int valuesPerElement = 10;
    std::vector<std::array<std::int16_t, 10>> elements; // mesh and line elements
    // The generated mesh's element rows with the form's node numbers, and the centre node of
    // each quadrilateral (form 3; 0 otherwise): what the mesh view draws.
    std::vector<std::array<std::int16_t, 10>> mesh;
    std::vector<int> centres;
    std::vector<std::array<float, 2>> nodes;
    struct Restraint
    {
        std::int16_t node, code;
        float v1, v2;
    };
    struct PointLoad
    {
        std::int16_t node;
        float v1, v2;
    };
    struct EdgeLoad
    {
        std::int16_t node[3];
        float first[3], second[3];
    };
    std::vector<Restraint> restraints;
    std::vector<PointLoad> pointLoads;
    std::vector<EdgeLoad> edgeLoads;
};

// A result that nobody filled in is a failure: success is only what the export says it is.
struct MeshExportResult
{
    bool ok = false;
    std::string message; // why the export was refused

    static MeshExportResult success() { return {true, {}}; }
};

// Builds the export data of the current step of `store` in `form`. Refused when there is no
// mesh, when a load cannot be applied, or when form 3 would pass the node limit
// (prestr::NodeCountOverLimit).
MeshExportResult buildMeshExport(const model::ModelData &store, MeshExportForm form,
                                 MeshExportData &out);

// The text file's contents (UTF-8 header texts; CR LF line ends): five header lines, then every
// kind in list order. Refused when a format does not fit its pattern.
MeshExportResult writeMeshText(const MeshExportFormats &formats, const MeshExportData &data,
                               std::string &text);

// The whole export: data, text, and the file at `path` (the header texts in CP932). An existing
// file is replaced only by a whole new one: the text is written beside it and renamed over it,
// so a failed write leaves the old file as it was. Nothing is written when anything is refused.
MeshExportResult exportMeshText(const model::ModelData &store, MeshExportForm form,
                                const MeshExportFormats &formats, const std::string &path);

} // namespace kx::pre
