#include "platform/files/model_lock.h"

#include "platform/files/atomic_replace.h"
#include "platform/files/side_name.h"
#include "platform/text/invisible_characters.h"
#include "platform/text/utf8.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace kx::platform {

namespace {

constexpr std::size_t kMaxHolderText = 512;
constexpr std::string_view kLockSuffix = ".kxlock";

std::string resolved(const std::string &path)
{
    char buf[PATH_MAX];
    if (::realpath(path.c_str(), buf) != nullptr)
        return buf;
    // A model not written yet: where its save will create it (a dangling link leads there).
    return resolveLinks(path);
}

// A regular lock file, never through a link and never blocking on a FIFO put there. Opened for
// writing where this user may, else for reading only: flock needs no more. `create` makes it
// when missing (a folder of other users' files may refuse O_CREAT on theirs: then without it).
int openLockFile(const std::string &path, bool create, bool &writable)
{
    const int common = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(path.c_str(), O_RDWR | common | (create ? O_CREAT : 0), 0644);
    if (fd < 0 && create && errno == EACCES)
        fd = ::open(path.c_str(), O_RDWR | common);
    writable = fd >= 0;
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        fd = ::open(path.c_str(), O_RDONLY | common);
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

// A lock file whose text this program may replace: a regular file of one link (opened without
// following links). Under more names (a hard link to some file put at the lock's name) a write
// or a change of mode would reach that file.
bool singleLinkFile(int fd)
{
    struct stat st
    {
    };
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
}

LockHolder readHolder(int fd)
{
    char text[kMaxHolderText] = {};
    const ssize_t n = ::pread(fd, text, kMaxHolderText, 0);
    return parseLockHolder(std::string_view(text, n > 0 ? static_cast<std::size_t>(n) : 0));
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

std::string thisHost()
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return host;
}

// The name of the user `uid`, its number where the system knows no name.
std::string userName(uid_t uid)
{
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buf(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    struct passwd pw
    {
    };
    struct passwd *found = nullptr;
    if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr)
        return found->pw_name;
    return std::to_string(uid);
}

// The process that holds a flock on the file of `fd`, as the kernel lists it; 0 when none is
// seen (a holder in another process namespace is listed as 0).
long flockHolderPid(int fd)
{
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
        return 0;
    char file[64];
    std::snprintf(file, sizeof file, "%02x:%02x:%llu", ::major(st.st_dev), ::minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::ifstream in("/proc/locks");
    // "1: FLOCK  ADVISORY  WRITE 4123 08:01:393229 0 EOF"; a waiter's line has "->" after the id.
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string id, kind, mode, access, where;
        long pid = 0;
        if (!(fields >> id >> kind) || kind == "->" || !(fields >> mode >> access >> pid >> where))
            continue;
        if (kind == "FLOCK" && where == file && pid > 0)
            return pid;
    }
    return 0;
}

// The holder of the lock on `fd`: as its file names it, unless that names a process of this
// host that has ended (a lock file this holder could neither rewrite nor replace keeps the text
// of the one before); then as the kernel tells of the process that holds it, or nobody known.
LockHolder currentHolder(int fd)
{
    LockHolder h = readHolder(fd);
    if (h.pid <= 0 || h.host != cleanHolderField(thisHost()) || ::kill(h.pid, 0) == 0 ||
        errno != ESRCH)
        return h;
    LockHolder found;
    const long pid = flockHolderPid(fd);
    struct stat st
    {
    };
    const std::string proc = "/proc/" + std::to_string(pid);
    if (pid <= 0 || ::stat(proc.c_str(), &st) != 0)
        return found;
    std::ifstream comm(proc + "/comm");
    std::string program;
    std::getline(comm, program);
    found.pid = pid;
    found.program = cleanHolderField(program);
    found.host = cleanHolderField(thisHost());
    found.user = cleanHolderField(userName(st.st_uid));
    return found;
}

std::string thisUser()
{
    return userName(::geteuid());
}

// Those who may write the model may write its lock, so that they can take over a stale one.
void shareLikeModel(int fd, const std::string &modelPath)
{
    struct stat lockStat
    {
    };
    struct stat modelStat
    {
    };
    if (::fstat(fd, &lockStat) != 0 || lockStat.st_uid != ::geteuid() ||
        ::stat(modelPath.c_str(), &modelStat) != 0)
        return;
    const mode_t mode = 0644 | (modelStat.st_mode & (S_IWGRP | S_IWOTH));
    if ((lockStat.st_mode & 07777) != mode)
        ::fchmod(fd, mode);
}

// Drops what must not reach a message: C0 and C1 controls, DEL, line and paragraph separators,
// and whatever shows nothing of its own yet reorders, hides or pads text (format characters and
// the default-ignorable code points: direction marks, joiners, fillers, selectors, tags).
bool isHiddenCharacter(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
           isInvisibleCharacter(c);
}

// Marks piled on one letter beyond what any script stacks only smear over the lines around.
constexpr int kMaxMarksPerLetter = 4;

} // namespace

std::string cleanHolderField(std::string_view raw, std::size_t maxBytes)
{
    static constexpr std::string_view kEllipsis = "...";
    std::string out;
    int marks = 0; // on the last letter kept
    for (std::size_t i = 0; i < raw.size();) {
        char32_t c = 0;
        std::size_t n = utf8Sequence(raw, i, c);
        if (n == 0) {
            c = 0xFFFD;
            n = 1;
        }
        i += n;
        if (isHiddenCharacter(c))
            continue;
        if (!isCombiningMark(c))
            marks = 0;
        else if (++marks > kMaxMarksPerLetter)
            continue;
        std::string one;
        appendUtf8(one, c);
        if (out.size() + one.size() > maxBytes) {
            // Room for the mark: characters come off the end until it fits.
            while (!out.empty() && out.size() + kEllipsis.size() > maxBytes) {
                std::size_t back = out.size() - 1;
                while (back > 0 && (static_cast<unsigned char>(out[back]) & 0xC0) == 0x80)
                    --back;
                out.resize(back);
            }
            if (out.size() + kEllipsis.size() <= maxBytes)
                out += kEllipsis;
            break;
        }
        out += one;
    }
    // Spaces at either end say nothing.
    const std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

LockHolder parseLockHolder(std::string_view text)
{
    auto line = [&text]() {
        const std::size_t end = text.find('\n');
        const std::string_view out = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        return out;
    };
    // A number of digits only, in range; anything else is not known.
    auto number = [](std::string_view s, long long max) -> long long {
        if (s.empty() || s.size() > 18)
            return 0;
        long long v = 0;
        for (const char c : s) {
            if (c < '0' || c > '9')
                return 0;
            v = v * 10 + (c - '0');
        }
        return v <= max ? v : 0;
    };
    LockHolder h;
    h.pid = static_cast<long>(number(line(), 0x7FFFFFFF));
    h.program = cleanHolderField(line());
    h.host = cleanHolderField(line());
    h.user = cleanHolderField(line());
    // Up to the year 9999: a later one cannot be shown as a date.
    h.since = static_cast<std::time_t>(number(line(), 253402300799LL));
    return h;
}

std::string lockFilePath(const std::string &modelPath)
{
    const std::string p = resolved(modelPath);
    const std::size_t slash = p.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? p : p.substr(slash + 1);
    return dir + hiddenSideStem(name, kLockSuffix.size(), nameLimit(dir)) +
           std::string(kLockSuffix);
}

bool writesOverModel(const std::string &path, const std::string &modelPath)
{
    return replaceWritesOver(path, modelPath) || replaceWritesOver(path, lockFilePath(modelPath));
}

std::optional<LockHolder> lockHolder(const std::string &modelPath)
{
    bool writable = false;
    const int fd = openLockFile(lockFilePath(modelPath), false, writable);
    if (fd < 0)
        return std::nullopt;
    std::optional<LockHolder> out;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            out = currentHolder(fd);
    } else {
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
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
        bool writable = false;
        const int fd = openLockFile(path, true, writable);
        if (fd < 0)
            return Result::Unavailable;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            if (e == EWOULDBLOCK && holder != nullptr)
                *holder = currentHolder(fd);
            ::close(fd);
            return e == EWOULDBLOCK ? Result::HeldByOther : Result::Unavailable;
        }
        if (!sameFile(fd, path)) {
            ::close(fd);
            continue;
        }
        if (!writable || !singleLinkFile(fd)) {
            // A stale lock of another user that this one may not write, or a file with more
            // names: a file of its own in its place where the folder allows, else the lock holds
            // with the old text.
            if (::unlink(path.c_str()) == 0) {
                ::close(fd);
                continue;
            }
        } else {
            shareLikeModel(fd, modelPath);
            char text[kMaxHolderText];
            const int n =
                std::snprintf(text, sizeof text, "%ld\n%.100s\n%.100s\n%.100s\n%lld\n",
                              long(::getpid()), program.c_str(), thisHost().c_str(),
                              thisUser().c_str(), static_cast<long long>(std::time(nullptr)));
            // A lock of a killed program may have left its text: this one replaces it whole.
            if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text, std::size_t(n), 0) != n) {
                // The lock holds without its text; the message then names no program.
            }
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
