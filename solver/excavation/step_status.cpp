/*
 * Walks the step directory record by record, reading, clearing the status word and writing back;
 * the first failed read or write ends the walk, with the steps before it already reset.
 */
#include "solver/excavation/step_status.h"

#include "platform/formats/little_endian.h"
#include "platform/formats/solver_input_layout.h"

#include <vector>

namespace kx::solver {

bool resetLaterSteps(io::RecordFile &mesh, int32_t first, int32_t mstep)
{
    std::vector<std::byte> rec(static_cast<std::size_t>(mesh.recordLength()));
    const std::size_t status = msh::wordOffset(msh::kDirStatus);
    for (int32_t step = first + 1; step <= mstep; ++step) {
        const int32_t record = msh::recordFromOne(msh::directoryRecord(step));
        if (!mesh.read(record, rec))
            return false;
        // The record already says not analysed, so the write is saved.
        if (readLeInt32(rec, status) == 0)
            continue;
        writeLeInt32(rec, status, 0);
        if (!mesh.write(record, rec))
            return false;
    }
    return mesh.flush();
}

} // namespace kx::solver
