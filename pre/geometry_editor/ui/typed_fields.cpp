#include "pre/geometry_editor/ui/typed_fields.h"

#include "library/controls/numeric_field.h"
#include "library/host/host.h"

#include <QLabel>
#include <QLineEdit>

namespace kx::pre::ui {

QString typedFieldText(double value)
{
    // The default field format, widened where the value needs more decimals (so a key point's
    // own coordinates are not rounded away).
    FloatDisplayFormat format;
    return QString::fromStdString(format.text(static_cast<float>(value)));
}

QLineEdit *newTypedField(int id, double preset)
{
    auto *e = new QLineEdit(typedFieldText(preset));
    e->setObjectName(QString::number(id));
    return e;
}

namespace {

QString labelOf(const QWidget *dialog, const QLineEdit *field)
{
    for (const QLabel *l : dialog->findChildren<QLabel *>())
        if (l->buddy() == field)
            return l->text();
    return field->accessibleName();
}

} // namespace

std::optional<std::vector<double>> readTypedFields(QWidget *dialog,
                                                   const std::vector<QLineEdit *> &fields)
{
    std::vector<std::string> texts;
    texts.reserve(fields.size());
    for (const QLineEdit *e : fields)
        texts.push_back(e->text().toStdString());
    draw::TypedFields r = draw::readTypedFields(texts);
    if (r.ok())
        return std::move(r.values);
    refuseTypedField(dialog, fields[static_cast<std::size_t>(r.bad)], r.why);
    return std::nullopt;
}

void refuseTypedField(QWidget *dialog, QLineEdit *field, draw::TypedRefusal why)
{
    host().messageBox(draw::typedRefusalMessage(why, labelOf(dialog, field).toStdString()),
                      dialog->windowTitle().toStdString(), mb::Ok | mb::IconExclamation);
    field->setFocus();
    field->selectAll();
}

} // namespace kx::pre::ui
