#pragma once
// Ids of the material library's texts in the pre-processor's string table.

namespace kx::pre::strid {

// "%1" is the file's path.
constexpr int MaterialFileMissing = 6731;
constexpr int MaterialFileNotAFile = 6732;
constexpr int MaterialFileTooLarge = 6733;
constexpr int MaterialFileOutsideFolder = 6734;
constexpr int MaterialFileUnreadable = 6735;

} // namespace kx::pre::strid
