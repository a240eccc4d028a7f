/*
 * Collects a window choice and four range numbers in a form and hands them back on request. The
 * constructor fills the fields from the given range, range() parses their text afresh on each
 * call, and accept() closes the dialog only when the parsed minimums lie below the maximums. A
 * refusal goes through the replaceable complain function and leaves the entries as typed.
 */
#include "library/layout/ui/picture_settings_dlg.h"

#include "library/resources/library_string_ids.h"
#include "library/ui/qt_host.h"
#include "library/ui/ui_text.h"
#include "library/ui/wmf_label.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>

namespace kx::layout::ui {

PictureSettingsDialog::PictureSettingsDialog(const QStringList &windows, int window,
                                             const PictureObject::Range &range, QWidget *parent)
    : QDialog(parent), m_rangeCaption(kx::ui::text(libstr::GridPrintOk))
{
    setWindowTitle(kx::ui::text(libstr::PictureSettingsTitle));
    auto *form = new QFormLayout(this);
    m_window = new QComboBox(this);
    m_window->addItems(windows);
    m_window->setCurrentIndex(window);
    form->addRow(kx::ui::text(libstr::PictureToPrint), m_window);
    // Which corner each value names.
    auto *picture = new kx::ui::CWMFlabel(this);
    picture->setObjectName(QStringLiteral("4208"));
    picture->setFixedSize(120, 90);
    picture->LoadMetafile(QStringLiteral("VIEW_RANGE"));
    form->addRow(picture);
    // Labels, values and range() share one index order (x max, y max, x min, y min); changing it
    // in one place alone would swap numbers silently.
    const QString labels[4] = {kx::ui::text(libstr::MaximumX), kx::ui::text(libstr::MaximumY),
                               kx::ui::text(libstr::MinimumX), kx::ui::text(libstr::MinimumY)};
    const float values[4] = {range.xMax, range.yMax, range.xMin, range.yMin};
    for (int i = 0; i < 4; ++i) {
        // Seven significant digits suit a float: 0.1f, widened to 0.100000001490116, is shown as
        // 0.1.
        m_fields[i] = new QLineEdit(QString::number(double(values[i]), 'g', 7), this);
        m_fields[i]->setValidator(new QDoubleValidator(m_fields[i]));
        m_fields[i]->setAccessibleName(labels[i]);
        form->addRow(labels[i], m_fields[i]);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &PictureSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The caption is looked up when the message appears, so one set after construction still
    // counts.
    complain = [this](const QString &text) {
        QApplication::beep();
        kx::ui::plainMessageBox(this, QMessageBox::Warning, rangeCaption(), text);
    };
}

int PictureSettingsDialog::window() const
{
    return m_window->currentIndex();
}

// Text that does not parse as a number, an empty field included, counts as 0.
PictureObject::Range PictureSettingsDialog::range() const
{
    PictureObject::Range r;
    r.xMax = m_fields[0]->text().toFloat();
    r.yMax = m_fields[1]->text().toFloat();
    r.xMin = m_fields[2]->text().toFloat();
    r.yMin = m_fields[3]->text().toFloat();
    return r;
}

void PictureSettingsDialog::accept()
{
    const PictureObject::Range r = range();
    // Equal limits are refused too, such as 5 and 5. The negated test also refuses NaN, for which
    // each comparison is false.
    if (!(r.xMin < r.xMax && r.yMin < r.yMax)) {
        complain(kx::ui::text(libstr::PrintRangeInvalid));
        return;
    }
    QDialog::accept();
}

} // namespace kx::layout::ui
