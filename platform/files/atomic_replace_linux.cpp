#include "platform/files/atomic_replace.h"

#include "platform/files/file_tree.h"
#include "platform/files/side_name.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

namespace kx::platform {

namespace {

std::atomic<testing::ReplaceFault> g_fault{testing::ReplaceFault::None};
std::atomic<std::uint64_t> g_faultAfter{0};
std::atomic<int> g_createError{0};

bool takeFault(testing::ReplaceFault f)
{
    testing::ReplaceFault expected = f;
    return g_fault.compare_exchange_strong(expected, testing::ReplaceFault::None);
}

// A temporary is the side stem, "." 8 hex digits and ".tmp".
constexpr std::size_t kTemporarySuffixBytes = 1 + 8 + 4;

std::string temporaryStem(const std::string &dir, const std::string &base)
{
    return hiddenSideStem(base, kTemporarySuffixBytes, nameLimit(dir));
}

bool isOurTemporaryName(const std::string &name, const std::string &stem)
{
    const std::size_t n = stem.size() + kTemporarySuffixBytes;
    if (name.size() != n || name.compare(0, stem.size(), stem) != 0 || name[stem.size()] != '.' ||
        name.compare(n - 4, 4, ".tmp") != 0)
        return false;
    return std::all_of(name.begin() + 1 + stem.size(), name.end() - 4,
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// Removes what a killed save of the same file left beside it: temporaries of our naming that
// are older than this save and that no running save holds (a writer locks its temporary).
void removeLeftoverTemporaries(const std::string &dir, const std::string &base,
                               const struct timespec &started)
{
    const std::string stem = temporaryStem(dir, base);
    DIR *d = ::opendir(dir.c_str());
    if (d == nullptr)
        return;
    const int dfd = ::dirfd(d);
    while (const dirent *e = ::readdir(d)) {
        if (!isOurTemporaryName(e->d_name, stem))
            continue;
        const int fd =
            ::openat(dfd, e->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat st
        {
        };
        const bool older =
            ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            (st.st_mtim.tv_sec < started.tv_sec ||
             (st.st_mtim.tv_sec == started.tv_sec && st.st_mtim.tv_nsec < started.tv_nsec));
        if (older && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dfd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(d);
}

std::string folderOf(const std::string &target)
{
    const std::size_t slash = target.rfind('/');
    return slash == std::string::npos ? std::string(".")
           : slash == 0               ? std::string("/")
                                      : target.substr(0, slash);
}

std::string nameOf(const std::string &target)
{
    const std::size_t slash = target.rfind('/');
    return slash == std::string::npos ? target : target.substr(slash + 1);
}

ReplaceResult failed(ReplaceStage stage, int error)
{
    ReplaceResult r;
    r.stage = stage;
    r.error = error != 0 ? error : EIO;
    return r;
}

} // namespace

namespace {

// `folder` as the system reads it: its longest leading part that the system resolves, followed by
// the rest as written. A ".." after a folder that is missing (or a link that leads nowhere) is not
// folded by its letters, so the path fails where the system's open fails.
std::filesystem::path realFolder(const std::filesystem::path &folder)
{
    namespace fs = std::filesystem;
    fs::path head = folder, rest;
    for (;;) {
        std::error_code ec;
        const fs::path real = fs::canonical(head, ec);
        if (!ec)
            return rest.empty() ? real : real / rest;
        if (!head.has_relative_path() || !head.has_parent_path())
            return folder;
        rest = rest.empty() ? head.filename() : head.filename() / rest;
        head = head.parent_path();
    }
}

// `path` with its folder read as the system reads it (each folder link followed before a ".."
// after it climbs, as far as the folders exist) and its last name kept: that may be a link.
std::filesystem::path withRealFolder(const std::filesystem::path &path)
{
    namespace fs = std::filesystem;
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..")
        return realFolder(path);
    return realFolder(path.has_parent_path() ? path.parent_path() : fs::path(".")) / name;
}

// A link (or a pipe) that someone else left in a folder everyone may write and only owners may
// rename in (the shared temporary folder): the system's own rule refuses to follow it (to open it
// for writing) unless this user or the folder's owner owns it, and a write that reads the link
// itself keeps that rule. `seen` is the entry as it was looked at.
bool isOthersLinkInSharedFolder(const std::filesystem::path &link, const struct stat &seen)
{
    struct stat folder
    {
    };
    const std::filesystem::path dir = link.has_parent_path() ? link.parent_path() : ".";
    return ::stat(dir.c_str(), &folder) == 0 &&
           (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH) &&
           seen.st_uid != ::geteuid() && seen.st_uid != folder.st_uid;
}

std::function<void(testing::LinkStep, const std::string &, struct stat &)> g_linkStepHook;

void linkStep(testing::LinkStep step, const std::filesystem::path &link, struct stat &seen)
{
    if (g_linkStepHook)
        g_linkStepHook(step, link.string(), seen);
}

// The target `link` held when `seen` was taken, or nullopt when the name no longer is that link
// (changed or gone in between: another user may have swapped it, so nothing is trusted).
std::optional<std::filesystem::path> readSameLink(const std::filesystem::path &link,
                                                  struct stat &seen)
{
    std::error_code ec;
    const std::filesystem::path to = std::filesystem::read_symlink(link, ec);
    linkStep(testing::LinkStep::Read, link, seen);
    struct stat again
    {
    };
    const bool looked = ::lstat(link.c_str(), &again) == 0;
    if (looked)
        linkStep(testing::LinkStep::LookedAgain, link, again);
    if (ec || !looked || !S_ISLNK(again.st_mode) || again.st_dev != seen.st_dev ||
        again.st_ino != seen.st_ino || again.st_uid != seen.st_uid)
        return std::nullopt;
    return to;
}

// The links the system follows in one path before it gives up with ELOOP.
constexpr int kLinkHopLimit = 40;

// The file `path` leads to (resolveLinks); `refusal` gets the errno a write there meets when the
// way stops before a file: EACCES at another user's link in a shared folder (or a link that
// changed while it was read), ELOOP past the hop limit.
std::string followLinks(const std::string &path, int *refusal)
{
    namespace fs = std::filesystem;
    fs::path p(path);
    for (int hops = 0;; ++hops) {
        // One look decides: whose link it is, and the link that must still be there once read.
        struct stat seen
        {
        };
        const bool looked = ::lstat(p.c_str(), &seen) == 0;
        linkStep(testing::LinkStep::Looked, p, seen);
        if (!looked || !S_ISLNK(seen.st_mode))
            break;
        const int error = hops == kLinkHopLimit ? ELOOP
                          // The system would not follow it: neither the write nor what names it
                          // goes beyond.
                          : isOthersLinkInSharedFolder(p, seen) ? EACCES
                                                                : 0;
        std::optional<fs::path> to;
        if (error == 0)
            to = readSameLink(p, seen);
        if (!to) {
            if (refusal)
                *refusal = error != 0 ? error : EACCES;
            break;
        }
        // Not read by letters: "here/../o" through a link "here" to another folder leads
        // beside that folder, where the system writes.
        fs::path next = withRealFolder(to->is_absolute() ? *to : p.parent_path() / *to);
        // A link that reaches a file its text does not name (an open descriptor's "pipe:[N]"
        // under /proc) is that file's only name: the text is no path to write.
        struct stat reached
        {
        };
        if (::lstat(next.c_str(), &reached) != 0 && ::stat(p.c_str(), &reached) == 0)
            break;
        p = std::move(next);
    }
    return p.string();
}

// The path whose last write on this thread was refused at a link (another user's, or one that
// changed while it was read): the refusal's message must name that cause even once the link is
// gone again, as a racing user leaves it.
thread_local std::string t_refusedAtLink;

// Whether the entry at `target` may not be replaced by this user because another user holds it
// in a folder with the sticky bit (only the entry's or the folder's owner may rename over it), or
// whether such an entry was there and is gone again: a rename that such a folder refused meets
// nothing else that refuses it.
bool heldByOtherInStickyFolder(const std::string &target)
{
    struct stat folder
    {
    };
    struct stat entry
    {
    };
    if (::stat(folderOf(target).c_str(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0)
        return false;
    if (::lstat(target.c_str(), &entry) != 0)
        return errno == ENOENT;
    const uid_t me = ::geteuid();
    return me != 0 && entry.st_uid != me && entry.st_uid != folder.st_uid;
}

// `error` refused the write of `path` at `target`: when another user's file or link held the
// name there, the refusal's message names that cause even once the racing user removed it.
int refusedAtName(const std::string &path, const std::string &target, int error)
{
    if ((error == EACCES || error == EPERM) && heldByOtherInStickyFolder(target))
        t_refusedAtLink = path;
    return error;
}

} // namespace

int writtenFile(const std::string &path, std::string &target)
{
    int refusal = 0;
    target = followLinks(path, &refusal);
    if (refusal == EACCES)
        t_refusedAtLink = path;
    else if (t_refusedAtLink == path)
        t_refusedAtLink.clear();
    return refusal;
}

int holdWrittenStream(const std::string &path, int *refusal)
{
    if (refusal)
        *refusal = 0;
    std::string target;
    if (const int error = writtenFile(path, target); error != 0) {
        if (refusal)
            *refusal = error;
        return -1;
    }
    // The decided name is looked at once more without following it: a link there now was
    // swapped in since, unless it is the user's own.
    int fd = ::open(target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat st = {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISLNK(st.st_mode) && st.st_uid == ::geteuid()) {
        ::close(fd);
        fd = ::open(target.c_str(), O_PATH | O_CLOEXEC);
        if (fd < 0 || ::fstat(fd, &st) != 0)
            st = {};
    }
    const bool stream = S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode);
    // Another user's link swapped in since, or their pipe, in a shared folder: the system would
    // not follow the one nor open the other, and the job goes to neither.
    if (fd >= 0 && (stream || S_ISLNK(st.st_mode)) && isOthersLinkInSharedFolder(target, st)) {
        ::close(fd);
        t_refusedAtLink = path;
        if (refusal)
            *refusal = EACCES;
        return -1;
    }
    if (fd >= 0 && stream)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

int othersNameRefusal(const std::string &path)
{
    t_refusedAtLink = path;
    return EACCES;
}

std::string heldStreamName(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

NameHolder nameHolder(const std::string &path)
{
    struct stat st = {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? NameHolder::Nobody : NameHolder::Kept;
    if (!isOthersLinkInSharedFolder(path, st))
        return NameHolder::Kept;
    return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) ? NameHolder::OthersFile
                                                      : NameHolder::OthersLinkOrStream;
}

namespace {

// `path` without closing slashes and "." parts: the system follows a link at "dir/" or "dir/."
// as it follows one at "dir", so "dir" is the last name given ("/" stays the root).
std::string lastNameOf(std::string path)
{
    for (;;) {
        if (path.size() > 1 && path.ends_with('/'))
            path.pop_back();
        else if (path.size() > 2 && path.ends_with("/."))
            path.resize(path.size() - 2);
        else
            return path;
    }
}

} // namespace

int writtenFolder(const std::string &path, std::string &folder)
{
    const std::string name = lastNameOf(path);
    // A refusal at the entry is told for the operand as given.
    const auto decided = [&](std::string &target) {
        const int error = writtenFile(name, target);
        if (error != 0 && t_refusedAtLink == name)
            t_refusedAtLink = path;
        return error;
    };
    std::string target;
    if (const int error = decided(target); error != 0)
        return error;
    std::error_code ec;
    int error = makeFolders(target);
    const std::filesystem::path real =
        error != 0 ? std::filesystem::path() : std::filesystem::canonical(target, ec);
    // Not made or gone at once: another user's link put there meanwhile is the cause to tell.
    if (error == 0 && ec)
        error = ec.value();
    if (error != 0) {
        std::string again;
        const int atLink = decided(again);
        return atLink != 0 ? atLink : error;
    }
    if (const int error = decided(target); error != 0)
        return error;
    struct stat named
    {
    };
    struct stat reached
    {
    };
    // Gone, a link again, or another folder since it was named: someone changed the name.
    if (::lstat(target.c_str(), &named) != 0 || !S_ISDIR(named.st_mode) ||
        ::stat(real.c_str(), &reached) != 0 || named.st_dev != reached.st_dev ||
        named.st_ino != reached.st_ino) {
        t_refusedAtLink = path;
        return EACCES;
    }
    const uid_t me = ::geteuid();
    if (me != 0 && named.st_uid != me && heldByOtherInStickyFolder(target)) {
        t_refusedAtLink = path;
        return EPERM;
    }
    folder = real.string();
    return 0;
}

std::string resolveLinks(const std::string &path)
{
    return followLinks(path, nullptr);
}

std::string realFolderPath(const std::string &path)
{
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : withRealFolder(full).string();
}

bool replaceWritesOver(const std::string &path, const std::string &input,
                       const ReplaceOptions &options)
{
    struct stat read
    {
    };
    struct stat written
    {
    };
    // What the rename replaces is the name at the end of the links followed, never what a link
    // left there points to.
    const std::string target = options.followLinks ? resolveLinks(path) : path;
    return ::stat(input.c_str(), &read) == 0 && ::lstat(target.c_str(), &written) == 0 &&
           read.st_dev == written.st_dev && read.st_ino == written.st_ino;
}

bool stopsAtOthersLink(const std::string &path)
{
    if (!t_refusedAtLink.empty() && t_refusedAtLink == path)
        return true;
    const std::filesystem::path stop = followLinks(path, nullptr);
    struct stat seen
    {
    };
    return ::lstat(stop.c_str(), &seen) == 0 && S_ISLNK(seen.st_mode) &&
           isOthersLinkInSharedFolder(stop, seen);
}

int mayReplaceFile(const std::string &path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return 0; // nothing there yet: the folder decides
    // A folder, FIFO or device under the name is never replaced by a file.
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    if (!S_ISREG(st.st_mode))
        return kNotAFileError;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT)
        return errno;
    return 0;
}

void removeReplaceLeftovers(const std::string &path)
{
    const std::string target = resolveLinks(path);
    struct timespec now
    {
    };
    ::clock_gettime(CLOCK_REALTIME, &now);
    removeLeftoverTemporaries(folderOf(target), nameOf(target), now);
}

namespace {

// Writes all of `bytes` to `fd` (counted in `written`); 0 or the errno of the failure.
int writeAll(int fd, std::span<const std::byte> bytes, std::uint64_t &written)
{
    while (!bytes.empty()) {
        std::size_t n = bytes.size();
        if (g_fault.load() == testing::ReplaceFault::WriteError &&
            written + n > g_faultAfter.load()) {
            if (g_faultAfter.load() > written) {
                n = static_cast<std::size_t>(g_faultAfter.load() - written);
            } else {
                takeFault(testing::ReplaceFault::WriteError);
                return ENOSPC;
            }
        }
        const ssize_t k = ::write(fd, bytes.data(), n);
        if (k < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        written += static_cast<std::uint64_t>(k);
        bytes = bytes.subspan(static_cast<std::size_t>(k));
    }
    return 0;
}

// Creates a private file of our naming beside `base` in `dir` (O_EXCL: never someone else's
// file); 0 with its name and descriptor, else the errno why not.
int createTemporary(const std::string &dir, const std::string &base, mode_t mode, std::string &tmp,
                    int &fd)
{
    static std::atomic<std::uint32_t> counter{0};
    std::uint64_t seed =
        static_cast<std::uint64_t>(getpid()) << 32 ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        ++counter;
    const std::string stem = temporaryStem(dir, base);
    fd = -1;
    if (const int injected = g_createError.exchange(0); injected != 0)
        return injected;
    for (int attempt = 0; attempt < 100; ++attempt) {
        seed = seed * 6364136223846793005u + 1442695040888963407u;
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(seed >> 32));
        tmp = (dir == "/" ? dir : dir + "/") + stem + suffix + ".tmp";
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0)
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

} // namespace

int mayReplaceNow(const std::string &path, std::uint64_t room)
{
    std::string target;
    if (const int error = writtenFile(path, target); error != 0)
        return error;
    const std::string dir = folderOf(target);
    const std::string base = nameOf(target);
    if (const int error = mayReplaceFile(target); error != 0)
        return refusedAtName(path, target, error);
    std::string tmp;
    int fd = -1;
    if (const int error = createTemporary(dir, base, 0600, tmp, fd); error != 0)
        return error;
    ::close(fd);
    ::unlink(tmp.c_str());
    if (base.size() > nameLimit(dir))
        return ENAMETOOLONG;
    struct statvfs fs
    {
    };
    if (::statvfs(dir.c_str(), &fs) == 0 &&
        (fs.f_bavail == 0 ||
         static_cast<std::uint64_t>(fs.f_bavail) < room / std::max<std::uint64_t>(fs.f_frsize, 1)))
        return ENOSPC;
    // In a folder with the sticky bit only the file's or the folder's owner may rename over it.
    struct stat folder
    {
    };
    struct stat file
    {
    };
    const uid_t me = ::geteuid();
    if (me != 0 && ::stat(dir.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 &&
        ::stat(target.c_str(), &file) == 0 && file.st_uid != me && folder.st_uid != me)
        return refusedAtName(path, target, EPERM);
    return 0;
}

ReplaceResult replaceFile(const std::string &path, const ReplaceContent &content,
                          const ReplaceOptions &options)
{
    std::string target = path;
    if (options.followLinks) {
        if (const int error = writtenFile(path, target); error != 0)
            return failed(ReplaceStage::Create, error);
    } else if (t_refusedAtLink == path) {
        t_refusedAtLink.clear();
    }
    const std::string dir = folderOf(target);
    const std::string base = nameOf(target);
    struct timespec started
    {
    };
    ::clock_gettime(CLOCK_REALTIME, &started);

    // Whatever a link points to is not this replace's business when the link itself goes.
    struct stat old
    {
    };
    const bool hasOld =
        (options.followLinks ? ::stat(target.c_str(), &old) : ::lstat(target.c_str(), &old)) == 0 &&
        !S_ISLNK(old.st_mode);
    if (hasOld)
        if (const int error = mayReplaceFile(target); error != 0)
            return failed(ReplaceStage::Create, refusedAtName(path, target, error));
    removeLeftoverTemporaries(dir, base, started);

    std::string tmp;
    int fd = -1;
    if (const int error = createTemporary(dir, base, options.mode.value_or(0666), tmp, fd);
        error != 0)
        return failed(ReplaceStage::Create, error);
    auto fail = [&](ReplaceStage stage, int error) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return failed(stage, error);
    };

    if (options.mode)
        ::fchmod(fd, *options.mode); // not narrowed by the umask
    else if (hasOld)
        ::fchmod(fd, old.st_mode & 07777);
    // Nobody else knows this file yet: the lock cannot be held, and holding it from now on hands
    // a lock on the old file over to the new one at the rename.
    ::flock(fd, LOCK_EX | LOCK_NB);

    std::uint64_t written = 0;
    const int err = content(
        [&](std::span<const std::byte> bytes) -> int { return writeAll(fd, bytes, written); });
    if (err != 0)
        return fail(ReplaceStage::Write, err);
    if (::fsync(fd) != 0)
        return fail(ReplaceStage::Sync, errno);
    if (takeFault(testing::ReplaceFault::SyncError))
        return fail(ReplaceStage::Sync, EIO);
    if (takeFault(testing::ReplaceFault::RenameError))
        return fail(ReplaceStage::Rename, EACCES);
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        return fail(ReplaceStage::Rename, refusedAtName(path, target, error));
    }
    // The rename is only durable once the folder is; the new file is in place either way.
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    ReplaceResult done;
    done.stage = ReplaceStage::Done;
    done.error = 0;
    if (options.keepOpen)
        done.fd = fd;
    else
        ::close(fd);
    return done;
}

ReplaceResult replaceFile(const std::string &path, std::span<const std::byte> bytes,
                          const ReplaceOptions &options)
{
    return replaceFile(
        path,
        [bytes](const std::function<int(std::span<const std::byte>)> &put) { return put(bytes); },
        options);
}

} // namespace kx::platform

namespace kx::platform::testing {

void injectReplaceFault(ReplaceFault fault, std::uint64_t afterBytes)
{
    // A create error is the one the private file's creation meets: a folder not writable.
    if (fault == ReplaceFault::CreateError) {
        injectCreateError(EACCES);
        return;
    }
    g_faultAfter = afterBytes;
    g_fault = fault;
}

void injectCreateError(int error)
{
    g_createError = error;
}

void setLinkStepHook(std::function<void(LinkStep, const std::string &, struct stat &)> hook)
{
    g_linkStepHook = std::move(hook);
}

} // namespace kx::platform::testing
