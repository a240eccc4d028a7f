#pragma once
// Values the run-level tests read back from the result file of a test folder.

#include "platform/formats/little_endian.h"
#include "solver/io/record_file.h"
#include "solver/io/result_file.h"
#include "solver/io/result_layout.h"
#include "solver/testing/program_run.h"
#include "solver/testing/temp_dir.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace kx::solver::testing {

// Total displacement of `node` in direction `axis` (0 x, 1 y) at the end of `step`; NaN when
// the result file does not hold it.
inline double storedDisplacement(const TempDir &dir, int step, int node, int axis)
{
    namespace R = io::result_layout;
    io::RecordFile rst;
    io::ResultEntry entry{};
    std::vector<std::byte> rec(44);
    const int per = R::DisplacementsPerRecord / 2;
    if (!rst.open(dir.file(workFile(".RST")), 44, false) ||
        !io::readResultEntry(rst, step, entry) ||
        !rst.read(entry[R::DirEndStresses] + 1 + (node - 1) / per, rec))
        return std::nan("");
    return readLeFloat(rec, static_cast<std::size_t>(8 * ((node - 1) % per) + 4 * axis));
}

} // namespace kx::solver::testing
