#pragma once
// The grid of the layout: shown or not, snapping or not, and its size in millimetres. The
// sizes can be typed only while one of the boxes is ticked, and never below one millimetre.

#include "library/layout/page_layout.h"

#include <QDialog>

class QCheckBox;
class QSpinBox;

namespace kx::layout::ui {

class GridDialog : public QDialog
{
    Q_OBJECT
public:
    GridDialog(const GridSettings &settings, QWidget *parent = nullptr);
    GridSettings settings() const;

    QCheckBox *showBox() const { return m_show; }
    QCheckBox *snapBox() const { return m_snap; }
    QSpinBox *widthEdit() const { return m_width; }
    QSpinBox *heightEdit() const { return m_height; }

private:
    void updateEdits();

    QCheckBox *m_show;
    QCheckBox *m_snap;
    QSpinBox *m_width;
    QSpinBox *m_height;
};

} // namespace kx::layout::ui
