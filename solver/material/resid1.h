#pragma once
// The stress update of an equilibrium iteration over the result file's stress block: every
// element's stress-point records are read (or start from the step's initial stress), updated from
// the iteration's displacement corrections and written back, and the out-of-balance forces of
// the corrections are assembled.

#include "solver/io/record_file.h"
#include "solver/material/stress_update.h"
#include "solver/model/solver_data.h"

#include <array>
#include <vector>

namespace kx::solver {

struct Resid1Input
{
    int readFlag = 0;                      // > 0: the stored records are the old state
    std::array<double, 4> initialStress{}; // first step: the old stress of unread points
    IterationContext ctx;
    const Mat1<double> *increment = nullptr; // 2 x NPOIN displacement corrections
    const Vec1<double> *solution = nullptr;  // the iteration's solution (beam rotations)
    int32_t firstRecord = 0;                 // the record before the step's first point
    // > 0: every point's record in the element-state file (the state at the start of the
    // increment) is read as a check that the file holds it; its values are not used.
    int stateFlag = 0;
    io::RecordFile *state = nullptr;
};

// Updates every element and fills `residual` (NEQ, cleared here) with the out-of-balance forces.
// `yieldFlags` (NELEM) receives the element yield flags; `reform` is set when a joint point opens
// or slips. Errors: 143 read, 144 write, 125/124 joint read/write, 128/127 bolt read/write, an
// element-state record not read (142 continuum and beam, 129 bolt, 126 joint), 137 overstress, or
// the controller's stop (one progress tick per element).
SolverStatus RESID1(SolverModel &model, io::RecordFile &rst, const Resid1Input &in,
                    Vec1<double> &residual, std::vector<int> &yieldFlags, bool &reform,
                    IterationProgress *progress = nullptr);

} // namespace kx::solver
