#pragma once
// Construction steps of a model held in memory, solved by the solver program. Every step's mesh
// holds the elements active in it with their nodes numbered anew, and one element group per
// element, so that each element carries its state into the next step by its identity. The steps
// are written as the work files of a test folder and run through MAIN with a fake controller;
// the result file is read back by the model's own node and element numbers.

#include "solver/loads/step_load.h"
#include "solver/model/solver_data.h"
#include "solver/run/run_control.h"
#include "solver/testing/solver_input_builder.h"
#include "solver/testing/temp_dir.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kx::solver::testing {

// What one construction step does besides the constants, restraints and prescribed values that
// the model holds when the step is added (a prescribed value is the step's increment).
struct Stage
{
    StepLoads loads;
    std::vector<double> factors;           // load increment factors; fewer than two: one increment
    int iterationLimit = 5;                // input value; a step allows 20 times as many iterations
    int tolerance = 1;                     // input value, per cent
    std::array<double, 4> initialStress{}; // first step only: the stress of every point
    std::vector<int> placed;               // elements added in this step (their weight loads it)
    bool memberChange = false; // the stored states are converted to the step's constants
};

class StagedRun
{
public:
    // `model` holds every element of every step; `inactive` names those placed later.
    explicit StagedRun(SolverModel model, const std::vector<int> &inactive = {});

    // The constants, restraints and prescribed values that the next added step takes.
    SolverModel &model() { return m_model; }
    // Adds a step as model() stands now.
    void add(const Stage &stage);
    // Keeps the stored points of `element` at the end of every load increment of the run.
    void watch(int element) { m_watched = element; }

    // Writes the work files and runs the program over them.
    RunOutcome run();

    // The error codes the run sent.
    const std::vector<int16_t> &errors() const { return m_errors; }
    const std::string &console() const { return m_console; }
    // Total displacement of `node` in direction f (1 x, 2 y) at the end of `step`; NaN when the
    // step's mesh does not hold the node.
    double displacement(int step, int node, int f) const;
    // The stored points of `element` at the end of `step`; empty when the step's mesh does not
    // hold the element.
    std::vector<PointState> points(int step, int element) const;
    // Stress points of the step's result.
    int storedPoints(int step) const;
    // Continuum points of the step in a state other than elastic.
    int yieldedPoints(int step) const;
    // The watched element's points at the end of every load increment, in the order of the run.
    std::vector<std::vector<PointState>> history() const;

private:
    // One step as written: its input and where the model's nodes and elements went in it.
    struct WrittenStep
    {
        BuilderStep input;
        std::vector<int> node;    // model node -> step node (0: not in the step)
        std::vector<int> element; // model element -> step element (0: not in the step)
        std::vector<int> before;  // step element -> stress records before its first
        bool memberChange = false;
    };
    const WrittenStep &written(int step) const;
    std::vector<PointState> readPoints(const std::vector<char> &rst, int step, int element) const;

    SolverModel m_model;
    std::vector<char> m_active;
    std::vector<WrittenStep> m_steps;
    int m_watched = 0;
    TempDir m_dir;
    std::vector<char> m_result;
    std::vector<int16_t> m_errors;
    std::string m_console;
    std::vector<std::vector<std::vector<PointState>>> m_history; // per step, per increment
};

} // namespace kx::solver::testing
