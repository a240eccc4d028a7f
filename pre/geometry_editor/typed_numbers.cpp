/*
 * Parses typed texts, checks them against the bound and words the refusal. A list of fields goes
 * through the single-text check one by one, and the index and reason it yields are what the
 * message is later built from.
 */
#include "pre/geometry_editor/typed_numbers.h"

#include <cmath>

#include "library/strings/string_table.h"
#include "library/text/string_helpers.h"
#include "platform/text/number_text.h"

namespace kx::pre::draw {

bool isTypedNumber(double value)
{
    return std::fabs(value) <= kTypedNumberBound; // false for NaN too
}

TypedRefusal checkTypedNumber(std::string_view text, double &value)
{
    // Parsing into a local leaves the caller's value alone on refusal. "1e39" parses and is
    // TooLarge, while "1e400" already fails the parse and is NotANumber.
    double v = 0.0;
    if (!platform::parseWholeDouble(text, v))
        return TypedRefusal::NotANumber;
    if (!isTypedNumber(v))
        return TypedRefusal::TooLarge;
    value = v;
    return TypedRefusal::None;
}

TypedFields readTypedFields(const std::vector<std::string> &texts)
{
    TypedFields r;
    std::vector<double> values(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (const TypedRefusal why = checkTypedNumber(texts[i], values[i]);
            why != TypedRefusal::None) {
            // Returning here leaves r.values empty: for "1", "abc", "2e7" bad is 1 and the third
            // text is never checked.
            r.bad = static_cast<int>(i);
            r.why = why;
            return r;
        }
    }
    r.values = std::move(values);
    return r;
}

std::string typedRefusalMessage(TypedRefusal why, std::string_view label)
{
    if (why == TypedRefusal::None)
        return {};
    return withArgs(
        kx::text(why == TypedRefusal::TooLarge ? prestr::TypedTooLarge : prestr::TypedNotANumber),
        {StripAccelerators(label), platform::formatC("%.0f", kTypedNumberBound)});
}

} // namespace kx::pre::draw
