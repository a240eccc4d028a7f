#include "platform/settings/locked_update.h"

#include "platform/files/atomic_replace.h"
#include "platform/settings/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx::platform {

namespace {

class Fd
{
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The most copies of one damaged file kept beside it: more is no accident but a loop.
constexpr int kMostSetAside = 1000;

// Renames `path` to the first free name of "NAME.damaged", "NAME.damaged-2", ...; never over a
// file. The name taken, or empty with errno set.
std::filesystem::path setAside(const std::filesystem::path &path)
{
    for (int n = 1; n <= kMostSetAside; ++n) {
        std::filesystem::path aside = path;
        aside += n == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(n);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return aside;
        if (errno != EEXIST)
            return {};
    }
    errno = EEXIST;
    return {};
}

bool notWritten(const std::filesystem::path &path, int error)
{
    tellSettingsFile(SettingsFileNotice{path, SettingsFileState::NotWritten, error, {}});
    return false;
}

bool makeFolders(const std::filesystem::path &dir)
{
    if (dir.empty())
        return true;
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec))
        return true;
    if (!makeFolders(dir.parent_path()))
        return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

} // namespace

std::optional<std::string> readWholeFile(const std::filesystem::path &path)
{
    SettingsFileText read = readSettingsFile(path);
    if (read.state != SettingsFileState::Read)
        return std::nullopt;
    return std::move(read.text);
}

bool lockedUpdate(
    const std::filesystem::path &path, const std::filesystem::path &lockPath,
    const std::function<bool(const std::optional<std::string> &old, std::string &content)> &edit,
    const SettingsTextCheck &parses, DamagedText damagedText)
{
    if (!makeFolders(path.parent_path()) || !makeFolders(lockPath.parent_path()))
        return notWritten(path, errno);
    Fd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.get() < 0)
        return notWritten(path, errno);
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return notWritten(path, errno);
    }
    // The lock is released when `lock` closes.
    SettingsFileText read = readSettingsFile(path);
    if (read.state != SettingsFileState::Read && read.state != SettingsFileState::Missing)
        return false; // left alone (and said so): no settings file, or one not readable now
    std::optional<std::string> old;
    const bool damaged = read.state == SettingsFileState::Read && parses && !parses(read.text);
    if (read.state == SettingsFileState::Read && (!damaged || damagedText == DamagedText::Given))
        old = std::move(read.text);
    std::string content;
    if (!edit(old, content))
        return true; // a damaged file stays where it is until there is something to write
    if (damaged) {
        const std::filesystem::path aside = setAside(path);
        if (aside.empty())
            return notWritten(path, errno);
        tellSettingsFile(SettingsFileNotice{path, SettingsFileState::SetAside, 0, aside});
    }
    ReplaceOptions options;
    options.mode = 0600;
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte *>(content.data()),
                                           content.size());
    if (const ReplaceResult written = replaceFile(path.string(), bytes, options); !written.ok())
        return notWritten(path, written.error);
    return true;
}

} // namespace kx::platform
