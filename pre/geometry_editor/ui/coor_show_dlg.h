#pragma once
// "お知らせ": the notice that the end point at the shown place is joined to two or more arcs and
// so cannot be moved.

#include "model/model_data.h"

#include <QDialog>

class QLabel;

namespace kx::pre::ui {

class CCoorShow : public QDialog
{
    Q_OBJECT
public:
    // `at`: the world point of the click.
    CCoorShow(QWidget *parent, model::FPoint at);

    QLabel *xText() const { return m_x; }
    QLabel *yText() const { return m_y; }

private:
    QLabel *m_x;
    QLabel *m_y;
};

} // namespace kx::pre::ui
