#pragma once
// Unique temporary files: "~TWF" + five digits + ".TMP" (or the caller's extension), created
// empty to reserve the name. The number taken is the lowest one for which no file with that
// stem exists under any extension, so a caller may make sibling files of the same stem.
//
// Reservation is exclusive: the file is made with O_CREAT|O_EXCL (mode 0600), never through a
// link, so two threads or processes never get the same name; a stem two of them made at once
// under different extensions is given up and taken again, so they never share a stem either.
// The folder is not locked: in a shared folder anybody could hold that lock for ever.

#include "library/settings/reg_profile.h"

#include <string>
#include <string_view>

namespace kx {

// The probe of one folder: true with the full path in `result` when a file was made.
// An empty extension gives ".TMP"; one without a dot gets one in front.
// `prefix` is compared without regard to letter case when probing.
bool CreateTempFileIn(std::string &result, std::string_view folder, std::string_view extension = {},
                      std::string_view prefix = "~TWF");

// The highest number tried; 99999 is never used.
inline constexpr long TempFileLastNumber = 99998;

} // namespace kx
