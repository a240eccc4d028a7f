#include "platform/files/folder_entries.h"

#include <cerrno>
#include <memory>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx::platform {

namespace {

using Dir = std::unique_ptr<DIR, int (*)(DIR *)>;

// The entries of `dir` from where it stands; `error` set when it cannot be opened.
FolderListing readListing(const Dir &dir)
{
    FolderListing listing;
    if (!dir) {
        listing.error = errno;
        return listing;
    }
    const int dirFd = ::dirfd(dir.get());
    for (;;) {
        errno = 0;
        const dirent *e = ::readdir(dir.get());
        if (!e) {
            listing.error = errno; // 0 at the end; a folder unreadable half-way says so
            if (listing.error != 0)
                listing.entries.clear();
            return listing;
        }
        const std::string_view name(e->d_name);
        if (name == "." || name == "..")
            continue;
        FolderEntry entry;
        entry.name = name;
        if (e->d_type == DT_DIR) {
            entry.folder = true;
        } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            // Only a link (or a file system that does not say) is looked at: where it leads.
            struct stat st
            {
            };
            entry.folder = ::fstatat(dirFd, entry.name.c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        listing.entries.push_back(std::move(entry));
    }
}

} // namespace

FolderListing folderEntries(const std::string &folder)
{
    return readListing(Dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir));
}

FolderListing folderEntries(int folderFd)
{
    // A descriptor of its own, whose reading position is shared with `folderFd`: rewound, so
    // that every listing reads the folder afresh from its start.
    const int fd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return FolderListing{{}, errno};
    Dir dir(::fdopendir(fd), ::closedir);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return FolderListing{{}, error};
    }
    ::rewinddir(dir.get());
    return readListing(dir);
}

} // namespace kx::platform
