/*
 * Reduces errno to a smaller set of numbers and raises err::Io with the caller's sub-code, so
 * errno must still hold the failure on entry.
 */
#include "library/files/io_report.h"

#include <cerrno>

namespace kx::files {

namespace {

int platformErrno(int e)
{
    switch (e) {
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EWOULDBLOCK:
    case EISDIR:
        return EACCES;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return ENOENT;
    case EDQUOT:
    case EFBIG:
        return ENOSPC;
    case ENFILE:
        return EMFILE;
    // Numbers without a substitute pass unchanged.
    default:
        return e;
    }
}

} // namespace

int reportIoError(ErrorInfo info)
{
    errno = platformErrno(errno);
    return RaiseError(err::Io, info);
}

} // namespace kx::files
