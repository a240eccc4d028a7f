/*
 * Marks folders and files as in use through kernel locks, which vanish once the last copy of the
 * locking descriptor is closed, a killed process's included, and deletes leftovers that carry no
 * such lock. Both sweeps get their candidates from eachOwnName and work relative to its open base
 * descriptor. Folders are locked with flock on an inner file, files with an open-file-description
 * lock on themselves, so each sweep must probe with the kind its hold function takes.
 */
#include "platform/files/owned_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace kx::platform {

namespace {

// Seconds a starting program may take between making its folder and locking it.
constexpr time_t kOwnerLockGrace = 2;

// Empties the folder `fd` without following links.
void removeFolderFiles(int fd)
{
    // closedir also closes the descriptor given to fdopendir, so the stream gets a duplicate and
    // the caller's `fd` stays usable.
    const int listFd = ::dup(fd);
    if (listFd < 0)
        return;
    DIR *d = ::fdopendir(listFd);
    if (d == nullptr) {
        ::close(listFd);
        return;
    }
    while (const dirent *e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            ::unlinkat(fd, name.c_str(), 0);
    }
    ::closedir(d);
}

// Calls `take` with the folder's descriptor and each name in `base` that `isOurs` accepts.
void eachOwnName(const std::filesystem::path &base,
                 const std::function<bool(const std::string &)> &isOurs,
                 const std::function<void(int, const std::string &)> &take)
{
    DIR *d = ::opendir(base.c_str());
    if (d == nullptr)
        return;
    // Owned by `d`: closedir closes it, so `take` must neither close nor keep it.
    const int baseFd = ::dirfd(d);
    while (const dirent *e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != ".." && isOurs(name))
            take(baseFd, name);
    }
    ::closedir(d);
}

} // namespace

int holdFolder(const std::filesystem::path &folder)
{
    // O_EXCL makes a second hold of the same folder fail with -1, even after the first holder has
    // ended.
    const int fd = ::open((folder / FolderOwnerLock).c_str(),
                          O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void removeUnheldFolders(const std::filesystem::path &base,
                         const std::function<bool(const std::string &)> &isOurs)
{
    const time_t now = ::time(nullptr);
    eachOwnName(base, isOurs, [now](int baseFd, const std::string &name) {
        const int folder =
            ::openat(baseFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0)
            return;
        struct stat st
        {
        };
        const int lock =
            ::fstat(folder, &st) == 0 && st.st_uid == ::getuid()
                ? ::openat(folder, FolderOwnerLock, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK)
                : -1;
        struct stat lockSt
        {
        };
        // With a lock file last modified at second 100, the test 100 + 2 < now first passes at
        // 103. The flock taken here stays until the folder is gone.
        if (lock >= 0 && ::fstat(lock, &lockSt) == 0 && S_ISREG(lockSt.st_mode) &&
            lockSt.st_mtime + kOwnerLockGrace < now && ::flock(lock, LOCK_EX | LOCK_NB) == 0) {
            removeFolderFiles(folder);
            ::unlinkat(baseFd, name.c_str(), AT_REMOVEDIR);
        }
        if (lock >= 0)
            ::close(lock);
        ::close(folder);
    });
}

namespace {

// Whether no process holds the file `fd` (holdFile's lock).
bool heldByNobody(int fd)
{
    struct flock probe
    {
    };
    // A write lock conflicts with shared ones too, so the probe meets any holder. Start and length
    // stay zero, which covers the whole file. A failed query counts as held.
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
}

} // namespace

int holdFile(const std::string &path)
{
    // A record lock, which the compound files' own locks (flock) on the same file never meet.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct flock shared
    {
    };
    // Shared, because a write lock would need a descriptor open for writing.
    shared.l_type = F_RDLCK;
    shared.l_whence = SEEK_SET;
    if (fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &shared) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void removeUnheldFiles(const std::filesystem::path &base,
                       const std::function<bool(const std::string &)> &isOurs)
{
    const time_t now = ::time(nullptr);
    eachOwnName(base, isOurs, [now](int baseFd, const std::string &name) {
        const int fd =
            ::openat(baseFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        struct stat st
        {
        }, named{};
        // The checks look at the opened file, but unlinkat goes by name, so device and inode are
        // compared last to spare a file renamed over it meanwhile.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
            st.st_mtime + kOwnerLockGrace < now && heldByNobody(fd) &&
            ::fstatat(baseFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == st.st_dev && named.st_ino == st.st_ino)
            ::unlinkat(baseFd, name.c_str(), 0);
        ::close(fd);
    });
}

} // namespace kx::platform
