/*
 * Gives a test a unique folder for its files and reads or writes whole files as raw bytes.
 */
#pragma once
// A private folder under the system temporary folder, removed when the test passed (kept for
// inspection when it failed).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kx::testing {

class TempDir
{
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kx_files_XXXXXX").string();
        // mkdtemp fills in the X characters in place. If it fails, m_path stays empty, file
        // returns the bare name and the destructor removes nothing.
        if (::mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempDir()
    {
        if (!m_path.empty() && !::testing::Test::HasFailure()) {
            // The error_code form reports a failed removal without throwing from the destructor.
            std::error_code ec;
            std::filesystem::remove_all(m_path, ec);
        }
    }
    // A copy would remove the same folder while the other still uses it.
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    std::string file(const std::string &name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline std::string readBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace kx::testing
