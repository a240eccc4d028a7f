#pragma once
// The file conversion window: why a file is converted, optionally the destination file name to
// change, and "変換開始" or "中止". It opens at the mouse pointer.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kx {

class CFConvDlg : public QDialog
{
    Q_OBJECT
public:
    // Without a destination the name field is left out.
    CFConvDlg(QWidget *parent, const QString &text, const QString &caption,
              const QString *destination);
    QString destination() const;
    QLineEdit *destinationEdit() const { return m_edit; }
    QPushButton *startButton() const { return m_start; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_edit = nullptr;
    QPushButton *m_start;
};

} // namespace kx
