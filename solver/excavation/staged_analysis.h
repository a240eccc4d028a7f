#pragma once
// Construction steps solved in memory: one mesh whose elements are excavated or placed step by
// step, with the state of every stress point carried from one step into the next by element
// identity. Each step runs its load increments and initial-stress equilibrium iterations through
// the same routines as the run loop (assembly, skyline solution, displacement update, stress
// update, convergence test). For tests and tools that have no files.

#include "solver/loads/step_load.h"
#include "solver/model/solver_data.h"

#include <array>
#include <iosfwd>
#include <vector>

namespace kx::solver {

// What a step does besides its loads.
struct StageControl
{
    std::vector<double> factors; // load increment factors (cut where their sum passes 1); empty:
                                 // one increment of 1.0
    int iterationLimit = 5;      // input value; a step allows 20 times as many iterations
    double tolerance = 1.0;      // input value; the test passes below 0.1 x this, in per cent
    std::array<double, 4> initialStress{}; // first step only: the stress of every point

    std::vector<int> excavated;     // elements removed at the start of this step
    std::vector<int> placed;        // elements added in this step (their weight is loaded)
    std::vector<int> boundaryNodes; // nodes of the excavation boundary that receive the release
    double releaseRatio = 100.0;    // per cent of the release forces applied in this step
    // Take the release stresses from the end of the previous step; false reuses the stresses of
    // the last reference (a release spread over several steps).
    bool newReference = true;
};

struct StageReport
{
    int neq = 0;
    int increments = 0;
    int iterations = 0; // all iterations of the step
    double lastError = 0.0;
    int yieldedPoints = 0; // continuum points in a state other than 0 at the end of the step
};

// State of one element.
struct ElementState
{
    // Continuum points: (state, kappa, xx, yy, xy, zz). Joint points: state, kappa = tau,
    // stress[0] = normal stress, stress[1..2] = x, y (the record layout of the result file).
    std::vector<PointState> points;
    std::array<double, 2> boltStress{};
    std::array<double, 6> beamEnd{}; // accumulated end displacements (u, v, rotation) x 2
    int yieldFlag = 0;
};

class StagedAnalysis
{
public:
    // `model` holds every element of every step; `inactive` names those placed later.
    explicit StagedAnalysis(SolverModel model, const std::vector<int> &inactive = {});

    // Solves the next step. Materials, restraint codes and prescribed values may be changed
    // through model() between steps (a prescribed value is the step's increment); the stored
    // states of elements whose constants changed are converted at the step start.
    SolverStatus runStep(const StageControl &control, const StepLoads &loads,
                         StageReport *report = nullptr, std::ostream *console = nullptr);

    int solvedSteps() const { return m_step; }
    SolverModel &model() { return m_model; }
    const SolverModel &model() const { return m_model; }
    bool active(int element) const { return m_active[static_cast<std::size_t>(element)] != 0; }
    const ElementState &element(int e) const { return m_states[static_cast<std::size_t>(e)]; }
    const Mat1<double> &displacement() const { return m_total; } // 2 x NPOIN totals
    const Vec1<double> &rotation() const { return m_rotation; }
    // Displacement change of the last step (2 x NPOIN).
    const Mat1<double> &stepDisplacement() const { return m_stepChange; }

private:
    SolverStatus solveStep(const StageControl &control, const StepLoads &loads, StageReport &report,
                           std::ostream *console);
    void resetState(int element);

    SolverModel m_model;
    std::vector<char> m_active;
    std::vector<ElementState> m_states;
    std::vector<std::vector<PointState>> m_reference;
    std::vector<MaterialRecord> m_savedMaterials;
    std::vector<JointRecord> m_savedJoints;
    Mat1<double> m_total;
    Mat1<double> m_stepChange;
    Vec1<double> m_rotation;
    int m_step = 0;
};

} // namespace kx::solver
