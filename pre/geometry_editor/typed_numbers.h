#pragma once
// The one rule for numbers typed into the drawing window's input dialogs: a whole number and
// nothing else, read the same in every numeric locale, finite and no larger in size than a model
// coordinate can sensibly be. Anything else keeps the dialog open.

#include <string_view>

namespace kx::pre::draw {

// Bound of a typed coordinate, length or angle: far beyond any ground section, yet small enough
// that the view mapping of the point stays in range at every zoom.
constexpr double kTypedNumberBound = 1.0e7;

// True (and `value` set) when `text` is one finite number of size at most kTypedNumberBound.
bool readTypedNumber(std::string_view text, double &value);

} // namespace kx::pre::draw
