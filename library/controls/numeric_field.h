#pragma once
// The rules of the numeric fields, apart from the window: the display format of a real field
// (kept per field in the settings, replaced by a wider one when a value needs more decimals),
// the value of an integer field and the prompt of the keypad.

#include "library/settings/reg_profile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kx {

inline constexpr const char *DefaultFieldFormat = "%10.3f";
inline constexpr const char *FieldFormatSection = "CVEditFormat";
// Width and precision a field format may have: the range of the number-format dialog.
inline constexpr int MaxFormatDigits = 20;

// The settings location of the fields' formats and the grids' column information. Programs set
// their own at start; the default is the pre-processor's key.
const CRegProfile &controlsProfile();
void setControlsProfile(const CRegProfile &profile);

// A field format made safe to print with: the width, precision, kind (f, e or g) and the '-',
// '+' and ' ' flags of the text, width and precision bounded to 0..20. A text that is not a
// single real conversion gives the default "%10.3f".
std::string sanitizeFieldFormat(std::string_view stored);

// The display format of one real field.
class FloatDisplayFormat
{
public:
    // The format in use; empty until set or loaded.
    const std::string &format() const { return m_format; }
    void setFormat(std::string_view format) { m_format = sanitizeFieldFormat(format); }
    bool isLoaded() const { return !m_format.empty(); }

    // The value as the field shows it, without leading blanks. With a fixed format the value
    // may need more decimals or width than the format has: the format is widened and stays so
    // for the following values (in this object only, not in the settings).
    std::string text(float value);

private:
    std::string m_format;
};

// "CVEditFormat\<dialog title>-<control id in upper-case hexadecimal>".
std::string fieldFormatValueName(std::string_view section, std::string_view dialogTitle,
                                 int controlId);
std::string loadFieldFormat(const CRegProfile &profile, std::string_view valueName);
long saveFieldFormat(const CRegProfile &profile, std::string_view valueName,
                     std::string_view format);

// What an integer field shows for a text: the number (read as a real, so "12.7" gives 12)
// limited to the 32-bit range and truncated toward zero; none when it lies outside [min, max].
std::optional<int32_t> intFieldValue(std::string_view text, int32_t min, int32_t max);
// The field's value: the leading integer of the text (0 without one) clamped into [min, max].
int32_t clampedIntValue(std::string_view text, int32_t min, int32_t max);
// The leading real number of the text, 0 without one.
double leadingReal(std::string_view text);

} // namespace kx
