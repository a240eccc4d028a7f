#pragma once
// The settings of a window picture: which window it shows and the model range it prints. The
// range must have its minimum below its maximum each way; otherwise the dialog says so and
// stays open.

#include "library/layout/page_object.h"
#include "library/resources/library_string_ids.h"
#include "library/strings/string_table.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLineEdit;

namespace kx::layout::ui {

class PictureSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    PictureSettingsDialog(const QStringList &windows, int window, const PictureObject::Range &range,
                          QWidget *parent = nullptr);

    int window() const;
    PictureObject::Range range() const;
    QComboBox *windowBox() const { return m_window; }
    // x max, y max, x min, y min.
    QLineEdit *field(int i) const { return m_fields[i]; }

    // The caption of the message about a bad range.
    QString rangeCaption() const { return m_rangeCaption; }
    void setRangeCaption(const QString &caption) { m_rangeCaption = caption; }
    // The message about a bad range (tests answer instead).
    std::function<void(const QString &)> complain;

    void accept() override;

private:
    QComboBox *m_window;
    QLineEdit *m_fields[4];
    QString m_rangeCaption;
};

} // namespace kx::layout::ui
