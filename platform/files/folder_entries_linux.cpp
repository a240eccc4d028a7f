#include "platform/files/folder_entries.h"

#include <cerrno>
#include <memory>
#include <string_view>

#include <dirent.h>
#include <sys/stat.h>

namespace kx::platform {

FolderListing folderEntries(const std::string &folder)
{
    FolderListing listing;
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                                   ::closedir);
    if (!dir) {
        listing.error = errno;
        return listing;
    }
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + '/';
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
            entry.folder = ::stat((prefix + entry.name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        listing.entries.push_back(std::move(entry));
    }
}

} // namespace kx::platform
