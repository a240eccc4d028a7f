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
// A directory or other non-regular file is refused.
[[nodiscard]] HRESULT openLockedFile(const std::string &path, bool forWriting, FileLock lock,
                                     int &fdOut);

// Creates `path` only when nothing is there, and locks it exclusively.
// STG_E_FILEALREADYEXISTS when something is; STG_E_PATHNOTFOUND when its folder is missing.
[[nodiscard]] HRESULT createNewFile(const std::string &path, int &fdOut);

[[nodiscard]] HRESULT writeAll(int fd, std::span<const std::byte> bytes);
[[nodiscard]] HRESULT syncFile(int fd);
void closeFile(int fd);
// A mapping keeps the open file, and with it the lock: this releases the lock itself too.
void unlockAndCloseFile(int fd);
void removeFile(const std::string &path);

// The absolute path with links resolved, or `path` itself when it cannot be resolved.
std::string resolvedPath(const std::string &path);

// The whole file: mapped read-only where the file system allows it, else read into memory.
// Null with `hr` set when it cannot be read.
std::shared_ptr<const Source> loadFileSource(int fd, HRESULT &hr);

// Up to head.size() bytes from the start of `path`; `got` says how many.
[[nodiscard]] HRESULT readFileHead(const std::string &path, std::span<std::byte> head,
                                   std::size_t &got);

} // namespace kx::cfb
