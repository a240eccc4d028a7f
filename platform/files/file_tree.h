#pragma once
// Renames and removals, folders made with their parents, and where a path leads: the file-system
// calls the programs make outside this layer on names rather than on open files. Every call
// answers an errno value or an empty result instead of throwing.

#include <cstdint>
#include <optional>
#include <string>

namespace kx::platform {

// Renames `from` to `to`, over a file there: 0, or the errno why not.
int renameFile(const std::string &from, const std::string &to);
// Removes the file, link or empty folder `path`: 0 (also when nothing is there), or the errno why
// not.
int removePath(const std::string &path);
// Removes `path` with everything in it, following no link: 0 (also when nothing is there), or the
// errno why not.
int removeTree(const std::string &path);
// Makes the folder `path` and the missing folders above it: 0 (also when it is there), or the
// errno why not (EEXIST when a file or anything but a folder holds the name itself).
int makeFolders(const std::string &path);

// Whether `path` names a folder (links followed).
bool isFolder(const std::string &path);
// Whether `a` and `b` name the same file (links followed); false when either is missing.
bool sameFile(const std::string &a, const std::string &b);
// The size of the file `path` names (links followed); nothing when it cannot be looked at.
std::optional<std::uint64_t> fileSize(const std::string &path);

// The system's temporary folder ($TMPDIR, else /tmp); empty when that is no folder.
std::string temporaryFolder();
// The current folder; empty when it cannot be found (it was removed).
std::string currentFolder();
// `path` made absolute against the current folder; empty when the current folder cannot be found.
std::string absolutePath(const std::string &path);
// `path` with its links, "." and ".." resolved as far as it exists; empty when that fails.
std::string resolvedPath(const std::string &path);

} // namespace kx::platform
