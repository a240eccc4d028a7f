#pragma once
// Reads the solver input of a step: the step directory of the mesh file, the data file's step
// header, materials and member sets, restraints and member groups, and the step's mesh. Every
// count, number and offset taken from the files is checked; unusable input ends the run with its
// error code (RunEnd), never with an access outside an array.

#include "solver/io/console.h"
#include "solver/io/record_file.h"
#include "solver/io/step_record.h"
#include "solver/model/solver_data.h"

#include <array>
#include <string>
#include <vector>

namespace kx::solver::io {

// A model file version whose input has five values a beam set (versions up to 5 have three).
inline constexpr int16_t CurrentInputVersion = 6;

// The answers of the controller that the reader needs.
class ControllerQueries
{
public:
    virtual ~ControllerQueries() = default;
    // The extended physical-model values of a step: first (wParam 1) or second (wParam 0).
    virtual bool extendedValue(int32_t step, bool first) = 0;
    virtual int16_t fileVersion() = 0;
};

// What INDATA hands to the run control besides the model.
struct StepInput
{
    int nstre = 3;
    int residualMode = 1;
    int yieldCriterion = 0;
    int modulusOption = 0;
    int iterationLimit = 0; // as input; the run control multiplies it by 20
    int tolerance = 0;
    int leve = 0;
    int ibf = 0;
    int nopen = 0;
    int mincs = 0;
    int ninfe = 0;
    int njoin = 0;
    int nbolt = 0;
    int nbeam = 0;
    int nprsv = 0; // prescribed values in the table
    int restraintCount = 0;
    std::array<double, 4> initialStress{};
    double releaseRatio = 0.0;   // per cent
    std::vector<double> factors; // max(MINCS, 20) increment factors (zero where not read)
    std::vector<int> flaggedGroups;
    int64_t memberGroupOffset = -1; // offset of the member-group section, -1 when not located
    std::array<bool, 2> extended{}; // first and second extended physical-model values
};

// Result of DATAFILE.
struct DataFileInfo
{
    int32_t mstep = 0;
    int32_t nstep = 0; // first step with status 0
};

// DATAFILE: finds the number of steps and the first step to solve from the mesh file.
// Errors: 112 (open), 111 (read, or a step count outside 1..20), 157 (every step solved).
DataFileInfo readDataFileInfo(const std::string &meshPath, Console &console);

class InputReader
{
public:
    InputReader(RecordFile &mesh, ByteStream &data, ControllerQueries &queries, Console &console);

    // GSIFM: n, the five truncated R4 values of record n + 21, the five I4 words of record n + 1.
    std::array<int32_t, 11> gsifm(int32_t n);
    // GSI: words 0 to 20 of the step record.
    void gsi(int32_t nstep, StepRecord &step);
    // INDATA: fills the model of the step and returns the control values.
    StepInput indata(StepRecord &step, SolverModel &model);
    // RDMSH and RDELEM: the step's element records and node coordinates.
    void rdmsh(const StepRecord &step, SolverModel &model);
    void rdelem(const StepRecord &step, Vec1<ElementRecord> &elements);
    // SKPSEC: skips the point and edge load sections from offset; returns the offset behind them.
    // A list ends where `readStepLoads` ends it: at the first item whose (first) node is 0.
    int64_t skpsec(int64_t offset);
    // MKLINK: member flags of bolts and beams from the member groups.
    void mklink(SolverModel &model, StepInput &input);

private:
    // One segment record of the model part as the pre-processor writes it, read as a member group.
    struct MemberItem
    {
        int kind = 0;        // member kind: 8 beam, 6 wire (bolt), 7 contact, 0 none
        int number = 0;      // member number, the same in every step of the model
        bool marked = false; // condition code 5: the member lies on the excavation surface
        int divisions = 0;   // n: 2n beam or n bolt elements
    };
    MemberItem readMemberItem();
    // The steps of INDATA, in the order they read the data.
    void readControlValues(const StepRecord &step, StepInput &in);
    void readMaterials(const StepRecord &step, SolverModel &model, StepInput &in);
    void readMemberSets(const StepRecord &step, SolverModel &model);
    void readRestraints(StepRecord &step, SolverModel &model, StepInput &in);
    void readFlaggedGroups(const StepRecord &step, StepInput &in);
    void readData(int64_t offset);
    int16_t i2();
    float r4();
    void dataFailure(const char *what);
    void meshFailure(const char *what, int32_t record);

    RecordFile &m_mesh;
    ByteStream &m_data;
    ControllerQueries &m_queries;
    Console &m_console;
    std::vector<int> m_flagged; // flagged member groups, kept from step to step
};

} // namespace kx::solver::io
