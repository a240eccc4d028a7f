#pragma once
// The plain questions and makings of the file system that the programs ask outside this layer:
// what may be done with a path, its permission bits, a new folder, a stream, a whole file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include <sys/types.h>
#include <unistd.h>

namespace kx::platform {

// 0 when `path` may be used for `mode` (R_OK, W_OK, X_OK together, as the system checks for the
// real user), else the errno why not.
int accessError(const std::string &path, int mode);

// 0 when what `path` names (links followed) can be looked at, else the errno why not (ENOENT:
// nothing is there).
int lookError(const std::string &path);

// Whether `path` itself is a symbolic link (not followed).
bool isLink(const std::string &path);

// 0 when `path` opens for reading now (without waiting on a FIFO), else the errno why not.
int readOpenError(const std::string &path);

// The permission bits of what `path` names (links followed); nothing when it cannot be looked at.
std::optional<mode_t> permissionBits(const std::string &path);

// Makes the folder `path` with `mode` (less the umask): 0, or the errno why not (EEXIST when the
// name is taken).
int makeFolder(const std::string &path, mode_t mode);

// Opens `path` as a stream in `mode` (as fopen takes it); when nothing is there and `create` is
// set, an empty file is made and opened for reading and writing. nullptr with errno set when
// neither works.
std::FILE *openStream(const std::string &path, const char *mode, bool create = false);

// Opens `path` with `flags` (the access, O_CREAT, O_TRUNC and O_APPEND of open(2)) under a lock
// that is never waited for: shared, or exclusive when `exclusive`. The truncation waits for the
// lock, so a refused open leaves the file as it was. The descriptor, or -1 with errno set (EACCES
// for a folder or a file another holds).
int openLocked(const std::string &path, int flags, bool exclusive);

// A stream over the open descriptor `fd` in `mode` (as fopen takes it), which then owns it: the
// stream, or nullptr with errno set and `fd` closed.
std::FILE *streamOnDescriptor(int fd, const char *mode);

// Makes the file under `stream` `size` bytes long (what it wrote is flushed first by the caller):
// 0, or the errno why not.
int resizeFile(std::FILE *stream, std::uint64_t size);

// Lets go of the descriptor `fd` (a file, a folder, a pipe, with any lock it holds): 0, or the
// errno why not.
int closeDescriptor(int fd);

// Makes a new folder named `prefix` and six more characters, open to this user alone: its path,
// or an empty string with errno set.
std::string makePrivateFolder(const std::string &prefix);

// A folder held open (to make and list files in it by name while it is renamed or replaced): the
// descriptor, or -1 with errno set.
int openFolder(const std::string &path);
// Makes the file `name` in the folder `folderFd`, where no file of that name is and never through
// a link: the descriptor, open for writing, or -1 with errno set (EEXIST when the name is taken).
int createInFolder(int folderFd, const std::string &name, mode_t mode);
// Removes the file `name` from the folder `folderFd`: 0, or the errno why not.
int removeInFolder(int folderFd, const std::string &name);

// Makes a new file in `folder` named `name`, whose "XXXXXX" (before its extension, when it has
// one) is made unique, open to this user alone and never through a link there: the descriptor,
// open for reading and writing, with its path in `path`; or -1 with errno set.
int makeTemporaryFile(const std::string &folder, const std::string &name, std::string &path);
// Removes the name `path` while it still names the file `fd` holds: a name swapped since for
// anything else is left as it is. 0, or the errno why not (EEXIST for a swapped name).
int removeHeldFile(const std::string &path, int fd);

// Opens for writing the very pipe, socket or device that `held` (holdWrittenStream's) holds,
// waiting for a pipe's reader as an open of its name would: the descriptor, or -1 with errno set.
int openHeldStream(int held);
// Writes every byte of `bytes` to `fd`: 0, or the errno of the write that failed (EPIPE where a
// pipe's reader has gone, without the signal that would end the program; EIO for a write that
// takes nothing).
int writeAllBytes(int fd, std::span<const std::byte> bytes);

// Makes `path` hold `bytes`, created with `mode` (less the umask) or emptied first when it is
// there: 0, or the errno why not.
int writeWholeFile(const std::string &path, std::span<const std::byte> bytes, mode_t mode);

// Makes `path` a new file holding `bytes` with `mode` (less the umask), synced; never over a name
// that is taken nor through a link there. 0, or the errno why not (EEXIST when the name is
// taken); a file begun and not finished is removed.
int writeNewFile(const std::string &path, std::span<const std::byte> bytes, mode_t mode);

} // namespace kx::platform
