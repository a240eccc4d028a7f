#pragma once
// A folder's entries with their names as the file system has them: readers that decode names
// (Qt's among them) leave out every name that is not UTF-8. Listing looks at no entry but a link:
// a folder of 100,000 files is read in the time of reading its names.

#include <string>
#include <vector>

namespace kx::platform {

struct FolderEntry
{
    std::string name;    // bytes
    bool folder = false; // a folder, or a link to one
};

struct FolderListing
{
    std::vector<FolderEntry> entries;
    int error = 0; // errno when the folder could not be read (its entries then empty)
};

// The entries of `folder` (bytes) other than "." and "..", in the order the system gives them.
// An entry that cannot be examined (a dangling link) is a file.
FolderListing folderEntries(const std::string &folder);
// The same of a folder held open (as openFolder gives it), read afresh from its start.
FolderListing folderEntries(int folderFd);

} // namespace kx::platform
