#pragma once
// Loads of a construction step that excavates or places elements: the forces that the excavated
// ground exerted on the remaining structure, applied at the nodes of the excavation boundary and
// scaled by the step's release factor, and the weight of the elements placed in the step.

#include "solver/model/solver_data.h"

#include <array>
#include <functional>
#include <vector>

namespace kx::solver {

// Release factor of a release ratio in per cent (the product taken in single precision). A ratio
// of 0 releases nothing now; a negative ratio is refused (returns false), never turned into a
// full release.
bool releaseFactor(double ratioPercent, double &factor);

// Stored stresses of a continuum element at the end of the reference step, looked up by the
// element's identity. Returns the number of stress points stored for it (0 = none stored).
using ReferenceStresses = std::function<int(int element, std::array<std::array<double, 4>, 4> &)>;

// Nodal forces (2 x NPOIN) that release the stresses of the elements on the excavation boundary:
// for every active continuum element touching a flagged node, -integral B^T s dV plus its weight
// N_k (-gamma) dV, kept at the flagged nodes only. An element whose stored point count does not
// match its type is refused (error 123, naming the element), and so is an element of an
// extended step without a table index (159). `active` (1-based, may be empty = all) selects the
// elements of the current step.
SolverStatus excavationRelease(const SolverModel &model, const std::vector<char> &active,
                               const std::vector<int> &boundaryNodes,
                               const ReferenceStresses &reference, Mat1<double> &nodal);

// Nodal forces (2 x NPOIN) of the weight of the given placed elements, N_k (-gamma) dV at every
// node (in the y direction). Error 159 for an element of an extended step without a table index.
SolverStatus placementWeight(const SolverModel &model, const std::vector<int> &placed,
                             Mat1<double> &nodal);

// load(p) += placement + release x factor at every positive equation of a node.
void addReleaseLoads(const SolverModel &model, const Mat1<double> &release,
                     const Mat1<double> &placement, double factor, Vec1<double> &load);

} // namespace kx::solver
