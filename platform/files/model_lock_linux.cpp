#include "platform/files/model_lock.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx::platform {

namespace {

constexpr std::size_t kMaxHolderText = 512;

std::string resolved(const std::string &path)
{
    char buf[PATH_MAX];
    if (::realpath(path.c_str(), buf) != nullptr)
        return buf;
    return path;
}

// A regular lock file, never through a link and never blocking on a FIFO put there.
int openLockFile(const std::string &path, bool create)
{
    const int flags =
        O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | (create ? O_CREAT : 0);
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0)
        return -1;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

LockHolder readHolder(int fd)
{
    char text[kMaxHolderText + 1] = {};
    const ssize_t n = ::pread(fd, text, kMaxHolderText, 0);
    LockHolder h;
    if (n <= 0)
        return h;
    std::string_view s(text, static_cast<std::size_t>(n));
    auto line = [&s]() {
        const std::size_t end = s.find('\n');
        std::string out(s.substr(0, end));
        s = end == std::string_view::npos ? std::string_view() : s.substr(end + 1);
        return out;
    };
    h.pid = std::strtol(line().c_str(), nullptr, 10);
    h.program = line();
    h.host = line();
    return h;
}

bool sameFile(int fd, const std::string &path)
{
    struct stat a
    {
    };
    struct stat b
    {
    };
    return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

} // namespace

std::string lockFilePath(const std::string &modelPath)
{
    const std::string p = resolved(modelPath);
    const std::size_t slash = p.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    return dir + "." + name + ".kxlock";
}

std::optional<LockHolder> lockHolder(const std::string &modelPath)
{
    const int fd = openLockFile(lockFilePath(modelPath), false);
    if (fd < 0)
        return std::nullopt;
    std::optional<LockHolder> out;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            out = readHolder(fd);
    } else {
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return out;
}

std::string describeHolder(const LockHolder &h, const std::string &processLabel)
{
    std::string out = h.program.empty() ? std::string("?") : h.program;
    if (h.pid > 0)
        out += " (" + processLabel + " " + std::to_string(h.pid) + ")";
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    if (!h.host.empty() && h.host != host)
        out += " @ " + h.host;
    return out;
}

ModelLock::~ModelLock()
{
    release();
}

ModelLock::ModelLock(ModelLock &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_lockPath(std::move(other.m_lockPath))
{
    other.m_lockPath.clear();
}

ModelLock &ModelLock::operator=(ModelLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_lockPath = std::move(other.m_lockPath);
        other.m_lockPath.clear();
    }
    return *this;
}

bool ModelLock::isFor(const std::string &modelPath) const
{
    return held() && m_lockPath == lockFilePath(modelPath);
}

ModelLock::Result ModelLock::acquire(const std::string &modelPath, const std::string &program,
                                     LockHolder *holder)
{
    release();
    const std::string path = lockFilePath(modelPath);
    // The holder removes its file as it releases it: a file locked after that is no longer the
    // one at the path, and the next round takes the new one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = openLockFile(path, true);
        if (fd < 0)
            return Result::Unavailable;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            if (e == EWOULDBLOCK && holder != nullptr)
                *holder = readHolder(fd);
            ::close(fd);
            return e == EWOULDBLOCK ? Result::HeldByOther : Result::Unavailable;
        }
        if (!sameFile(fd, path)) {
            ::close(fd);
            continue;
        }
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        char text[kMaxHolderText];
        const int n = std::snprintf(text, sizeof text, "%ld\n%.200s\n%.200s\n", long(::getpid()),
                                    program.c_str(), host);
        // A lock of a killed program may have left its text: this one replaces it whole.
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text, std::size_t(n), 0) != n) {
            // The lock holds without its text; the message then names no program.
        }
        m_fd = fd;
        m_lockPath = path;
        return Result::Acquired;
    }
    return Result::Unavailable;
}

void ModelLock::release()
{
    if (m_fd < 0)
        return;
    // Removed while still locked, so nobody takes over a file that is about to go.
    if (sameFile(m_fd, m_lockPath))
        ::unlink(m_lockPath.c_str());
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
    m_lockPath.clear();
}

} // namespace kx::platform
