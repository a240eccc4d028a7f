#include "pre/geometry_editor/typed_numbers.h"

#include <cmath>

#include "platform/text/number_text.h"

namespace kx::pre::draw {

bool readTypedNumber(std::string_view text, double &value)
{
    double v = 0.0;
    if (!platform::parseWholeDouble(text, v) || !(std::fabs(v) <= kTypedNumberBound))
        return false;
    value = v;
    return true;
}

} // namespace kx::pre::draw
