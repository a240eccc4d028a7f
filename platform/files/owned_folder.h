#pragma once
// Private folders and files that a running program holds: a lock file inside a folder, or the file
// itself, locked (flock) for as long as the program keeps it open. A program killed before it
// could clean up leaves them behind; the next program that makes folders or files of the same
// kind removes the ones nobody holds.

#include <filesystem>
#include <functional>
#include <string>

namespace kx::platform {

// The lock file every held folder has.
inline constexpr const char *FolderOwnerLock = ".owner";

// Creates the lock file in `folder` and locks it; the descriptor (close it to let go), or -1.
int holdFolder(const std::filesystem::path &folder);

// Removes the folders directly in `base` whose name `isOurs` accepts, that belong to this user
// and whose lock file is held by no process and is older than a starting program needs to lock
// it. Only the files inside are removed (a folder of ours holds no folders) and no link is
// followed, so a name another user planted leads nowhere.
void removeUnheldFolders(const std::filesystem::path &base,
                         const std::function<bool(const std::string &)> &isOurs);

// Locks the file `path` (a shared record lock, apart from the flock others may take on it) for as
// long as the descriptor stays open; the descriptor, or -1. A file replaced by a new one (a rename
// over it) is held again.
int holdFile(const std::string &path);

// Removes the regular files directly in `base` whose name `isOurs` accepts, that belong to this
// user, that no process holds and that are older than a starting program needs to lock them. No
// link is followed, and a name changed while it was looked at is left.
void removeUnheldFiles(const std::filesystem::path &base,
                       const std::function<bool(const std::string &)> &isOurs);

} // namespace kx::platform
