/*
 * Builds a modal dialog from a text, a check box and two buttons, and passes the tick through a
 * public int. The constructor makes the widgets and ties the button box to accept and reject.
 * exec() then copies m_switchToPost into the check box, runs the dialog and copies the tick back.
 */
#include "driver/ui/start_solv_dlg.h"

#include "driver/resources/driver_string_ids.h"
#include "library/resources/library_string_ids.h"
#include "library/ui/ui_text.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::ui {

CStartSolvDlg::CStartSolvDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(kx::ui::text(driverstr::StartTitle));
    // The dialog is the Qt parent of the layout and the widgets and deletes them with itself.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(kx::ui::text(driverstr::StartText), this));
    m_check = new QCheckBox(kx::ui::text(driverstr::SwitchToPost), this);
    m_check->setObjectName(QStringLiteral("5600"));
    layout->addWidget(m_check);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok =
        buttons->addButton(kx::ui::text(driverstr::StartButton), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    QPushButton *cancel =
        buttons->addButton(kx::ui::text(libstr::StopButton), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int CStartSolvDlg::exec()
{
    // Loaded here because callers set the field after construction; any non-zero value ticks the
    // box.
    m_check->setChecked(m_switchToPost != 0);
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    const int result = QDialog::exec();
    // After a rejection the field keeps the caller's value, even if the tick was changed.
    if (result != QDialog::Rejected)
        m_switchToPost = m_check->isChecked() ? 1 : 0;
    return result;
}

} // namespace kx::ui
