/*
 * Fills an identity from a single stat call, on a descriptor or on a path; both share one
 * conversion, so the two compare equal when they lead to the same unchanged file.
 */
#include "platform/files/file_identity.h"

#include <sys/stat.h>

namespace kx::platform {

namespace {

std::int64_t nanoseconds(const struct timespec &t)
{
    // Widened before the multiplication: 2 s and 5 ns give 2000000005.
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

FileIdentity fromStat(const struct stat &st)
{
    FileIdentity id;
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = static_cast<std::uint64_t>(st.st_size);
    id.modifiedNs = nanoseconds(st.st_mtim);
    id.changedNs = nanoseconds(st.st_ctim);
    return id;
}

} // namespace

FileIdentity identityOf(int fd)
{
    struct stat st
    {
    };
    return ::fstat(fd, &st) == 0 ? fromStat(st) : FileIdentity{};
}

FileIdentity identityAt(const std::string &path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 ? fromStat(st) : FileIdentity{};
}

} // namespace kx::platform
