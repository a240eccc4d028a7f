#pragma once
// Opening and reading files that something names as a model, a data set or a result file. Only
// a regular file is opened, and without blocking: a FIFO or a device under such a name would
// otherwise hang the reader for ever. What is read is bounded by the file's size at the open
// and by the caller's limit, so a link to an endless device cannot fill the memory.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace kx::platform {

// What `path` names, after its links. A model, data set or result file must be a regular file;
// Missing also stands for a path that cannot be looked at, which the open then reports.
enum class PathKind { Missing, Regular, Folder, Fifo, Socket, Device, Other };
PathKind pathKind(const std::string &path);

// Opens `path` with `flags` (O_RDONLY or O_RDWR) and O_CLOEXEC. Returns the descriptor (in
// blocking mode) and fills `st`; -1 with errno set when it cannot be opened, EACCES for a
// directory, FIFO, socket or device.
int openRegularFile(const std::string &path, int flags, struct stat &st);

// Reads exactly out.size() bytes at `at`; false on an error or when the file ends early.
bool readFileAt(int fd, void *out, std::size_t size, std::uint64_t at);

// Reads the whole regular file at `path`, at most `limit` bytes. Returns 0, or an errno value:
// the open's, EFBIG when the file is larger than `limit`, EIO when it shrank while read.
int readRegularFile(const std::string &path, std::uint64_t limit, std::vector<std::uint8_t> &out);

// Whether the file `path` names, after its symbolic links (a dangling link leads to the file a
// replace would create), lies directly in `folder`: a link that leads out of a folder of files
// the program keeps is neither read nor written through.
bool leadsIntoFolder(const std::string &path, const std::string &folder);

// readRegularFile, for a file that must lie in `folder`: EXDEV when the file opened lies
// elsewhere (checked on the file opened, so a link swapped meanwhile changes nothing).
int readRegularFileInFolder(const std::string &path, const std::string &folder, std::uint64_t limit,
                            std::vector<std::uint8_t> &out);

// Up to `size` bytes from the start of the regular file `path`; `got` says how many. 0 or errno.
int readFileHead(const std::string &path, void *out, std::size_t size, std::size_t &got);

} // namespace kx::platform
