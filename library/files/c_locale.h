#pragma once
// The C locale of the typed files' number conversions, so that numbers never take the user's
// decimal comma.

#include <locale.h>

namespace kx::files {

locale_t cLocale();

} // namespace kx::files
