#pragma once
// What tells one file from another at the same path: the device and inode, the size and the
// times of the last change. A program that replaces the file (a rename over it, a copy, a
// delete) changes the inode; one that rewrites it in place changes the size or the times, and
// the change time (ctime) cannot be set back by any program. A save compares the identity of
// the bytes it read with the file now at the path before it replaces that file.

#include <cstdint>
#include <string>

namespace kx::platform {

struct FileIdentity
{
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0; // mtime
    std::int64_t changedNs = 0;  // ctime
    bool operator==(const FileIdentity &) const = default;
};

// The identity of an open descriptor; `exists` false when fstat fails.
FileIdentity identityOf(int fd);
// The identity of the file `path` names now (links followed); `exists` false when nothing is
// there.
FileIdentity identityAt(const std::string &path);

} // namespace kx::platform
