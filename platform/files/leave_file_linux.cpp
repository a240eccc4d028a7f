#include "platform/files/leave_file.h"

#include "platform/files/atomic_replace.h"

#include <cerrno>
#include <cstddef>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx::platform {

namespace {

// 0 when `to` names nothing or an entry of this user that a file may replace.
int mayLeaveAt(const std::string &to)
{
    struct stat st
    {
    };
    if (::lstat(to.c_str(), &st) != 0)
        return errno == ENOENT ? 0 : errno;
    if (st.st_uid != ::geteuid())
        return EPERM;
    return S_ISDIR(st.st_mode) ? EISDIR : 0;
}

int readWhole(const std::string &path, std::vector<std::byte> &bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno;
    int error = 0;
    std::byte chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            error = errno;
        if (n <= 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return error;
}

} // namespace

int leaveFile(const std::string &from, const std::string &to)
{
    if (const int error = mayLeaveAt(to); error != 0)
        return error;
    if (::rename(from.c_str(), to.c_str()) == 0)
        return 0;
    if (errno != EXDEV)
        return errno;
    std::vector<std::byte> bytes;
    if (const int error = readWhole(from, bytes); error != 0)
        return error;
    ReplaceOptions options;
    options.followLinks = false;
    const ReplaceResult r = replaceFile(to, bytes, options);
    if (!r.ok())
        return r.error;
    ::unlink(from.c_str());
    return 0;
}

} // namespace kx::platform
