#include "library/utilities/temp_file_name.h"

#include "platform/files/file_calls.h"
#include "platform/files/file_tree.h"
#include "platform/files/folder_entries.h"

#include <cerrno>
#include <filesystem>
#include <vector>

namespace kx {

namespace {

constexpr std::size_t Digits = 5;

bool prefixMatches(std::string_view name, std::string_view prefix)
{
    if (name.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// The number of `name`'s stem (prefix + 5 digits, alone or before an extension); -1 for another
// name.
long stemNumber(std::string_view name, std::string_view prefix)
{
    if (!prefixMatches(name, prefix) || name.size() < prefix.size() + Digits)
        return -1;
    if (name.size() > prefix.size() + Digits && name[prefix.size() + Digits] != '.')
        return -1;
    long n = 0;
    for (char c : name.substr(prefix.size(), Digits)) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n <= TempFileLastNumber ? n : -1;
}

// The numbers whose stem is taken, alone or with any extension.
std::vector<bool> takenNumbers(int dirFd, std::string_view prefix)
{
    std::vector<bool> taken(TempFileLastNumber + 1, false);
    for (const platform::FolderEntry &e : platform::folderEntries(dirFd).entries)
        if (const long n = stemNumber(e.name, prefix); n >= 0)
            taken[static_cast<std::size_t>(n)] = true;
    return taken;
}

// Whether a file of stem `n` other than `mine` is in the folder: made by another process
// between the probe and the create. Each of two such makers lists the folder after its own
// create, so at least the later one sees the other and gives the stem up.
bool stemShared(int dirFd, std::string_view prefix, long n, std::string_view mine)
{
    for (const platform::FolderEntry &e : platform::folderEntries(dirFd).entries)
        if (e.name != mine && stemNumber(e.name, prefix) == n)
            return true;
    return false;
}

} // namespace

bool CreateTempFileIn(std::string &result, std::string_view folder, std::string_view extension,
                      std::string_view prefix)
{
    const std::string absolute = platform::absolutePath(std::string(folder));
    if (absolute.empty())
        return false;
    const std::filesystem::path dirPath = std::filesystem::path(absolute).lexically_normal();
    std::string dir = dirPath.string();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    std::string ext = extension.empty() ? std::string(".TMP") : std::string(extension);
    if (ext[0] != '.')
        ext = "." + ext;

    const int dirFd = platform::openFolder(dir);
    if (dirFd < 0)
        return false;
    // No lock on the folder: anybody who may read a shared folder could hold one for ever.
    // O_EXCL makes each name unique; a stem made twice at once is given up by a maker that
    // sees the other (stemShared) and taken again from a fresh probe.
    bool made = false;
    bool refused = false;
    for (int probe = 0; probe < 100 && !made && !refused; ++probe) {
        const std::vector<bool> taken = takenNumbers(dirFd, prefix);
        for (long n = 0; n <= TempFileLastNumber && !made; ++n) {
            if (taken[static_cast<std::size_t>(n)])
                continue;
            char digits[16];
            std::snprintf(digits, sizeof digits, "%05ld", n);
            std::string name = std::string(prefix) + digits + ext;
            const int fd = platform::createInFolder(dirFd, name, 0600);
            if (fd < 0) {
                if (errno == EEXIST)
                    continue;
                refused = true; // the folder refuses files: no other number will do better
                break;
            }
            platform::closeDescriptor(fd);
            if (stemShared(dirFd, prefix, n, name)) {
                platform::removeInFolder(dirFd, name);
                break; // probe again
            }
            result = dir + name;
            made = true;
        }
    }
    platform::closeDescriptor(dirFd);
    return made;
}

} // namespace kx
