#include "solver/excavation/step_status.h"

#include "solver/io/byte_order.h"

#include <vector>

namespace kx::solver {

bool resetLaterSteps(io::RecordFile &mesh, int32_t first, int32_t mstep)
{
    std::vector<std::byte> rec(static_cast<std::size_t>(mesh.recordLength()));
    for (int32_t step = first + 1; step <= mstep; ++step) {
        if (!mesh.read(step + 1, rec))
            return false;
        if (io::readI4(rec, kStepStatusOffset) == 0)
            continue;
        io::writeI4(rec, kStepStatusOffset, 0);
        if (!mesh.write(step + 1, rec))
            return false;
    }
    return mesh.flush();
}

} // namespace kx::solver
