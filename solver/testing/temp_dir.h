#pragma once
// A private folder under the system temporary folder for one test; removed when the test passed,
// kept (and named on the output) when it failed.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace kx::solver::testing {

class TempDir
{
public:
    TempDir()
    {
        std::random_device rd;
        const auto base = std::filesystem::temp_directory_path();
        for (;;) {
            m_path = base / ("kx-solver-" + std::to_string(rd()));
            if (std::filesystem::create_directory(m_path))
                break;
        }
    }
    ~TempDir()
    {
        if (::testing::Test::HasFailure())
            std::cerr << "kept " << m_path << '\n';
        else
            std::filesystem::remove_all(m_path);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    // The folder with its trailing separator, as the solver's command line carries it.
    std::string folder() const { return m_path.string() + "/"; }
    std::string file(const std::string &name) const { return (m_path / name).string(); }
    bool exists(const std::string &name) const { return std::filesystem::exists(m_path / name); }

private:
    std::filesystem::path m_path;
};

} // namespace kx::solver::testing
