#pragma once
// The shared private test folder, with the two forms the solver's tests use.

#include "platform/testing/temp_dir.h"

#include <filesystem>
#include <string>

namespace kx::solver::testing {

class TempDir : public kx::testing_support::TempDir
{
public:
    // The folder with its trailing separator, as the solver's command line carries it.
    std::string folder() const { return path().string() + "/"; }
    bool exists(const std::string &name) const { return std::filesystem::exists(path() / name); }
};

} // namespace kx::solver::testing
