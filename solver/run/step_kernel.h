#pragma once
// The numerical routines that the run control calls, in the order of a step. The run control
// owns the loops, the files and the messages; a kernel owns the arithmetic. Every method ends
// the run with RunEnd when its routine fails.

#include "solver/run/step_state.h"

#include <memory>

namespace kx::solver {

class StepKernel
{
public:
    virtual ~StepKernel() = default;
    // INDOUT, RDPREV, STRINT, STNINT: the previous step carried into this one (from step 2).
    virtual void carryOver(StepState &s) = 0;
    // EQNUM, LOADIN, GEOSTR (and the release loads): NEQ and the load vector.
    virtual void formStepLoads(StepState &s) = 0;
    // ELSTRS (extended step) or STPRES (member change without modulus option): the stored
    // stresses converted to the step's constants, their change released into the load vector.
    virtual void stepStart(StepState &s) = 0;
    // PROFIL: the skyline addresses and NAD.
    virtual void profile(StepState &s) = 0;
    // PFORM into the cleared skyline.
    virtual void assemble(StepState &s, int readFlag) = 0;
    // SKYFAC on the assembled skyline.
    virtual void factorise(StepState &s) = 0;
    // EFORM: the load of the prescribed displacements added to the increment load.
    virtual void prescribedLoad(StepState &s, double factor) = 0;
    // SKYSOL on the increment load.
    virtual void solve(StepState &s) = 0;
    // UPDISP: increments and totals.
    virtual void updateDisplacements(StepState &s, int iteration, double factor) = 0;
    // RESID1: stresses of the iteration into the result file's stress block, residual loads.
    virtual void residual(StepState &s, int flag1, int flag2, bool finalPass, double factor) = 0;
    // CONVCHK: returns the convergence flag (0 converged) and the error measure.
    virtual int convergence(StepState &s, int iteration, double factor, double &error) = 0;
    // SAVSTA: the element state kept for the next step.
    virtual void saveState(StepState &s) = 0;
};

// The kernel of the program.
std::unique_ptr<StepKernel> makeLinearKernel();

} // namespace kx::solver
