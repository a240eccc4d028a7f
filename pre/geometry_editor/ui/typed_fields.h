#pragma once
// The number fields of the drawing window's dialogs: the library's real field (typing filter,
// keypad on a double click, number-format command, its format kept under the dialog's title
// and its id), showing a preset in its format, and OK reading every field by the typed-number
// rule. A refused field is named in a message box (through the host) and then takes the focus
// with its text selected, so the dialog stays open on what has to be mended.

#include "pre/geometry_editor/typed_numbers.h"

#include <optional>
#include <vector>

class QLabel;
class QWidget;

namespace kx {
class CFloatEdit;
}

namespace kx::pre::ui {

// A number field of `dialog` with the control id `id`, showing `preset`. The dialog's title is
// set first: the field's display format is kept under it.
kx::CFloatEdit *newTypedField(QWidget *dialog, int id, double preset);

// `label` names `field`: the field is its buddy and its keypad asks with the label's text.
void labelTypedField(QLabel *label, kx::CFloatEdit *field);

// The values of `fields` in their order, or none when one is refused (said and focused). The
// message names the field by its label (the QLabel whose buddy it is) and has the title of
// `dialog` as caption.
std::optional<std::vector<double>> readTypedFields(QWidget *dialog,
                                                   const std::vector<kx::CFloatEdit *> &fields);
// Says why `field` of `dialog` is refused and puts the focus on it, its text selected.
void refuseTypedField(QWidget *dialog, kx::CFloatEdit *field, draw::TypedRefusal why);

} // namespace kx::pre::ui
