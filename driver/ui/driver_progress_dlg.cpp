/*
 * Shows a run's model path and progress, and turns Cancel into a confirmed stop request. Both
 * Cancel and Escape reach reject(), which waits in the host's message box; runEnded() can arrive
 * during that wait. The flags m_asking and m_runEnded decide whether a question opens and whether
 * its Yes still counts. The full path stays in m_path and is shortened afresh for the label at
 * each resize.
 */
#include "driver/ui/driver_progress_dlg.h"

#include "driver/resources/driver_string_ids.h"
#include "driver/ui/compact_path.h"
#include "library/host/host.h"
#include "library/resources/library_string_ids.h"
#include "library/ui/path_text.h"
#include "library/ui/status_controls.h"
#include "library/ui/ui_text.h"
#include "library/utilities/path_utils.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::ui {

CDriverProgressDlg::CDriverProgressDlg(const std::string &modelPath, QWidget *parent)
    : QDialog(parent), m_path(readablePathText(GetFullPath(modelPath)))
{
    setWindowTitle(QString::fromUtf8(DriverTitle));
    // No close button: the run ends through Cancel or by itself.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(kx::ui::text(driverstr::RunningLabel), this));
    m_pathLabel = new QLabel(this);
    m_pathLabel->setObjectName(QStringLiteral("1000"));
    m_pathLabel->setTextFormat(Qt::PlainText); // a file's name is never markup
    m_pathLabel->setMinimumWidth(320);
    // Ignored keeps the text's width out of the layout, so a long path cannot widen the dialog.
    m_pathLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_pathLabel, 1);
    layout->addLayout(row);
    m_gauge = new CGauge(this);
    m_gauge->setObjectName(QStringLiteral("1001"));
    m_gauge->SetRange(0, 100);
    layout->addWidget(m_gauge);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *cancel =
        buttons->addButton(kx::ui::text(libstr::StopButton), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::rejected, this, &CDriverProgressDlg::reject);
    layout->addWidget(buttons, 0, Qt::AlignHCenter);
    resize(440, sizeHint().height());
    showPath();
}

void CDriverProgressDlg::setProgress(int position)
{
    m_gauge->SetPos(position);
}

int CDriverProgressDlg::progress() const
{
    return m_gauge->pos();
}

QString CDriverProgressDlg::shownPath() const
{
    return m_pathLabel->text();
}

void CDriverProgressDlg::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void CDriverProgressDlg::reject()
{
    // A second Cancel or Escape while the box is open must not stack another question.
    if (m_asking || m_runEnded)
        return;
    m_asking = true;
    emit questionOpened();
    host().beep(mb::IconQuestion);
    const int answer = host().messageBox(driverstr::AbortRunQuestion, DriverTitle,
                                         mb::YesNo | mb::IconQuestion | mb::DefButton2);
    m_asking = false;
    // m_runEnded is read again because it may have changed while the box was open; a late Yes then
    // emits only questionClosed.
    if (answer == id::Yes && !m_runEnded) {
        setProgress(100);
        emit cancelConfirmed();
    }
    // QDialog::reject is not called, so the window stays visible even after Yes.
    emit questionClosed();
}

void CDriverProgressDlg::runEnded()
{
    m_runEnded = true;
}

void CDriverProgressDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    showPath();
}

void CDriverProgressDlg::showPath()
{
    // The constructor calls this before the layout has sized the label, so the width is held to at
    // least its 320 minimum.
    m_pathLabel->setText(
        CompactPathToFit(m_path, m_pathLabel->fontMetrics(), std::max(m_pathLabel->width(), 320)));
    m_pathLabel->setToolTip(m_path);
}

} // namespace kx::ui
