/*
 * Two dialogs that show scale values as text and change them through the host's number question.
 * CScaleDialog writes through a pointer into the caller's float and closes once a number is
 * entered. CScaleDialogXY edits its own copies and stays open until OK or Cancel, so its caller
 * has to check the dialog's result before taking x() and y().
 */
#include "post/views/ui/scale_dialog.h"

#include "library/host/host.h"
#include "library/strings/string_table.h"
#include "library/ui/ui_text.h"
#include "platform/text/number_text.h"
#include "post/resources/post_string_ids.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace kx::post::ui {

namespace {

// "%4.6f" of the float widened to a double, as the scale bar prints it: an entered 47.3 shows
// "47.299999", and the dialog and the bar show one value with the same digits.
QString shown(float v)
{
    return QString::fromStdString(platform::formatC("%4.6f", double(v)));
}

} // namespace

// The pointer is kept, not the value: it must not be null, and the float must outlive the dialog,
// because change() reads and writes it again later.
CScaleDialog::CScaleDialog(QWidget *parent, const QString &caption, float *value)
    : QDialog(parent), m_value(value)
{
    setObjectName("CScaleDialog");
    setWindowTitle(kx::ui::text(poststr::ScaleCaption));
    auto *grid = new QGridLayout(this);
    auto *label = new QLabel(caption);
    label->setObjectName("601");
    m_text = new QLabel(shown(*value));
    m_text->setObjectName("602");
    auto *change = new QPushButton(kx::ui::text(poststr::ChangeMnemonic));
    change->setObjectName("603");
    auto *cancel = new QPushButton(kx::ui::text(poststr::CancelMnemonic));
    cancel->setObjectName("2");
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_text, 0, 1);
    grid->addWidget(change, 1, 0);
    grid->addWidget(cancel, 1, 1);
    // There is no OK button; a successful change() is the only path here that accepts the dialog.
    connect(change, &QPushButton::clicked, this, &CScaleDialog::change);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CScaleDialog::change()
{
    // The question works on a double, so a local copy is passed. If the user cancels, the caller's
    // float has not been touched.
    double v = *m_value;
    if (!host().askNumber(kx::ui::text(poststr::ScaleCaption).toStdString(), v))
        return; // the dialog stays open, the value unchanged
    *m_value = float(v);
    // Formatted from the stored float rather than from v, so the label shows the value after
    // rounding to float.
    m_text->setText(shown(*m_value));
    accept();
}

// Takes both steps by value. Cancelling needs no undo, since the caller's own numbers were never
// linked to the dialog.
CScaleDialogXY::CScaleDialogXY(QWidget *parent, float x, float y) : QDialog(parent), m_x(x), m_y(y)
{
    setObjectName("CScaleDialogXY");
    auto *grid = new QGridLayout(this);
    m_xText = new QLabel(shown(x));
    m_xText->setObjectName("200");
    m_yText = new QLabel(shown(y));
    m_yText->setObjectName("201");
    auto *cx = new QPushButton(kx::ui::text(poststr::ChangeX));
    cx->setObjectName("202");
    auto *cy = new QPushButton(kx::ui::text(poststr::ChangeY));
    cy->setObjectName("203");
    grid->addWidget(new QLabel(kx::ui::text(poststr::ScaleLengthX)), 0, 0);
    grid->addWidget(m_xText, 0, 1);
    grid->addWidget(cx, 0, 2);
    grid->addWidget(new QLabel(kx::ui::text(poststr::ScaleLengthY)), 1, 0);
    grid->addWidget(m_yText, 1, 1);
    grid->addWidget(cy, 1, 2);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    grid->addWidget(box, 2, 0, 1, 3);
    // The flag picks the axis: false changes x, true changes y.
    connect(cx, &QPushButton::clicked, this, [this] { change(false); });
    connect(cy, &QPushButton::clicked, this, [this] { change(true); });
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CScaleDialogXY::change(bool y)
{
    // A reference to the chosen member, so the assignment below updates m_x or m_y itself and one
    // body serves both buttons.
    float &target = y ? m_y : m_x;
    double v = target;
    if (!host().askNumber(kx::ui::text(poststr::ScaleCaption).toStdString(), v))
        return;
    // No accept() here, unlike in CScaleDialog: both axes can be changed, repeatedly, before OK.
    target = float(v);
    (y ? m_yText : m_xText)->setText(shown(target));
}

} // namespace kx::post::ui
