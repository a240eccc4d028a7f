#pragma once
// CAngInput ("基準座標入力"): the length of a line and its angle relative to the guide line, asked
// by the line-based segment mode; for the arc of the guide-line arc mode the length is the
// arc's radius and the angle its sweep. The fields are read by the typed-number rule, as every
// drawing dialog's are.

#include <QDialog>

class QLineEdit;

namespace kx::pre::ui {

class CAngInput : public QDialog
{
    Q_OBJECT
public:
    // `radius`: the length field is labelled as the arc's radius.
    CAngInput(QWidget *parent, double length, double angle, bool radius = false);

    double length() const { return m_length; }
    double angle() const { return m_angle; }
    QLineEdit *lengthEdit() const { return m_lengthEdit; }
    QLineEdit *angleEdit() const { return m_angleEdit; }

    void accept() override;

private:
    QLineEdit *m_lengthEdit;
    QLineEdit *m_angleEdit;
    double m_length;
    double m_angle;
};

} // namespace kx::pre::ui
