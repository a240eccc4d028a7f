/*
 * Turns stored formats and typed text into values that a numeric field can use. Formats pass
 * through sanitizeFieldFormat on the way into and out of the settings, so printing works from a
 * rebuilt format and not from the stored text. The integer functions take different ways: one
 * reads a real and may give no value, the other reads an integer and gives one inside the range.
 */
#include "library/controls/numeric_field.h"

#include "library/settings/pre_processor_settings.h"
#include "library/text/number_format.h"
#include "platform/text/number_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx {

namespace {

// One profile for the whole program, created at the first call. References from controlsProfile()
// see a later setControlsProfile().
CRegProfile &profileSlot()
{
    static CRegProfile profile = CRegProfile::application(PreRegistryKey, PreProfileName);
    return profile;
}

} // namespace

const CRegProfile &controlsProfile()
{
    return profileSlot();
}

void setControlsProfile(const CRegProfile &profile)
{
    profileSlot() = profile;
}

std::string sanitizeFieldFormat(std::string_view stored)
{
    platform::NumberFormat f;
    std::string prefix, suffix;
    // The whole text has to be one conversion with a positive width; "x%10.3f" fails through its
    // prefix and "%.3f" through its width.
    if (!platform::NumberFormat::parse(stored, f, &prefix, &suffix) || !prefix.empty() ||
        !suffix.empty() || f.width <= 0)
        return DefaultFieldFormat;
    char letter = 0;
    switch (f.conversion) {
    case 'f':
    case 'F':
        letter = 'f';
        break;
    case 'e':
    case 'E':
        letter = 'e';
        break;
    case 'g':
    case 'G':
        letter = 'g';
        break;
    default:
        return DefaultFieldFormat;
    }
    std::string out = "%";
    // The flags are written in a fixed order, and '+' displaces ' ' as it does in printf.
    if (f.flags.find('-') != std::string::npos)
        out += '-';
    if (f.flags.find('+') != std::string::npos)
        out += '+';
    else if (f.flags.find(' ') != std::string::npos)
        out += ' ';
    out += std::to_string(std::min(f.width, MaxFormatDigits));
    out += '.';
    // A negative precision becomes 6, printf's own default, before the limit of 20 applies.
    out += std::to_string(std::clamp(f.precision < 0 ? 6 : f.precision, 0, MaxFormatDigits));
    out += letter;
    return out;
}

std::string FloatDisplayFormat::text(float value)
{
    if (m_format.empty())
        m_format = DefaultFieldFormat;
    int width = 0, precision = 0, kind = numkind::Fixed;
    ParseNumberFormat(m_format, &width, &precision, &kind);
    if (kind == numkind::Fixed) {
        int decimals = 0, needed = 0;
        ComputeNumberFormat(value, decimals, needed);
        // The value can raise the precision to 10 at most, but a format that already has more
        // keeps it. Neither number shrinks, so 0.0001234 turns "%10.3f" into "%10.7f".
        precision = std::max(std::min(decimals, 10), precision);
        width = std::max(width, needed);
        m_format = "%" + std::to_string(width) + "." + std::to_string(precision) + "f";
    }
    std::string out;
    if (!platform::formatValue(m_format, static_cast<double>(value), out))
        return {};
    std::size_t first = out.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : out.substr(first);
}

std::string fieldFormatValueName(std::string_view section, std::string_view dialogTitle,
                                 int controlId)
{
    return std::string(section) + "\\" + std::string(dialogTitle) + "-" +
           platform::formatC("%X", static_cast<unsigned>(controlId));
}

std::string loadFieldFormat(const CRegProfile &profile, std::string_view valueName)
{
    return sanitizeFieldFormat(profile.ReadString(valueName, DefaultFieldFormat));
}

long saveFieldFormat(const CRegProfile &profile, std::string_view valueName,
                     std::string_view format)
{
    return profile.WriteString(valueName, sanitizeFieldFormat(format));
}

double leadingReal(std::string_view text)
{
    double v = 0;
    if (platform::parseDouble(text, v) == 0)
        return 0;
    return v;
}

std::optional<int32_t> intFieldValue(std::string_view text, int32_t min, int32_t max)
{
    double v = leadingReal(text);
    // std::clamp would let a NaN through, and converting that to an integer is undefined.
    if (std::isnan(v))
        v = 0;
    // Limiting comes before the conversion, which is undefined outside 32 bits. "99999999999"
    // becomes 2147483647 and is then checked against min and max.
    v = std::clamp(v, -2147483648.0, 2147483647.0);
    const auto i = static_cast<int32_t>(std::trunc(v));
    if (i < min || i > max)
        return std::nullopt;
    return i;
}

int32_t clampedIntValue(std::string_view text, int32_t min, int32_t max)
{
    int64_t v = 0;
    if (platform::parseInt64(text, v) == 0) {
        // A leading number too long for 64 bits still clamps by its sign.
        double d = leadingReal(text);
        v = d < 0 ? std::numeric_limits<int64_t>::min()
                  : (d > 0 ? std::numeric_limits<int64_t>::max() : 0);
    }
    // Clamping in 64 bits makes the narrowing lossless; min must not exceed max.
    return static_cast<int32_t>(std::clamp<int64_t>(v, min, max));
}

} // namespace kx
