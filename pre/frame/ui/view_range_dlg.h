#pragma once
// The view range dialog: the world rectangle a step window shows, typed as its minimum and
// maximum x and y. OK only takes an ordered range; the frame then shows it whole.

#include "pre/core/window/model_view.h"

#include <QDialog>

namespace kx {
class CFloatEdit;
}

namespace kx::pre::ui {

class CViewRangeDlg : public QDialog
{
    Q_OBJECT
public:
    CViewRangeDlg(QWidget *parent, float xMin, float yMin, float xMax, float yMax);
    WorldRange GetRange() const { return m_range; }

    void accept() override;

protected:
    // Placed at the cursor, wholly on the screen.
    void showEvent(QShowEvent *event) override;

private:
    kx::CFloatEdit *field(int id) const;
    WorldRange m_range;
};

} // namespace kx::pre::ui
