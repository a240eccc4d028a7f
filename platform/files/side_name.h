#pragma once
// Hidden files that belong to a file beside it (its lock, the temporaries of a replace) are named
// "." NAME SUFFIX. A name near the file system's limit leaves no room for the additions, so such a
// name is cut and marked with a digest of the whole name: every name the file system takes has
// its own lock and temporaries, and every program derives the same stem for it.

#include <cstddef>
#include <string>

namespace kx::platform {

// The longest name a file in `folder` may have (255 where the folder cannot say).
std::size_t nameLimit(const std::string &folder);

// The stem "." + `name`, or "." + a cut of `name` + "~" + 16 hex digits of its digest when that
// and `suffixBytes` more would pass `limit`. The cut never splits a UTF-8 character.
std::string hiddenSideStem(const std::string &name, std::size_t suffixBytes, std::size_t limit);

} // namespace kx::platform
