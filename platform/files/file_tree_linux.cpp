/*
 * Wraps std::filesystem calls in their error_code forms, so that a failed system call comes back
 * as a number or an empty result. The functions work on names and keep no state: what a query
 * answered may no longer hold when the next call runs.
 */
#include "platform/files/file_tree.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace kx::platform {

namespace fs = std::filesystem;

int renameFile(const std::string &from, const std::string &to)
{
    std::error_code ec;
    fs::rename(from, to, ec);
    return ec.value();
}

int removePath(const std::string &path)
{
    std::error_code ec;
    // A missing path makes remove return false with ec clear, so it gives 0.
    fs::remove(path, ec);
    return ec.value();
}

int removeTree(const std::string &path)
{
    std::error_code ec;
    fs::remove_all(path, ec);
    return ec.value();
}

int makeFolders(const std::string &path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    // Something else under the name itself is what the system's mkdir says it is, not a file
    // on the way.
    if (std::error_code look;
        ec == std::errc::not_a_directory && fs::exists(path, look) && !fs::is_directory(path, look))
        return EEXIST;
    return ec.value();
}

bool isFolder(const std::string &path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool sameFile(const std::string &a, const std::string &b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

std::optional<std::uint64_t> fileSize(const std::string &path)
{
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    // On failure size holds the largest value of its type, so ec is tested before size is used.
    if (ec)
        return std::nullopt;
    return static_cast<std::uint64_t>(size);
}

std::string temporaryFolder()
{
    std::error_code ec;
    const fs::path folder = fs::temp_directory_path(ec);
    return ec ? std::string() : folder.string();
}

std::string currentFolder()
{
    std::error_code ec;
    const fs::path folder = fs::current_path(ec);
    return ec ? std::string() : folder.string();
}

std::string absolutePath(const std::string &path)
{
    std::error_code ec;
    const fs::path out = fs::absolute(path, ec);
    return ec ? std::string() : out.string();
}

std::string resolvedPath(const std::string &path)
{
    std::error_code ec;
    // The leading part that exists is resolved through its links, the rest only normalized as
    // text: with /a a link to /b and no x in it, /a/x/../y gives /b/y.
    const fs::path out = fs::weakly_canonical(path, ec);
    return ec ? std::string() : out.string();
}

} // namespace kx::platform
