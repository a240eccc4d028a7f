/*
 * Reads the status words of the directory records in step order and stops at the first that is
 * neither -33 nor 1, so a marked step after a gap is not counted.
 */
#include "platform/formats/analysed_steps.h"

#include "platform/formats/solver_input_layout.h"

#include <algorithm>

namespace kx::msh {

namespace {

std::int32_t meshWord(const Bytes &mesh, int record, int word)
{
    ByteReader r(mesh, "mesh data");
    r.seek(wordByte(record, word));
    return r.i32();
}

} // namespace

int countAnalysedSteps(const Bytes &mesh, int stepCount)
{
    int n = 0;
    // A stepCount of zero or less gives 0 without reading the directory.
    for (int k = 1; k <= std::min(stepCount, kMaxSteps); ++k) {
        const std::int32_t status = meshWord(mesh, directoryRecord(k), kDirStatus);
        if (status != -33 && status != 1)
            break;
        ++n;
    }
    return n;
}

int countAnalysedSteps(const Bytes &mesh)
{
    return countAnalysedSteps(mesh, meshWord(mesh, kHeaderRecord, 0));
}

} // namespace kx::msh
