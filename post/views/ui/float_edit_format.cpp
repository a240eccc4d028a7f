/*
 * Turns width, precision and kind into a field's display format, applies it and saves it to the
 * settings; the second setter goes through the first and writes its value only once the format was
 * accepted.
 */
#include "post/views/ui/float_edit_format.h"

#include "library/controls/numeric_field.h"
#include "library/ui/numeric_edit.h"
#include "post/views/result_tables.h"

namespace kx::post::ui {

bool SetFormat(kx::CFloatEdit &edit, int width, int precision, int kind)
{
    const auto format = numericEditFormat(width, precision, kind);
    // Nothing has been written yet, so field and settings both keep their former format.
    if (!format)
        return false;
    edit.setFormat(*format);
    saveFieldFormat(controlsProfile(), edit.formatValueName(), *format);
    // A value already shown is shown again in the new format.
    if (!edit.text().isEmpty())
        edit.SetFloat(edit.GetFloat());
    return true;
}

bool SetFormatAndValue(kx::CFloatEdit &edit, float value, int width, int precision, int kind)
{
    if (!SetFormat(edit, width, precision, kind))
        return false;
    edit.SetFloat(value);
    return true;
}

} // namespace kx::post::ui
