#include "platform/files/folder_entries.h"

#include <memory>
#include <string_view>

#include <dirent.h>
#include <sys/stat.h>

namespace kx::platform {

std::vector<FolderEntry> folderEntries(const std::string &folder)
{
    std::vector<FolderEntry> entries;
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                                   ::closedir);
    if (!dir)
        return entries;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + '/';
    while (const dirent *e = ::readdir(dir.get())) {
        const std::string_view name(e->d_name);
        if (name == "." || name == "..")
            continue;
        FolderEntry entry;
        entry.name = name;
        struct stat st
        {
        };
        if (::stat((prefix + entry.name).c_str(), &st) == 0) {
            entry.folder = S_ISDIR(st.st_mode);
            entry.size = st.st_size;
            entry.modified = st.st_mtim.tv_sec;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace kx::platform
