/*
 * Builds the number fields of a dialog, ties each to its label and reads them together. The texts
 * go through the typed-number rule as one list, and values come back only when the whole list
 * passes; otherwise the field it reports is refused in a box. The buddy link set while the dialog
 * is built is what later names the field there.
 */
#include "pre/geometry_editor/ui/typed_fields.h"

#include "library/host/host.h"
#include "library/ui/numeric_edit.h"

#include <QLabel>

namespace kx::pre::ui {

kx::CFloatEdit *newTypedField(QWidget *dialog, int id, double preset)
{
    auto *e = new kx::CFloatEdit(dialog);
    e->setControlId(id);
    // The field's format, widened where the value needs more decimals (so a key point's own
    // coordinates are not rounded away).
    e->SetFloat(static_cast<float>(preset));
    return e;
}

void labelTypedField(QLabel *label, kx::CFloatEdit *field)
{
    label->setBuddy(field);
    field->SetPromptFromLabel(label);
}

namespace {

// Falls back to the accessible name when no label has the field as its buddy.
QString labelOf(const QWidget *dialog, const QLineEdit *field)
{
    for (const QLabel *l : dialog->findChildren<QLabel *>())
        if (l->buddy() == field)
            return l->text();
    return field->accessibleName();
}

} // namespace

std::optional<std::vector<double>> readTypedFields(QWidget *dialog,
                                                   const std::vector<kx::CFloatEdit *> &fields)
{
    std::vector<std::string> texts;
    texts.reserve(fields.size());
    for (const kx::CFloatEdit *e : fields)
        texts.push_back(e->text().toStdString());
    draw::TypedFields r = draw::readTypedFields(texts);
    if (r.ok())
        return std::move(r.values);
    // The texts were gathered in field order, so the index of the bad text is also that of its
    // field.
    refuseTypedField(dialog, fields[static_cast<std::size_t>(r.bad)], r.why);
    return std::nullopt;
}

void refuseTypedField(QWidget *dialog, kx::CFloatEdit *field, draw::TypedRefusal why)
{
    host().messageBox(draw::typedRefusalMessage(why, labelOf(dialog, field).toStdString()),
                      dialog->windowTitle().toStdString(), mb::Ok | mb::IconExclamation);
    // Done after the box call, so the next key typed replaces the refused text.
    field->setFocus();
    field->selectAll();
}

} // namespace kx::pre::ui
