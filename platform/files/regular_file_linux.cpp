/*
 * Opens regular files and copies their bytes into the caller's memory, reporting failures as errno
 * values. The whole-file and head readers both go through openRegularFile, take their size from
 * the stat it fills, and pass the descriptor to readFileAt. The folder-bound reader holds one
 * descriptor open while it checks and reads the file through that descriptor's name.
 */
#include "platform/files/regular_file.h"

#include "platform/files/atomic_replace.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>

#include <fcntl.h>
#include <unistd.h>

namespace kx::platform {

PathKind pathKind(const std::string &path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return PathKind::Missing;
    if (S_ISREG(st.st_mode))
        return PathKind::Regular;
    if (S_ISDIR(st.st_mode))
        return PathKind::Folder;
    if (S_ISFIFO(st.st_mode))
        return PathKind::Fifo;
    if (S_ISSOCK(st.st_mode))
        return PathKind::Socket;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return PathKind::Device;
    return PathKind::Other;
}

int openRegularFile(const std::string &path, int flags, struct stat &st)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    // The type is taken from the descriptor, not the path, so a name swapped after the open cannot
    // change the answer.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Set after close, which may itself change errno.
        errno = EACCES;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool readFileAt(int fd, void *out, std::size_t size, std::uint64_t at)
{
    auto *p = static_cast<char *>(out);
    for (std::size_t done = 0; done < size;) {
        // A short read continues where it stopped: if 6 of 10 bytes arrive, the next call asks for
        // 4 at at + 6.
        const ssize_t k = ::pread(fd, p + done, size - done, static_cast<off_t>(at + done));
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        done += static_cast<std::size_t>(k);
    }
    return true;
}

int readRegularFile(const std::string &path, std::uint64_t limit, std::vector<std::uint8_t> &out)
{
    out.clear();
    struct stat st
    {
    };
    const int fd = openRegularFile(path, O_RDONLY, st);
    if (fd < 0)
        return errno;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    int error = 0;
    if (size > limit) {
        error = EFBIG;
    } else {
        try {
            out.resize(static_cast<std::size_t>(size));
            if (!readFileAt(fd, out.data(), out.size(), 0))
                error = EIO;
        } catch (const std::bad_alloc &) {
            error = ENOMEM;
        }
    }
    ::close(fd);
    if (error != 0)
        out.clear();
    return error;
}

bool leadsIntoFolder(const std::string &path, const std::string &folder)
{
    namespace fs = std::filesystem;
    const fs::path target(resolveLinks(path));
    std::error_code ec, ec2;
    const fs::path in = fs::canonical(target.parent_path(), ec);
    const fs::path expected = fs::canonical(folder, ec2);
    // Only the direct parent counts: for folder /data, a target /data/sub/m has parent /data/sub
    // and gives false, as does a failed lookup of either folder.
    return !ec && !ec2 && in == expected;
}

int readRegularFileInFolder(const std::string &path, const std::string &folder, std::uint64_t limit,
                            std::vector<std::uint8_t> &out)
{
    out.clear();
    struct stat st
    {
    };
    const int fd = openRegularFile(path, O_RDONLY, st);
    if (fd < 0)
        return errno;
    // The descriptor's own name is the file opened, wherever the path's links led.
    const std::string opened = "/proc/self/fd/" + std::to_string(fd);
    // Reads by a second open through the descriptor's name, so fd must stay open until this
    // returns.
    const int error = leadsIntoFolder(opened, folder) ? readRegularFile(opened, limit, out) : EXDEV;
    ::close(fd);
    return error;
}

int readFileHead(const std::string &path, void *out, std::size_t size, std::size_t &got)
{
    got = 0;
    struct stat st
    {
    };
    const int fd = openRegularFile(path, O_RDONLY, st);
    if (fd < 0)
        return errno;
    // Capped at the file's size, since readFileAt fails on an early end: a 4096-byte buffer and a
    // 100-byte file ask for 100.
    const auto want = static_cast<std::size_t>(
        std::min<std::uint64_t>(size, static_cast<std::uint64_t>(st.st_size)));
    const bool ok = readFileAt(fd, out, want, 0);
    ::close(fd);
    if (!ok)
        return EIO;
    got = want;
    return 0;
}

} // namespace kx::platform
