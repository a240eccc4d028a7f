#include "library/utilities/compact_path.h"

#include "library/utilities/path_utils.h"

namespace kx {

std::string CompactPathToFit(std::string_view path, int width,
                             const std::function<int(std::string_view)> &measure)
{
    const std::string drive = GetPathDrive(path);
    std::string dir = GetPathDir(path);
    const std::string name(path.substr(dir.size()));
    std::string text = drive + dir + name;
    while (measure(text) > width && !dir.empty()) {
        // One folder level goes: drop the trailing separator and cut back to the folder above.
        dir.pop_back();
        dir = GetPathDir(dir);
        text = drive + dir + ".../" + name;
    }
    return text;
}

} // namespace kx
