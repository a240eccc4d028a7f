/*
 * Tests a folder by making a uniquely named file in it and unlinking that.
 */
#include "platform/files/folder_access.h"

#include "platform/files/regular_file.h"

#include <cstdlib>

#include <unistd.h>

namespace kx::platform {

FolderAccess folderAccess(const std::string &folder)
{
    if (pathKind(folder) != PathKind::Folder)
        return FolderAccess::Missing;
    std::string probe = folder + "/kxprobeXXXXXX";
    // Overwrites the six X's in probe, which then holds the name to unlink.
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return FolderAccess::ReadOnly;
    ::close(fd);
    ::unlink(probe.c_str());
    return FolderAccess::Writable;
}

} // namespace kx::platform
