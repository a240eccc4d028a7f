#include "library/utilities/temp_file_name.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>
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

// The numbers whose stem (prefix + 5 digits) is taken, alone or with any extension.
std::vector<bool> takenNumbers(int dirFd, std::string_view prefix)
{
    std::vector<bool> taken(TempFileLastNumber + 1, false);
    int fd = ::dup(dirFd);
    if (fd < 0)
        return taken;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return taken;
    }
    ::rewinddir(dir);
    while (dirent *e = ::readdir(dir)) {
        std::string_view name(e->d_name);
        if (!prefixMatches(name, prefix) || name.size() < prefix.size() + Digits)
            continue;
        std::string_view digits = name.substr(prefix.size(), Digits);
        if (name.size() > prefix.size() + Digits && name[prefix.size() + Digits] != '.')
            continue;
        long n = 0;
        bool ok = true;
        for (char c : digits) {
            if (c < '0' || c > '9') {
                ok = false;
                break;
            }
            n = n * 10 + (c - '0');
        }
        if (ok && n <= TempFileLastNumber)
            taken[static_cast<std::size_t>(n)] = true;
    }
    ::closedir(dir);
    return taken;
}

} // namespace

bool CreateTempFileIn(std::string &result, std::string_view folder, std::string_view extension,
                      std::string_view prefix)
{
    std::error_code ec;
    std::filesystem::path dirPath =
        std::filesystem::absolute(std::string(folder), ec).lexically_normal();
    if (ec)
        return false;
    std::string dir = dirPath.string();
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    std::string ext = extension.empty() ? std::string(".TMP") : std::string(extension);
    if (ext[0] != '.')
        ext = "." + ext;

    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return false;
    // Serializes the probe and the create among our own threads and processes.
    while (::flock(dirFd, LOCK_EX) != 0 && errno == EINTR) {
    }
    bool made = false;
    std::vector<bool> taken = takenNumbers(dirFd, prefix);
    for (long n = 0; n <= TempFileLastNumber && !made; ++n) {
        if (taken[static_cast<std::size_t>(n)])
            continue;
        char digits[16];
        std::snprintf(digits, sizeof digits, "%05ld", n);
        std::string name = std::string(prefix) + digits + ext;
        int fd = ::openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            result = dir + name;
            made = true;
        } else if (errno != EEXIST) {
            break; // the folder refuses files: no other number will do better
        }
    }
    ::close(dirFd); // releases the lock
    return made;
}

} // namespace kx
