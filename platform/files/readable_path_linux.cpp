#include "platform/files/readable_path.h"

#include "platform/text/file_name_text.h"

#include <memory>

#include <dirent.h>
#include <sys/stat.h>

namespace kx::platform {

namespace {

bool exists(const std::string &path)
{
    struct stat st
    {
    };
    return ::lstat(path.c_str(), &st) == 0;
}

// The one entry of `folder` that reads as `part`, or as it without its CP932 marks (as a person
// types it); empty when none or several do.
std::string entryReadAs(const std::string &folder, std::string_view part)
{
    const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                                   ::closedir);
    if (!dir)
        return {};
    std::string found;
    int count = 0;
    while (const dirent *e = ::readdir(dir.get())) {
        const std::string readable = readablePath(e->d_name);
        if (readable == part || withoutCp932Marks(readable) == part) {
            found = e->d_name;
            ++count;
        }
    }
    return count == 1 ? found : std::string();
}

} // namespace

std::string diskPathOf(std::string_view text, std::string_view proposal)
{
    if (!proposal.empty() && text == readablePath(proposal))
        return std::string(proposal);
    const std::string bytes = readablePathBytes(text);
    if (bytes.empty() || exists(bytes))
        return bytes;
    std::string out;
    bool found = true; // below a part that names nothing, nothing is looked up
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = text.find('/', from);
        const std::string_view typed =
            text.substr(from, slash == std::string_view::npos ? slash : slash - from);
        const std::string part = readablePathBytes(typed);
        const std::string folder = out;
        std::string name = part;
        if (found && !part.empty() && part != "." && part != ".." && !exists(folder + part)) {
            const std::string entry = entryReadAs(folder, typed);
            found = !entry.empty();
            if (found)
                name = entry;
        }
        out += name;
        if (slash == std::string_view::npos)
            return out;
        out += '/';
        from = slash + 1;
    }
}

} // namespace kx::platform
