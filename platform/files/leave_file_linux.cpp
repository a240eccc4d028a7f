/*
 * Checks who owns the target name, then tries a plain rename, and only when that would cross file
 * systems reads the source whole and writes it through replaceFile. The source is unlinked last,
 * so a failed copy leaves it in place.
 */
#include "platform/files/leave_file.h"

#include "platform/files/atomic_replace.h"
#include "platform/files/regular_file.h"

#include <cerrno>
#include <cstdint>
#include <span>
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
    // lstat looks at a link itself, so the link's own owner decides, not that of the file it leads
    // to.
    if (::lstat(to.c_str(), &st) != 0)
        return errno == ENOENT ? 0 : errno;
    if (st.st_uid != ::geteuid())
        return EPERM;
    return S_ISDIR(st.st_mode) ? EISDIR : 0;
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
    std::vector<std::uint8_t> bytes;
    if (const int error = readRegularFile(from, UINT64_MAX, bytes); error != 0)
        return error;
    ReplaceOptions options;
    options.followLinks = false;
    const ReplaceResult r = replaceFile(to, std::as_bytes(std::span(bytes)), options);
    if (!r.ok())
        return r.error;
    ::unlink(from.c_str());
    return 0;
}

} // namespace kx::platform
