#pragma once
// The format setter of the real fields: a field's display format from width, precision and kind
// (f, e or g), kept in the settings under the field's own name, and the value it shows put in
// the new format.

namespace kx {
class CFloatEdit;
}

namespace kx::post::ui {

// False, and nothing changes, for a kind other than 0 (f), 1 (e) or 2 (g).
bool SetFormat(kx::CFloatEdit &edit, int width, int precision, int kind);
// The format, then the value shown in it.
bool SetFormatAndValue(kx::CFloatEdit &edit, float value, int width, int precision, int kind);

} // namespace kx::post::ui
