#pragma once
// The pick sensitivity dialog: a slider from 2 to 6 pixels and a test area whose square of that
// half-size changes colour when a click lands within the radius.

#include <QDialog>

class QSlider;

namespace kx::pre::ui {

class CSensitive : public QDialog
{
    Q_OBJECT
public:
    CSensitive(QWidget *parent, int radius);
    int radius() const;

private:
    QSlider *m_slider;
};

} // namespace kx::pre::ui
