#pragma once
// The input layout of the solver-input fuzz target, shared by the target and the program that
// writes its seeds: five little-endian 16-bit lengths (mesh file, ".EXT" list, ".EMA" list, the
// extended step file and the member-change file the lists may name), then those files' bytes in
// this order, then the data file (the rest). A length of 0xFFFF leaves that file out.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kx::solver::fuzz {

inline constexpr const char *kBase = "~FUZ0001";
inline constexpr std::size_t kFileCount = 5;
// The files before the data file, as the work folder holds them.
inline const char *const kFileNames[kFileCount] = {"~FUZ0001.MSH", "~FUZ0001.EXT", "~FUZ0001.EMA",
                                                   "step.txt", "change.txt"};
inline constexpr std::size_t kHeaderSize = 2 * kFileCount;
inline constexpr std::uint16_t kAbsent = 0xFFFF;

// One input: the files in the order of kFileNames (absent ones empty and not `present`), then
// the data file.
inline std::string packSeed(const std::vector<std::string> &files, const std::vector<bool> &present,
                            const std::string &data)
{
    std::string header, body;
    for (std::size_t i = 0; i < kFileCount; ++i) {
        const std::size_t n = present[i] ? files[i].size() : kAbsent;
        header += static_cast<char>(n & 0xFF);
        header += static_cast<char>((n >> 8) & 0xFF);
        if (present[i])
            body += files[i];
    }
    return header + body + data;
}

// Writes the files of one input into `folder`: the data file as kBase + ".DAT", the others
// under kFileNames. False, nothing written, for an input shorter than the lengths.
inline bool unpackSeed(const std::uint8_t *data, std::size_t size,
                       const std::filesystem::path &folder)
{
    if (size < kHeaderSize)
        return false;
    const auto put = [&](const std::string &name, std::size_t at, std::size_t n) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data + at), static_cast<std::streamsize>(n));
    };
    std::size_t at = kHeaderSize;
    for (std::size_t i = 0; i < kFileCount; ++i) {
        const std::size_t len = std::size_t(data[2 * i]) | std::size_t(data[2 * i + 1]) << 8;
        if (len == kAbsent)
            continue;
        const std::size_t n = std::min(len, size - at);
        put(kFileNames[i], at, n);
        at += n;
    }
    put(std::string(kBase) + ".DAT", at, size - at);
    return true;
}

} // namespace kx::solver::fuzz
