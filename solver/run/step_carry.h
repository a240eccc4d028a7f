#pragma once
// A later construction step taken up where the earlier ones ended: the node map, the carried
// displacements, the stress block, the state file and the strain work file laid out from the
// previous step's records (INDOUT, RDPREV, STRINT, STNINT), and the step's excavation release
// and placement loads from the reference step's stresses (CIOFS, INLOD).
//
// Every element finds its predecessor through the element groups of the mesh file: a group
// names the previous step's group it continues and their elements correspond in order. Records
// are always looked up by that identity, so members, joints and infinite elements never shift
// the records of the elements after them. Every failure ends the run (RunEnd).

#include "platform/formats/solver_input_layout.h"
#include "solver/run/step_state.h"

#include <cstdint>
#include <vector>

namespace kx::solver::carry {

// The mesh-file records of one step: its directory and its value record.
struct MeshStep
{
    int32_t elementBase = 0;
    int32_t groupBase = 0;
    int32_t openBase = 0;
    int nelem = 0;
    int groups = 0;
};
MeshStep readMeshStep(io::RecordFile &mesh, int32_t step, int16_t code);

struct ElementGroup
{
    int previous = 0; // as stored: joint groups continue |previous|
    int first = 0;
    int last = 0;
    int kind = 0;
};
inline constexpr int JointGroup = static_cast<int>(msh::kGroupContact);
std::vector<ElementGroup> readGroups(io::RecordFile &mesh, const MeshStep &m, int16_t code);

// Element types of a step (index from 1) as its element records hold them.
std::vector<int> readElementTypes(io::RecordFile &mesh, const MeshStep &m, int16_t code);

// The previous step's number of every element of a step (index from 1, 0 = no predecessor). A
// group longer than the one it continues, or an element whose predecessor has another type, is
// refused with `code`: its records would belong to other elements.
std::vector<int> elementPredecessors(const std::vector<ElementGroup> &now,
                                     const std::vector<int> &typesNow,
                                     const std::vector<ElementGroup> &before,
                                     const std::vector<int> &typesBefore, int16_t code);

// INDOUT, RDPREV, STRINT, STNINT for step 2 and later.
void carryIntoStep(StepState &s);

// INLOD: the release loads of the excavation (times the release factor of the step's release
// ratio) and the weight of the elements placed in the step, added to s.load. The step's
// excavation file is built first from the stresses of the reference step. A negative ratio is
// refused when the step has a boundary to release at. From step 2 on, when the step's release
// flag is set.
void addExcavationLoads(StepState &s);

} // namespace kx::solver::carry
