#pragma once
// The solver-input writer: the current construction step of the store into the two solver-input
// streams ("Quiva.DAT" and "Quiva.MSH"). Layouts in model_file/solver_input_layout.h.
//
// Every limit of the format is checked before anything is written: a refused step leaves both
// streams exactly as they were and says why. The marks the solver needs (negative node, material
// and type values) are made on the records being written, never in the store's tables.

#include "pre/core/model_file/byte_io.h"
#include "pre/core/model_data.h"
#include "pre/core/view_transform.h"

#include <string>
#include <vector>

namespace kx::pre {

// The view record carried in the model part: the active window's origin and scale and the
// drawing window's grid values (a ViewTransform's stored fields).
struct SolverView
{
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    float grid1 = 0.0f, grid2 = 0.0f, grid3 = 0.0f, grid4 = 0.0f; // in ViewTransform order
    float spacingX = 0.0f, spacingY = 0.0f;
    float scale = 0.0f;
    bool operator==(const SolverView &) const = default;
};

// The stored fields of a window's view and back (height, width and the grid flag stay 0).
inline SolverView ToSolverView(const ViewTransform &v)
{
    SolverView s;
    s.originX = v.originX;
    s.originY = v.originY;
    s.grid1 = v.grid1[0];
    s.grid2 = v.grid1[1];
    s.grid3 = v.grid2[0];
    s.grid4 = v.grid2[1];
    s.spacingX = v.gridSpacingX;
    s.spacingY = v.gridSpacingY;
    s.scale = v.scale;
    return s;
}
inline ViewTransform ToViewTransform(const SolverView &s)
{
    ViewTransform v;
    v.originX = s.originX;
    v.originY = s.originY;
    v.height = 0;
    v.width = 0;
    v.scale = s.scale;
    v.grid1[0] = s.grid1;
    v.grid1[1] = s.grid2;
    v.grid2[0] = s.grid3;
    v.grid2[1] = s.grid4;
    v.gridSpacingX = s.spacingX;
    v.gridSpacingY = s.spacingY;
    return v;
}

// Element counts of a step computed from the segments.
struct LineElementCounts
{
    int beam = 0;     // B: 2 × divisions of beam segments that regions use
    int wire = 0;     // W
    int contact = 0;  // J
    int freeLine = 0; // F: wire and beam elements of member segments that no region uses
    int total = 0;    // element count + B + W
};

LineElementCounts CountStepElements(const ModelData &store);
// Wire divisions plus twice the beam divisions over the member segments that no region uses:
// the line elements that the element table holds at its end.
int FreeLineElements(const ModelData &store);

inline bool IsWireSegment(const segment &s)
{
    return (s.flags & segflag::MemberMask) == segflag::Wire;
}
inline bool IsBeamSegment(const segment &s)
{
    return (s.flags & segflag::MemberMask) == segflag::Beam;
}
inline bool IsContactSegment(const segment &s)
{
    return (s.flags & segflag::MemberMask) == segflag::Contact;
}

struct SolverInputResult
{
    bool ok = true;
    std::string message; // why the step was refused (empty when ok)
    int stringId = 0;    // the program's message id of a refusal, 0 when none applies
};

// Checks everything that would refuse the current step, without writing.
SolverInputResult CheckSolverInput(const ModelData &store, const modelfile::Bytes &msh);

// Writes the current step into the stream images `dat` and `msh` (rewritten from the step's
// offset and records; bytes of later steps stay; step 1 starts "Quiva.MSH" anew). On refusal
// the images and the store are unchanged. `layoutVersion` selects the layout (7 by default).
SolverInputResult WriteSolverInput(ModelData &store, modelfile::Bytes &dat, modelfile::Bytes &msh,
                                   const SolverView &view, int layoutVersion = 7);

// Section writers (also used by the mesh text export with a node map; map[n - 1] replaces n).
void WriteRestraintRecords(modelfile::ByteWriter &out, const ModelData &store,
                           const std::vector<int> *nodeMap = nullptr);
void WriteLoadRecords(modelfile::ByteWriter &out, const ModelData &store,
                      const std::vector<int> *nodeMap = nullptr);
void WriteModelPart(modelfile::ByteWriter &out, const ModelData &store, const SolverView &view,
                    int layoutVersion);

// The material factor of segment loads: value 3 of the material of the first region whose
// loops hold the segment (0-based index); 1.0 when none does.
float SegmentLoadFactor(const ModelData &store, int segment);

// Numbering run before mesh generation: regions 1..n, then groups, then wire and beam members.
// With T_open0 exactly 100.0 every excavation mark is cleared. Returns the count numbered.
int NumberRegionsAndMembers(ModelData &store);

// The loads of the step as split for the solver (the records of "Load.EXT").
struct LoadExtract
{
    std::vector<PointLoadRecord> points;
    std::vector<std::int16_t> segmentNumbers;    // from SegmentLoadTable
    std::vector<SegmentLoadRecord> stepSegments; // from StepSegmentLoadTable
    std::vector<ArbitraryLoadRecord> arbitrary;
};
// Splits the load list as the writer does (store counts restored afterwards). False when a load
// cannot be split (the message of CheckLoadsForSolverInput applies).
bool BuildLoadExtract(ModelData &store, LoadExtract &out);

} // namespace kx::pre
