#pragma once
// Writers of the result file and of the work files that mirror its stress block: the element
// types at the start of a step (TYPOUT), the step-end output (OUTPUT with the beam forces of
// BMSTFL), the state copy (RSTINT) and the running strains (STNOUT).

#include "solver/io/console.h"
#include "solver/io/record_file.h"
#include "solver/io/step_record.h"
#include "solver/model/solver_data.h"

#include <array>
#include <cstdint>
#include <span>

namespace kx::solver::io {

// Directory entry of a step: words 0..4.
using ResultEntry = std::array<int32_t, 5>;

// Reads `count` words of the entry of step n; false on a failed read.
bool readResultEntry(RecordFile &rst, int32_t step, ResultEntry &entry, int count = 5);
// Writes the first `count` words of the entry, keeping the rest of the record.
bool writeResultEntry(RecordFile &rst, int32_t step, const ResultEntry &entry, int count = 5);

// Bytes of a stress-block record that hold a point's state, by element type: continuum (state,
// hardening, four stresses), bolt (axial stress), joint (state, shear, normal), beam (six end
// displacements). The state file keeps them, and they carry into the next step.
std::size_t stateBytes(int type);

// TYPOUT: element-type block and words 0..4 := base, L, L, L, L. Error 117.
void TYPOUT(RecordFile &rst, const StepRecord &step, const SolverModel &model);

// Everything OUTPUT writes or reads.
struct OutputFiles
{
    RecordFile &result; // unit 8
    RecordFile &strain; // unit 44
    RecordFile &mesh;   // unit 3
};

// OUTPUT mode 1 (final stress records, displacement block) or 2 (strain block, mesh status,
// next step's base). `rstVersion` is the run's first answer to the result-layout query, the one
// the records were sized by. `total` holds the total nodal displacements (2 x NPOIN). Errors
// 138 to 141, 163.
// One progress message goes out per element of mode 1.
void OUTPUT(int mode, const StepRecord &step, int nchek, const SolverModel &model,
            const Mat1<double> &total, int rstVersion, OutputFiles files, Console &console,
            IterationProgress *progress = nullptr);

// RSTINT mode 1: copies the step's stress block into the state file. Errors 146, 147.
void RSTINT(RecordFile &rst, RecordFile &state, const StepRecord &step, const SolverModel &model,
            Console &console);

// STNOUT: adds the strain increments of the displacement increments (2 x NPOIN) to the strain
// work file; readFlag <= 0 starts from zero. Error 162.
void STNOUT(RecordFile &strain, int readFlag, const Mat1<double> &increment,
            const SolverModel &model);

// Number of result records (stress points) of an element type.
int stressPoints(int type);

} // namespace kx::solver::io
