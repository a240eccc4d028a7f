#pragma once
// The driver's only visible window during a run: the model being analysed, a gauge with the
// percentage and Cancel. It cannot be closed by the system; only its frame destroys it. Cancel
// asks first; on Yes the gauge goes to 100 and the frame is told.

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;

namespace kx::ui {

inline constexpr const char *DriverTitle = "Plumera 2D Solver";

class CDriverProgressDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CDriverProgressDlg(const QString &modelPath, QWidget *parent = nullptr);

    void setProgress(int position);
    int progress() const;
    QString shownPath() const;
    void reject() override; // Escape and the Cancel button: asks first

signals:
    void cancelConfirmed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPath();

    QString m_path;
    QLabel *m_pathLabel = nullptr;
    QProgressBar *m_gauge = nullptr;
};

} // namespace kx::ui
