#pragma once
// Which characters show nothing of their own: texts from outside (a lock file's holder, a name
// another user chose) are cleaned of them before a message shows them.

namespace kx::platform {

// Format characters (general category Cf) and the default-ignorable code points: soft hyphen,
// joiners, direction marks, fillers, variation selectors, tag characters and the like.
bool isInvisibleCharacter(char32_t c);

// Whether the variation selector `selector` chooses a form of `base` that a person sees: an
// ideographic selector after an ideograph, the emoji selector U+FE0F after a character with an
// emoji form. Any other selector, or one after any other character, changes nothing visible.
bool modifiesAsVariant(char32_t selector, char32_t base);

// Combining marks (general categories Mn, Mc and Me): drawn on the character before them.
bool isCombiningMark(char32_t c);

} // namespace kx::platform
