/*
 * Wraps system calls so that a caller gets a plain answer: 0 or the errno where only success
 * matters, and otherwise a descriptor, stream or path with errno left set on failure. The three
 * writers that take a span of bytes share one loop that finishes short writes. Those that open the
 * file themselves also close it and return the first error met. Nothing is remembered between
 * calls, so descriptors handed out are the caller's to close.
 */
#include "platform/files/file_calls.h"

#include <cerrno>
#include <limits>

#include <csignal>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace kx::platform {

namespace {

// Writes every byte to `fd`: 0 or the errno of the write that failed.
int writeAll(int fd, std::span<const std::byte> bytes)
{
    // A short write is carried on from where it stopped: if 4 of 10 bytes are taken, `done` is 4
    // and the next call offers the other 6. An empty span skips the loop and gives 0.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A write that takes nothing would repeat forever, so it ends as EIO; one interrupted by a
        // signal is tried again.
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n == 0)
            return EIO;
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

} // namespace

int accessError(const std::string &path, int mode)
{
    return ::access(path.c_str(), mode) == 0 ? 0 : errno;
}

int lookError(const std::string &path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 ? 0 : errno;
}

bool isLink(const std::string &path)
{
    struct stat st
    {
    };
    // A failed lstat also gives false, so a missing name and a plain file look the same here.
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

int readOpenError(const std::string &path)
{
    // A real open is judged by the effective user, where accessError goes by the real one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

std::optional<mode_t> permissionBits(const std::string &path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    // Drops the file type but keeps the setuid, setgid and sticky bits: 0100644 becomes 0644.
    return st.st_mode & 07777;
}

int makeFolder(const std::string &path, mode_t mode)
{
    return ::mkdir(path.c_str(), mode) == 0 ? 0 : errno;
}

std::FILE *openStream(const std::string &path, const char *mode, bool create)
{
    std::FILE *f = std::fopen(path.c_str(), mode);
    // Only ENOENT leads here, because "w+b" would empty a file that is there but was refused for
    // another reason.
    if (!f && create && errno == ENOENT)
        f = std::fopen(path.c_str(), "w+b");
    return f;
}

int openLocked(const std::string &path, int flags, bool exclusive)
{
    // O_TRUNC is held back because open would empty the file before the lock is asked for.
    const int fd = ::open(path.c_str(), (flags & ~O_TRUNC) | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat st
    {
    };
    int error = 0;
    // A folder opens for reading without complaint, so it is turned away here. Truncation comes
    // last, under the lock, and only for a regular file.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
        error = EACCES;
    else if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
        error = EACCES;
    else if ((flags & O_TRUNC) && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0)
        error = errno;
    if (error == 0)
        return fd;
    ::close(fd);
    // close may change errno, so the saved reason is put back after it.
    errno = error;
    return -1;
}

std::FILE *streamOnDescriptor(int fd, const char *mode)
{
    std::FILE *stream = ::fdopen(fd, mode);
    if (!stream) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return stream;
}

int resizeFile(std::FILE *stream, std::uint64_t size)
{
    // off_t is signed, so a larger size would not survive the cast below.
    if (size > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return EFBIG;
    return ::ftruncate(::fileno(stream), static_cast<off_t>(size)) == 0 ? 0 : errno;
}

int closeDescriptor(int fd)
{
    return ::close(fd) == 0 ? 0 : errno;
}

std::string makePrivateFolder(const std::string &prefix)
{
    std::string path = prefix + "XXXXXX";
    // mkdtemp writes the chosen characters over the X's in place, hence the local copy.
    return ::mkdtemp(path.data()) ? path : std::string();
}

int openFolder(const std::string &path)
{
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int createInFolder(int folderFd, const std::string &name, mode_t mode)
{
    return ::openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    mode);
}

int removeInFolder(int folderFd, const std::string &name)
{
    return ::unlinkat(folderFd, name.c_str(), 0) == 0 ? 0 : errno;
}

int makeTemporaryFile(const std::string &folder, const std::string &name, std::string &path)
{
    const std::size_t stem = name.rfind("XXXXXX");
    if (stem == std::string::npos) {
        errno = EINVAL;
        return -1;
    }
    std::string made =
        folder.empty() || folder.ends_with('/') ? folder + name : folder + "/" + name;
    // mkostemps wants the length of what follows the X's: "scanXXXXXX.png" has stem 4 and size 14,
    // so 14 - 4 - 6 = 4 for ".png".
    const int suffix = static_cast<int>(name.size() - stem - 6);
    const int fd = ::mkostemps(made.data(), suffix, O_CLOEXEC);
    if (fd >= 0)
        path = made;
    return fd;
}

int removeHeldFile(const std::string &path, int fd)
{
    struct stat held
    {
    }, named{};
    if (::fstat(fd, &held) != 0)
        return errno;
    if (::lstat(path.c_str(), &named) != 0)
        return errno;
    // Device and inode together identify a file. The name is read with lstat, so a link put there
    // is compared as itself, not as its target.
    if (named.st_dev != held.st_dev || named.st_ino != held.st_ino)
        return EEXIST;
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int openHeldStream(int held)
{
    const std::string name = "/proc/self/fd/" + std::to_string(held);
    int fd;
    // Opening a pipe can wait for a reader, and a signal may interrupt that wait, so it starts
    // again.
    do
        fd = ::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int writeAllBytes(int fd, std::span<const std::byte> bytes)
{
    // A pipe whose reader has gone answers EPIPE and raises SIGPIPE, which would end the program:
    // the signal is held back for this thread and taken, unless one was waiting already.
    sigset_t pipeSignal, before, waiting;
    ::sigemptyset(&pipeSignal);
    ::sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    ::sigpending(&waiting);
    // A SIGPIPE already pending is not this write's to take; it stays for whoever was due it.
    const bool wasWaiting = ::sigismember(&waiting, SIGPIPE) == 1;
    const int error = writeAll(fd, bytes);
    if (error == EPIPE && !wasWaiting) {
        const timespec now{};
        // The signal must be taken before the old mask returns, or it would be delivered then. The
        // zero timeout only polls.
        while (::sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return error;
}

int writeWholeFile(const std::string &path, std::span<const std::byte> bytes, mode_t mode)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, bytes);
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

int writeNewFile(const std::string &path, std::span<const std::byte> bytes, mode_t mode)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return errno;
    int error = writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    // Reached only when O_EXCL made the file here; a taken name has already returned above, so its
    // file is not removed.
    if (error != 0)
        ::unlink(path.c_str());
    return error;
}

} // namespace kx::platform
