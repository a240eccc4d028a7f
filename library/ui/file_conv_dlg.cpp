/*
 * Builds a small question window from a text, a caption and an optional file name, and hands back
 * the edited name through destination(). Whether the constructor gets a name decides the form:
 * m_edit stays null without one, and the other code relies on that. The start and stop buttons end
 * the dialog as accepted or rejected, and the caller reads the name afterwards.
 */
#include "library/ui/file_conv_dlg.h"

#include "library/resources/library_string_ids.h"
#include "library/ui/status_controls.h"
#include "library/ui/ui_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace kx {

CFConvDlg::CFConvDlg(QWidget *parent, const QString &text, const QString &caption,
                     const QString *destination)
    : QDialog(parent)
{
    // The two forms carry different object names, so they can be told apart from outside.
    setObjectName(destination ? "219" : "222");
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *message = new QLabel(text, this);
    message->setObjectName("message");
    row->addWidget(message, 1);
    layout->addLayout(row);
    if (destination) {
        auto *label = new QLabel(kx::ui::text(libstr::ConversionTargetLabel), this);
        m_edit = new QLineEdit(*destination, this);
        m_edit->setObjectName("1235");
        m_edit->setMinimumWidth(m_edit->fontMetrics().averageCharWidth() * 48);
        label->setBuddy(m_edit);
        layout->addWidget(label);
        layout->addWidget(m_edit);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_start = new QPushButton(kx::ui::text(libstr::ConversionStartButton), this);
    m_start->setObjectName("1");
    // As the default button it is also pressed by Enter in the name field.
    m_start->setDefault(true);
    auto *cancel = new QPushButton(kx::ui::text(libstr::StopButton), this);
    cancel->setObjectName("2");
    buttons->addWidget(m_start);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_start, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Spaces around the name are dropped, so " /a/B.pmxl " gives "/a/B.pmxl". The form without a field
// gives an empty string.
QString CFConvDlg::destination() const
{
    return m_edit ? m_edit->text().trimmed() : QString();
}

void CFConvDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimized
    // window. Skipping them keeps the window where the user has moved it.
    if (!event->spontaneous())
        ui::PlaceWindowAtCursor(this);
}

} // namespace kx
