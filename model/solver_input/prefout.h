#pragma once
// The solver-input writer: the current construction step of the store into the two solver-input
// streams ("Quiva.DAT" and "Quiva.MSH"); layout in platform/formats/solver_input_layout.h.
//
// Everything that would refuse the step (limits of the format, references to key points and
// segments that do not exist) is checked before anything is written, and the step is written
// into images in memory that replace the caller's streams only when the whole step succeeded: a
// refused step leaves both streams as they were and says why. The writer never changes the
// model: what a written step changes in it is part of the result, for the save to keep.

#include "model/loads/load_ops.h"
#include "model/model_data.h"
#include "model/resources/model_string_ids.h"
#include "model/solver_input/condition_records.h"
#include "model/solver_input/model_part.h"
#include "model/solver_input/step_counts.h"
#include "platform/formats/byte_cursor.h"

#include <optional>
#include <string>
#include <utility>

namespace kx::model {

// What the writer decided about the step before writing it.
struct StepShape
{
    LineElementCounts counts;
    bool mesh = false; // the step's mesh, conditions and loads are written
    int nodeCount = 0; // 0 without a mesh
    int openNodes = 0; // NOPEN
    std::int16_t wireSets = 0, beamSets = 0, contactSets = 0; // limited to the format's 20
};
StepShape shapeOfStep(const ModelData &store);

// What a written step changes in the model: the member-set counts lowered to the format's
// limit, the mesh dropped without an analysis domain, the step's first step and where the next
// step's mesh records start.
struct WrittenStep
{
    std::int16_t wireSets = 0, beamSets = 0, contactSets = 0;
    bool dropMesh = false;
    std::int32_t step0 = 1;
    int meshRecordCursor = 0;
};
// Keeps a written step's changes in the model (the save does, after a successful write).
void keepWrittenStep(ModelData &store, const WrittenStep &step);

// A result that nobody filled in is a failure: success is only what a writer says it is.
struct SolverInputResult
{
    bool ok = false;
    std::string message;                  // why the step was refused (empty when ok)
    std::optional<modelstr::Id> stringId; // the table's text of a refusal, when one names it
    WrittenStep step;                     // when ok

    static SolverInputResult success() { return {true, {}, {}, {}}; }
    static SolverInputResult refused(std::string message,
                                     std::optional<modelstr::Id> stringId = std::nullopt)
    {
        return {false, std::move(message), stringId, {}};
    }
};

// Checks everything that would refuse the current step, without writing. `split` holds the
// step's loads as split for the solver (loads::splitLoads).
SolverInputResult checkSolverInput(const ModelData &store, const loads::SolverLoads &split,
                                   const Bytes &msh);

// The step's section of "Quiva.DAT" at the file's position: header, materials, member sets,
// extra values, increments, then (with a mesh) the restraint and load records with the split
// loads, the model part (the store's own load tables) and the group tables. False with `message`
// when a split load refers to a missing object.
bool WriteStepInput(Cfile &out, const ModelData &store, const loads::SolverLoads &split,
                    const StepShape &shape, const SolverView &view, int layoutVersion,
                    std::string &message);

// Writes the current step into the stream images `dat` and `msh` (rewritten from the step's
// offset and records; bytes of later steps stay; step 1 starts "Quiva.MSH" anew).
// `layoutVersion` selects the layout (the one written by default).
SolverInputResult WriteSolverInput(const ModelData &store, const loads::SolverLoads &split,
                                   Bytes &dat, Bytes &msh, const SolverView &view,
                                   int layoutVersion = msh::kWriteVersion);

} // namespace kx::model
