#include "platform/settings/settings_file.h"

#include "platform/files/regular_file.h"

#include <cerrno>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace kx::platform {

namespace {

std::mutex g_reportMutex;
SettingsFileReporter g_reporter;
// Each set-aside copy is told of: a second damage is no repetition of the first.
std::set<std::tuple<std::filesystem::path, SettingsFileState, std::filesystem::path>> g_told;

SettingsFileText leftAlone(const std::filesystem::path &path, SettingsFileState state,
                           int error = 0)
{
    tellSettingsFile(SettingsFileNotice{path, state, error, {}});
    return SettingsFileText{state, {}, {}, error};
}

// Up to `limit` + 1 bytes, so that a file grown past the limit since its size was taken (or a
// file whose size says nothing) is seen to be too large. 0 or the read's errno.
int readBounded(int fd, std::uint64_t limit, std::string &out)
{
    char buffer[65536];
    while (out.size() <= limit) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return 0;
}

} // namespace

SettingsFileText readSettingsFile(const std::filesystem::path &path)
{
    // A FIFO or a device is never opened: its open or its read could wait for ever. A path that
    // cannot be looked at is opened all the same (without blocking), for the open's reason.
    const PathKind kind = pathKind(path.string());
    if (kind != PathKind::Regular && kind != PathKind::Missing)
        return leftAlone(path, SettingsFileState::NotRegular);
    struct stat st
    {
    };
    const int fd = openRegularFile(path.string(), O_RDONLY, st);
    if (fd < 0) {
        const int error = errno;
        // Replaced by another kind of file since it was looked at.
        const PathKind now = pathKind(path.string());
        if (now != PathKind::Regular && now != PathKind::Missing)
            return leftAlone(path, SettingsFileState::NotRegular);
        // Only a file that is not there may be made afresh: one that is there but cannot be read
        // now would lose every value it holds.
        if (error == ENOENT)
            return {};
        return leftAlone(path, SettingsFileState::Unreadable, error);
    }
    SettingsFileText read;
    read.identity = identityOf(fd);
    const int error =
        read.identity.size <= SettingsFileLimit ? readBounded(fd, SettingsFileLimit, read.text) : 0;
    ::close(fd);
    if (read.identity.size > SettingsFileLimit || read.text.size() > SettingsFileLimit)
        return leftAlone(path, SettingsFileState::TooLarge);
    if (error != 0)
        return leftAlone(path, SettingsFileState::Unreadable, error);
    read.state = SettingsFileState::Read;
    return read;
}

void tellSettingsFile(const SettingsFileNotice &notice)
{
    SettingsFileReporter reporter;
    {
        const std::lock_guard<std::mutex> lock(g_reportMutex);
        if (g_reporter && g_told.emplace(notice.path, notice.state, notice.aside).second)
            reporter = g_reporter;
    }
    // Called without the lock: the reporter may read settings itself.
    if (reporter)
        reporter(notice);
}

SettingsFileReporter setSettingsFileReporter(SettingsFileReporter reporter)
{
    const std::lock_guard<std::mutex> lock(g_reportMutex);
    std::swap(g_reporter, reporter);
    return reporter;
}

} // namespace kx::platform
