#pragma once
// The number fields of the drawing window's dialogs: a preset shown in the library's field
// format, and OK reading every field by the typed-number rule. A refused field is named in a
// message box (through the host) and then takes the focus with its text selected, so the dialog
// stays open on what has to be mended.

#include "pre/geometry_editor/typed_numbers.h"

#include <QString>

#include <optional>
#include <vector>

class QLineEdit;
class QWidget;

namespace kx::pre::ui {

// A preset value as the dialogs' number fields show it.
QString typedFieldText(double value);

// A number field showing `preset`, named `id` (its control id) for the accessibility tree.
QLineEdit *newTypedField(int id, double preset);

// The values of `fields` in their order, or none when one is refused (said and focused). The
// message names the field by its label (the QLabel whose buddy it is) and has the title of
// `dialog` as caption.
std::optional<std::vector<double>> readTypedFields(QWidget *dialog,
                                                   const std::vector<QLineEdit *> &fields);
// Says why `field` of `dialog` is refused and puts the focus on it, its text selected.
void refuseTypedField(QWidget *dialog, QLineEdit *field, draw::TypedRefusal why);

} // namespace kx::pre::ui
