#include "platform/settings/locked_update.h"

#include "platform/files/atomic_replace.h"
#include "platform/settings/settings_file.h"

#include <cerrno>
#include <fcntl.h>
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
    const std::function<bool(const std::optional<std::string> &old, std::string &content)> &edit)
{
    if (!makeFolders(path.parent_path()) || !makeFolders(lockPath.parent_path()))
        return false;
    Fd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.get() < 0)
        return false;
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }
    // The lock is released when `lock` closes.
    SettingsFileText read = readSettingsFile(path);
    if (read.state != SettingsFileState::Read && read.state != SettingsFileState::Missing)
        return false; // left alone: no settings file of ours, or one that cannot be read now
    std::optional<std::string> old;
    if (read.state == SettingsFileState::Read)
        old = std::move(read.text);
    std::string content;
    if (!edit(old, content))
        return true;
    ReplaceOptions options;
    options.mode = 0600;
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte *>(content.data()),
                                           content.size());
    if (!replaceFile(path.string(), bytes, options).ok())
        return false;
    return true;
}

} // namespace kx::platform
