#pragma once
// The solver-input writer: the current construction step of the store into the two solver-input
// streams ("Quiva.DAT" and "Quiva.MSH"); layout in platform/formats/solver_input_layout.h.
//
// Everything that would refuse the step (limits of the format, references to key points and
// segments that do not exist) is checked before anything is written, and the step is written
// into images in memory that replace the caller's streams only when the whole step succeeded: a
// refused step leaves both streams and the store exactly as they were and says why.

#include "model/model_data.h"
#include "model/solver_input/condition_records.h"
#include "model/solver_input/model_part.h"
#include "model/solver_input/step_counts.h"
#include "platform/formats/byte_cursor.h"

#include <string>

namespace kx::model {

// A result that nobody filled in is a failure: success is only what a writer says it is.
struct SolverInputResult
{
    bool ok = false;
    std::string message; // why the step was refused (empty when ok)
    int stringId = 0;    // the program's message id of a refusal, 0 when none applies

    static SolverInputResult success() { return {true, {}, 0}; }
};

// Checks everything that would refuse the current step, without writing.
SolverInputResult checkSolverInput(const ModelData &store, const Bytes &msh);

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

// The step's section of "Quiva.DAT" at the file's position: header, materials, member sets,
// extra values, increments, then (with a mesh) the restraint and load records with the global
// load list split into the store's load tables (the store's counts stay; the split counts become
// its step load counts), the model part and the group tables. False with `message` when a split
// load refers to a missing object; nothing of the store is restored then (the caller does).
bool WriteStepInput(Cfile &out, ModelData &store, const StepShape &shape, const SolverView &view,
                    int layoutVersion, std::string &message);

// Writes the current step into the stream images `dat` and `msh` (rewritten from the step's
// offset and records; bytes of later steps stay; step 1 starts "Quiva.MSH" anew).
// `layoutVersion` selects the layout (7 by default).
SolverInputResult WriteSolverInput(ModelData &store, Bytes &dat, Bytes &msh, const SolverView &view,
                                   int layoutVersion = 7);

} // namespace kx::model
