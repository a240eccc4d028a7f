#pragma once
// The pre-processor's question before an analysis: start or not, and whether to switch to the
// post-processor afterwards.

#include <QDialog>

class QCheckBox;

namespace kx::ui {

class CStartSolvDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CStartSolvDlg(QWidget *parent = nullptr);

    // The check box "switch to the post-processor after the analysis"; set before exec(),
    // read after an end other than Cancel.
    int m_switchToPost = 0;

    int exec() override;

private:
    QCheckBox *m_check = nullptr;
};

} // namespace kx::ui
