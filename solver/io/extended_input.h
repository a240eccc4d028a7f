#pragma once
// The extended-mode input: the lists ".EXT" (per step an extended flag and the file of the step's
// property tables and nodal values) and ".EMA" (per step a member-change flag and the file of the
// joint properties that change), and the step files they name. All are fixed-column text lines
// as a formatted read takes them: a field beyond the end of a line is blank, a blank number is 0.
// Every reader returns 0 or the run's error code, with a detail for the console.

#include "solver/model/solver_data.h"

#include <istream>
#include <string>

namespace kx::solver::io {

// One line of a list: (I4,I4,A240) step, flag, file name (trailing blanks removed).
struct ListLine
{
    int step = 0;
    int flag = 0;
    std::string file;
};

// Reads one list line; false at the end of the file or when a number field is not a number.
bool readListLine(std::istream &in, ListLine &line);
// Reads (and drops) one line; false at the end of the file.
bool skipLine(std::istream &in);

// Code of an extended step file and the text the run control writes to the iteration log.
struct ExtendedReadResult
{
    int code = 0;
    std::string log;    // "EXT2", "alloc3" ... or empty
    std::string detail; // console text
};

// The property tables, element table indices and nodal values of an extended step for a mesh of
// `nelem` elements and `npoin` nodes. A node line out of order gives 133 ("EXT2"); tables too
// large to hold give 133 ("alloc3"); a read error, a premature end or a value that names no
// element, node or table gives 164.
ExtendedReadResult readExtendedTables(std::istream &in, int nelem, int npoin, ExtendedTables &ext);

// A member-change file: the joint property rows after each "//Join" count replace those of
// `joints` (MAX_JOIN rows). A count above MAX_JOIN gives 107; a read error or a joint number
// outside the table gives 164.
ExtendedReadResult readMemberChanges(std::istream &in, Vec1<JointRecord> &joints);

} // namespace kx::solver::io
