#pragma once

#include "driver/resources/driver_string_ids.h"
#include "library/strings/string_table.h"
// The driver's only visible window during a run: the model being analysed, a gauge with the
// percentage and Cancel. It cannot be closed by the system; only its frame destroys it, and never
// while the stop question is open. Cancel asks first; on Yes the gauge goes to its end and the
// frame is told.

#include <QDialog>
#include <QString>

#include <string>

class QLabel;

namespace kx::ui {

class CGauge;

inline constexpr const char *DriverTitle = "Plumera 2D Solver";

class CDriverProgressDlg : public QDialog
{
    Q_OBJECT
public:
    // `modelPath`: the path's bytes, shown in the readable form of every name, made absolute.
    explicit CDriverProgressDlg(const std::string &modelPath, QWidget *parent = nullptr);

    void setProgress(int position);
    int progress() const;
    QString shownPath() const;
    void reject() override; // Escape and the Cancel button: asks first

    // The stop question's box is open (the dialog must not be deleted now).
    bool asking() const { return m_asking; }
    // The run has been judged: an answer that comes after this stops nothing, and Cancel no
    // longer asks. An open question stays open until the user answers it.
    void runEnded();

signals:
    // The stop question is about to open (the run holds its end until it closes).
    void questionOpened();
    // Yes while the run was still going.
    void cancelConfirmed();
    // The stop question has returned with the user's answer.
    void questionClosed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPath();

    QString m_path;
    QLabel *m_pathLabel = nullptr;
    CGauge *m_gauge = nullptr;
    bool m_asking = false;
    bool m_runEnded = false;
};

} // namespace kx::ui
