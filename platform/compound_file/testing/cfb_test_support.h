#pragma once

// Helpers shared by the compound-file tests: a private temporary folder, byte patterns, whole
// streams in and out, and child processes with captured output.

#include "platform/compound_file/compound_file.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kx::cfb::test {

using TempDir = kx::testing_support::TempDir;

// Deterministic bytes that differ for every (size, seed).
std::vector<std::byte> pattern(std::size_t size, std::uint32_t seed);
std::vector<std::byte> readFileBytes(const std::string &path);
void writeFileBytes(const std::string &path, const std::vector<std::byte> &bytes);

HRESULT putStream(Storage &stg, const std::string &name, const std::vector<std::byte> &bytes);
// The whole stream, or an empty vector with a test failure when it cannot be read.
std::vector<std::byte> getStream(Storage &stg, const std::string &name);

struct RunResult
{
    int status = -1; // exit status, -1 when it could not run or was killed
    std::string out;
    std::string err;
};
// Runs `argv` (no shell) with standard input closed.
RunResult runProgram(const std::vector<std::string> &argv);

std::uint32_t crc32(const void *data, std::size_t size);

} // namespace kx::cfb::test
