#pragma once
// Equation numbers of the free degrees of freedom and the skyline profile of the stiffness matrix.

#include "solver/model/solver_data.h"

#include <iosfwd>
#include <string>

namespace kx::solver {

// Turns the restraint codes (3 x NPOIN: 0 free, positive fixed, negative prescribed) into
// equation numbers in place: free -> 1, 2, ...; fixed -> 0; prescribed codes stay. Returns NEQ.
void EQNUM(Mat1<int> &codes, int &neq, int npoin);

// Column heights of the element connectivity and the diagonal addresses (sky.diag, NEQ entries);
// NAD is the length of the skyline vector. Prints "MTOTV_,NEQ" and "NAD,NEQ=" to `console`
// when it is given and NEQ > 1.
void PROFIL(int nelem, int neq, const Mat1<int> &codes, const Vec1<ElementRecord> &elements,
            Skyline &sky, int &nad, std::ostream *console = nullptr);

// "node N, x" for an equation number, for messages.
std::string describeEquation(const Mat1<int> &codes, int equation);

} // namespace kx::solver
