#pragma once
// A folder's entries with their names as the file system has them: readers that decode names
// (Qt's among them) leave out every name that is not UTF-8.

#include <cstdint>
#include <string>
#include <vector>

namespace kx::platform {

struct FolderEntry
{
    std::string name;          // bytes
    bool folder = false;       // a folder, or a link to one
    std::int64_t size = 0;     // bytes of a file
    std::int64_t modified = 0; // seconds since 1970
};

// The entries of `folder` (bytes) other than "." and "..", in the order the system gives them;
// empty when it cannot be read. An entry that cannot be examined (a dangling link) is a file.
std::vector<FolderEntry> folderEntries(const std::string &folder);

} // namespace kx::platform
