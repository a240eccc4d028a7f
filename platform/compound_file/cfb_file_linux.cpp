#include "platform/compound_file/cfb_file.h"

#include "platform/compound_file/cfb_document.h"
#include "platform/files/regular_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kx::cfb {

namespace {

HRESULT openErrno(int e)
{
    switch (e) {
    case ENOENT:
        return STG_E_FILENOTFOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
        return STG_E_PATHNOTFOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return STG_E_ACCESSDENIED;
    case EROFS:
        return STG_E_DISKISWRITEPROTECTED;
    case EMFILE:
    case ENFILE:
        return STG_E_TOOMANYOPENFILES;
    case ENOMEM:
        return STG_E_INSUFFICIENTMEMORY;
    default:
        return STG_E_READFAULT;
    }
}

// A missing folder is a path error, a missing file in an existing folder a file error.
HRESULT missingFileResult(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return STG_E_FILENOTFOUND;
    struct stat st
    {
    };
    if (stat(path.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return STG_E_PATHNOTFOUND;
    return STG_E_FILENOTFOUND;
}

HRESULT openFailure(const std::string &path, int e)
{
    return e == ENOENT ? missingFileResult(path) : openErrno(e);
}

// A whole file read into memory of its own.
class ReadSource : public Source
{
public:
    explicit ReadSource(std::size_t size)
        : m_bytes(std::make_unique_for_overwrite<std::byte[]>(size)), m_size(size)
    {}
    std::byte *data() { return m_bytes.get(); }
    std::span<const std::byte> Bytes() const override { return {m_bytes.get(), m_size}; }

private:
    std::unique_ptr<std::byte[]> m_bytes;
    std::size_t m_size;
};

} // namespace

HRESULT openLockedFile(const std::string &path, bool forWriting, FileLock lock, int &fdOut,
                       int *error)
{
    const auto failedWith = [&](int e, HRESULT hr) {
        if (error)
            *error = e;
        return hr;
    };
    const int flags = forWriting ? O_RDWR : O_RDONLY;
    const int how = lock == FileLock::Exclusive ? LOCK_EX : LOCK_SH;
    // A writer in another process may rename a new file over `path` between our open and lock.
    for (int attempt = 0; attempt < 8; ++attempt) {
        struct stat st
        {
        };
        const int fd = platform::openRegularFile(path, flags, st);
        if (fd < 0) {
            const int e = errno;
            return failedWith(e, openFailure(path, e));
        }
        if (lock != FileLock::None && flock(fd, how | LOCK_NB) != 0) {
            const int e = errno;
            close(fd);
            return failedWith(e, e == EWOULDBLOCK ? STG_E_SHAREVIOLATION : STG_E_LOCKVIOLATION);
        }
        struct stat now
        {
        };
        if (stat(path.c_str(), &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev) {
            fdOut = fd;
            return S_OK;
        }
        close(fd);
    }
    return failedWith(EWOULDBLOCK, STG_E_SHAREVIOLATION);
}

HRESULT createNewFile(const std::string &path, int &fdOut)
{
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return STG_E_FILEALREADYEXISTS;
        return errno == ENOENT ? STG_E_PATHNOTFOUND : openErrno(errno);
    }
    flock(fd, LOCK_EX | LOCK_NB); // nobody else can hold a file we just created
    fdOut = fd;
    return S_OK;
}

HRESULT writeAll(int fd, std::span<const std::byte> b)
{
    while (!b.empty()) {
        const ssize_t k = write(fd, b.data(), b.size());
        if (k < 0 && errno == EINTR)
            continue;
        if (k < 0)
            return errno == ENOSPC ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
        b = b.subspan(static_cast<std::size_t>(k));
    }
    return S_OK;
}

HRESULT syncFile(int fd)
{
    return fsync(fd) == 0 ? S_OK : STG_E_WRITEFAULT;
}

void closeFile(int fd)
{
    if (fd >= 0)
        close(fd);
}

void unlockAndCloseFile(int fd)
{
    if (fd < 0)
        return;
    flock(fd, LOCK_UN);
    close(fd);
}

void removeFile(const std::string &path)
{
    unlink(path.c_str());
}

std::string resolvedPath(const std::string &path)
{
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf) != nullptr)
        return buf;
    return path;
}

std::shared_ptr<const Source> loadFileSource(int fd, HRESULT &hr)
{
    // Read, not mapped: another program may rewrite the file in place (our own writer never
    // does), and a mapping of a file that shrinks under it ends the process with SIGBUS.
    hr = S_OK;
    struct stat st
    {
    };
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        hr = STG_E_READFAULT;
        return nullptr;
    }
    try {
        // Not zeroed first: every byte is overwritten by the read (or the read fails).
        const auto size = static_cast<std::size_t>(st.st_size);
        auto source = std::make_shared<ReadSource>(size);
        if (!platform::readFileAt(fd, source->data(), size, 0)) {
            hr = STG_E_READFAULT;
            return nullptr;
        }
        return source;
    } catch (const std::bad_alloc &) {
        hr = STG_E_INSUFFICIENTMEMORY;
        return nullptr;
    }
}

HRESULT readFileHead(const std::string &path, std::span<std::byte> head, std::size_t &got)
{
    const int e = platform::readFileHead(path, head.data(), head.size(), got);
    if (e == 0)
        return S_OK;
    return e == EIO ? STG_E_READFAULT : openFailure(path, e);
}

} // namespace kx::cfb
