/*
 * Appends the zero records first and rewrites the directory entry last, so a failed record write
 * leaves the entry as it was.
 */
#include "solver/excavation/stress_block.h"

#include "solver/io/result_file.h"

#include <vector>

namespace kx::solver {

bool layOutStressBlock(io::RecordFile &rst, int32_t step, const SolverModel &model)
{
    io::ResultEntry entry{};
    if (!io::readResultEntry(rst, step, entry))
        return false;
    const std::vector<std::byte> zero(static_cast<std::size_t>(rst.recordLength()));
    int32_t r = entry[2];
    for (int e = 1; e <= model.nelem; ++e) {
        const int points = elementKind(model.elements(e).type()).points;
        // The increment comes first: with a node map ending at 49, points 4, 2 and 1 fill records
        // 50 to 56.
        for (int ip = 0; ip < points; ++ip)
            if (!rst.write(++r, zero))
                return false;
    }
    entry[3] = r;
    entry[4] = r;
    return io::writeResultEntry(rst, step, entry) && rst.flush();
}

} // namespace kx::solver
