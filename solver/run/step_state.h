#pragma once
// Everything the run control hands to the routines of one step: the model, the step record and
// control values, the degree-of-freedom vectors, the skyline and the run's files and links.

#include "solver/io/console.h"
#include "solver/io/input_reader.h"
#include "solver/io/step_record.h"
#include "solver/io/work_files.h"
#include "solver/model/solver_data.h"
#include "solver/run/controller_link.h"

#include <array>
#include <vector>

namespace kx::solver {

struct StepState
{
    SolverModel model;
    StepRecord step;
    io::StepInput input;
    int neq = 0;
    int nad = 0;
    int rstVersion = 0;
    Vec1<double> load;      // NEQ: the step's load vector
    Vec1<double> rhs;       // NEQ: increment load, replaced by the solution
    Vec1<double> residual;  // NEQ: out-of-balance forces
    Mat1<double> total;     // 2 x NPOIN: total displacements
    Mat1<double> increment; // 2 x NPOIN: displacement changes
    Mat1<double> previous;  // 2 x NPOIN: previous totals (convergence test)
    int previousNpoin = 0;  // nodes of the previous step (0 before step 2)
    double previousError = 0.0;
    bool reform = false; // a joint opened or slipped: form the stiffness again
    Skyline sky;

    bool extendedStep = false; // the step has extended tables (model.extended)
    bool memberChange = false; // the member-change flag of the step
    // Per element of the step, its number in the previous step (0: none); set by the carry-over.
    std::vector<int> predecessors;
    // SAVSTA: the property tables of the previous step and, per element (from 1), its material
    // and (joints) adjacent material.
    std::vector<MaterialRecord> savedMaterials;
    std::vector<BoltRecord> savedBolts;
    std::vector<BeamRecord> savedBeams;
    std::vector<JointRecord> savedJoints;
    std::vector<std::array<int, 2>> savedPairs;

    io::WorkFiles *files = nullptr; ///< Not owned.
    ControllerLink *link = nullptr; ///< Not owned.
    Console *console = nullptr;     ///< Not owned.
};

} // namespace kx::solver
