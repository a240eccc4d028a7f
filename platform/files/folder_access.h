#pragma once
// Whether a folder can take the files a program makes there (a temporary folder chosen by the
// user). Found by making one: permission bits tell nothing of the super-user, of read-only mounts
// or of access lists.

#include <string>

namespace kx::platform {

enum class FolderAccess { Missing, ReadOnly, Writable };

// Missing also for a path that is no folder; a probe file made is removed at once.
FolderAccess folderAccess(const std::string &folder);

} // namespace kx::platform
