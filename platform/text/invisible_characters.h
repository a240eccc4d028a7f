#pragma once
// Which characters show nothing of their own: texts from outside (a lock file's holder, a name
// another user chose) are cleaned of them before a message shows them.

namespace kx::platform {

// Format characters (general category Cf) and the default-ignorable code points: soft hyphen,
// joiners, direction marks, fillers, variation selectors, tag characters and the like.
bool isInvisibleCharacter(char32_t c);

// Combining marks (general categories Mn, Mc and Me): drawn on the character before them.
bool isCombiningMark(char32_t c);

} // namespace kx::platform
