#pragma once
// Path splitting after the old runtime's rules (drive, directory, title, extension), on Linux
// paths: there is no drive, '/' separates, and no length limit cuts a path short.

#include <string>
#include <string_view>

namespace kx {

// Always empty: Linux paths have no drive.
std::string GetPathDrive(std::string_view path);
// Everything up to and including the last '/'; empty when there is none.
std::string GetPathDir(std::string_view path);
// The file name without directory and extension.
std::string GetPathTitle(std::string_view path);
// The extension with its dot (from the last dot of the file name); empty when there is none.
std::string GetPathExt(std::string_view path);
// The absolute path of the file an open of `path` reaches: its folders as the system reads them
// (a ".." after a folder link climbs from where the link leads), its last name as given; the
// path itself when it cannot be made absolute.
std::string GetFullPath(std::string_view path);

} // namespace kx
