#pragma once
// The deformation display setting: the deformation value relative to the screen or to the
// model, as two radio buttons exchanged as one index.

#include <QDialog>

#include <array>

class QRadioButton;

namespace kx::post::ui {

class CHenkeiScaleOptDlg : public QDialog
{
    Q_OBJECT
public:
    // `relative`: the window's relative scale flag (index 0 when set, else 1).
    CHenkeiScaleOptDlg(QWidget *parent, bool relative);
    // The flag the dialog returns: set when index 0 is chosen.
    bool relative() const { return m_index == 0; }
    int index() const { return m_index; }
    QRadioButton *radio(int index) const { return m_radios[std::size_t(index)]; }

private:
    int m_index;
    std::array<QRadioButton *, 2> m_radios{};
};

} // namespace kx::post::ui
