#pragma once
// The one rule for numbers typed into the drawing window's input dialogs: a whole number and
// nothing else, read the same in every numeric locale, finite and no larger in size than a model
// coordinate can sensibly be. Anything else keeps the dialog open, says why and names the field.

#include "pre/resources/pre_string_ids.h"
#include <string>
#include <string_view>
#include <vector>

namespace kx::pre::draw {

// Bound of a typed coordinate, length or angle: far beyond any ground section, yet small enough
// that the view mapping of the point stays in range at every zoom.
constexpr double kTypedNumberBound = 1.0e7;

// Why a typed text is not taken.
enum class TypedRefusal { None, NotANumber, TooLarge };

// True when a value, typed or computed from typed values, is within the rule.
bool isTypedNumber(double value);

// None (and `value` set) when `text` is one finite number of size at most kTypedNumberBound.
TypedRefusal checkTypedNumber(std::string_view text, double &value);

// The texts of a dialog's fields, in their order: every value, or the first field refused.
struct TypedFields
{
    std::vector<double> values; // all of them, or empty when one is refused
    int bad = -1;               // the index of the first refused field
    TypedRefusal why = TypedRefusal::None;
    bool ok() const { return bad < 0; }
};
TypedFields readTypedFields(const std::vector<std::string> &texts);

// The message of a refusal for the field `label` (its mnemonic removed); empty for None.
std::string typedRefusalMessage(TypedRefusal why, std::string_view label);

} // namespace kx::pre::draw
