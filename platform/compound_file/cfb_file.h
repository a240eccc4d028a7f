#pragma once
// The operating-system side of compound files: opening under the advisory locks that stand in
// for share modes, exclusive creation, mapping a file for reading. The format code stays portable.

#include "platform/compound_file/stg_result.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace kx::cfb {

class Source;

enum class FileLock { None, Shared, Exclusive };

// Opens `path` and takes `lock`, making sure the lock sits on the file now at `path`.
// A directory or other non-regular file (a FIFO, a device) is refused without blocking on it.
// `error` (optional) gets the errno of the call that failed.
[[nodiscard]] HRESULT openLockedFile(const std::string &path, bool forWriting, FileLock lock,
                                     int &fdOut, int *error = nullptr);

// Creates `path` only when nothing is there, and locks it exclusively.
// STG_E_FILEALREADYEXISTS when something is; STG_E_PATHNOTFOUND when its folder is missing.
[[nodiscard]] HRESULT createNewFile(const std::string &path, int &fdOut);

[[nodiscard]] HRESULT writeAll(int fd, std::span<const std::byte> bytes);
[[nodiscard]] HRESULT syncFile(int fd);
void closeFile(int fd);
// Releases the lock before closing (another descriptor of the file may still hold it).
void unlockAndCloseFile(int fd);
void removeFile(const std::string &path);

// The absolute path with links resolved, or `path` itself when it cannot be resolved.
std::string resolvedPath(const std::string &path);

// The whole file read into memory (never mapped: another program may rewrite it in place).
// Null with `hr` set when it cannot be read.
std::shared_ptr<const Source> loadFileSource(int fd, HRESULT &hr);

// Up to head.size() bytes from the start of the regular file `path`; `got` says how many.
[[nodiscard]] HRESULT readFileHead(const std::string &path, std::span<std::byte> head,
                                   std::size_t &got);

} // namespace kx::cfb
