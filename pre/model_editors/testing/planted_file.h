#pragma once
// What may lie in the material library under a material's file name: the tests check that the
// library never blocks on it, reads it whole or writes through it.

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

namespace kx::pre::testing {

enum class Planted { Fifo, LinkToDevZero, Oversized, LinkOutOfTheFolder, DanglingLinkOut };

// An oversized file's size: sparse, so no disk is taken.
constexpr std::uintmax_t kPlantedFileBytes = 200u << 20;

// Puts `what` at `file`, a file of `bytes` then nothing up to kPlantedFileBytes for Oversized; a
// link out leads to `outside`, made holding `bytes` unless the link is to dangle. False when the
// FIFO could not be made.
inline bool plant(Planted what, const std::filesystem::path &file,
                  const std::filesystem::path &outside, const std::string &bytes)
{
    namespace fs = std::filesystem;
    switch (what) {
    case Planted::Fifo:
        return ::mkfifo(file.c_str(), 0600) == 0;
    case Planted::LinkToDevZero:
        fs::create_symlink("/dev/zero", file);
        break;
    case Planted::Oversized:
        std::ofstream(file, std::ios::binary) << bytes;
        fs::resize_file(file, kPlantedFileBytes);
        break;
    case Planted::LinkOutOfTheFolder:
        std::ofstream(outside, std::ios::binary) << bytes;
        fs::create_symlink(outside, file);
        break;
    case Planted::DanglingLinkOut:
        fs::create_symlink(outside, file);
        break;
    }
    return true;
}

} // namespace kx::pre::testing
