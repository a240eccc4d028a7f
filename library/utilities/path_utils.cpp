/*
 * Splits a path at its last '/' and at the last dot of the file name, purely as text, so that
 * directory, title and extension joined give the path back; making a path absolute is the one step
 * here that goes through the platform layer.
 */
#include "library/utilities/path_utils.h"

#include "platform/files/file_tree.h"

#include <filesystem>
#include <unistd.h>

namespace kx {

namespace {

// Cutting the folders off first keeps their dots out of title and extension: "/a.b/c" has the
// title "c" and no extension.
std::string_view fileNamePart(std::string_view path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string GetPathDrive(std::string_view)
{
    return {};
}

std::string GetPathDir(std::string_view path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string{} : std::string(path.substr(0, slash + 1));
}

std::string GetPathTitle(std::string_view path)
{
    std::string_view name = fileNamePart(path);
    // A name whose one dot comes first, such as ".conf", gets an empty title and is all extension.
    std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string GetPathExt(std::string_view path)
{
    std::string_view name = fileNamePart(path);
    std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string{} : std::string(name.substr(dot));
}

std::string GetFullPath(std::string_view path)
{
    const std::string absolute = platform::absolutePath(std::string(path));
    if (absolute.empty())
        return std::string(path);
    return std::filesystem::path(absolute).lexically_normal().string();
}

} // namespace kx
