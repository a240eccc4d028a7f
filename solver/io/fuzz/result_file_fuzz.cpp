// Reads arbitrary bytes as a result file the way a restart and the dump tool do: in 40- and
// 44-byte records, every step's directory entry, the records the entry points at (bounded by
// the file) and the element types of the type block. Any crash, overrun or read of a record
// that does not exist whole is a finding.

#include "platform/formats/little_endian.h"
#include "platform/formats/result_layout.h"
#include "solver/io/record_file.h"
#include "solver/io/result_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

const std::string &scratchPath()
{
    static const std::string path = "/tmp/kx-result-fuzz-" + std::to_string(::getpid()) + ".RST";
    return path;
}

void walk(int recordLength)
{
    namespace R = kx::rst;
    using namespace kx::solver::io;
    RecordFile rst;
    if (!rst.open(scratchPath(), recordLength, false))
        return;
    const int64_t records = rst.recordCount();
    std::byte rec[R::RecordLength44];
    for (int32_t step = 1; step <= 20; ++step) {
        ResultEntry entry{};
        if (!readResultEntry(rst, step, entry))
            break;
        if (entry[R::DirBase] < R::Step1Base)
            continue;
        const int64_t end = std::min<int64_t>(
            {entry[R::DirEndDisplacements], records, int64_t(entry[R::DirBase]) + 4096});
        for (int64_t r = int64_t(entry[R::DirBase]) + 1; r <= end; ++r) {
            const std::span<std::byte> out(rec, static_cast<std::size_t>(recordLength));
            if (!rst.read(static_cast<int32_t>(r), out))
                std::abort(); // counted as a whole record above
            if (r > entry[R::DirEndTypes])
                continue;
            for (int i = 0; i < R::TypesPerRecord; ++i) {
                const int type = kx::readLeInt16(out, 2 * static_cast<std::size_t>(i));
                if (type >= 1 && type <= 6 && stressPoints(type) < 1)
                    std::abort();
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::FILE *f = std::fopen(scratchPath().c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    walk(kx::rst::RecordLength40);
    walk(kx::rst::RecordLength44);
    return 0;
}
