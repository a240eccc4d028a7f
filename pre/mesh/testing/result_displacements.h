#pragma once
// Reads the nodal displacements of one step back from a result file, from its step directory
// and displacement block alone. Returns nothing when the file is too short for what the
// directory says, so a test never reads past the end.

#include "platform/formats/little_endian.h"
#include "platform/formats/solver_input_layout.h"
#include "solver/io/result_layout.h"

#include <array>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace kx::mesh::testing {

// The status word of a step in the mesh file (0 not analysed or not converged).
inline int32_t meshStepStatus(const std::string &meshPath, int step)
{
    std::ifstream in(meshPath, std::ios::binary);
    in.seekg(
        static_cast<std::streamoff>(msh::wordByte(msh::directoryRecord(step), msh::kDirStatus)));
    std::byte b[4] = {};
    in.read(reinterpret_cast<char *>(b), 4);
    return readLeInt32(b, 0);
}

inline std::optional<std::vector<std::array<double, 2>>>
readStepDisplacements(const std::string &path, int recordLength, int step, int nodeCount)
{
    namespace R = solver::io::result_layout;
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> raw{std::istreambuf_iterator<char>(in), {}};
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte *>(raw.data()),
                                           raw.size());
    const auto recordAt = [&](long long r) {
        return static_cast<std::size_t>((r - 1) * recordLength);
    };
    const std::size_t dir = recordAt(R::directoryRecord(step));
    if (dir + 4 * R::DirectoryWords > bytes.size())
        return std::nullopt;
    const int32_t endStresses = readLeInt32(bytes, dir + 4 * R::DirEndStresses);
    const int32_t endDispl = readLeInt32(bytes, dir + 4 * R::DirEndDisplacements);
    const int32_t needed = (nodeCount + 4) / 5;
    if (endStresses < R::Step1Base || endDispl - endStresses != needed)
        return std::nullopt;
    std::vector<std::array<double, 2>> u(static_cast<std::size_t>(nodeCount));
    for (int i = 0; i < nodeCount; ++i) {
        const std::size_t at =
            recordAt(endStresses + 1 + i / 5) + 8 * static_cast<std::size_t>(i % 5);
        if (at + 8 > bytes.size())
            return std::nullopt;
        u[static_cast<std::size_t>(i)] = {readLeFloat(bytes, at), readLeFloat(bytes, at + 4)};
    }
    return u;
}

} // namespace kx::mesh::testing
