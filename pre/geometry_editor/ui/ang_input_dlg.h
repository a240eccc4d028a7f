#pragma once
// CAngInput ("基準座標入力"): the length of a line and its angle relative to the guide line, asked
// by the line-based segment mode; for the arc of the guide-line arc mode the length is the
// arc's radius and the angle its sweep. The fields are the library's number fields, read by the
// typed-number rule, as every drawing dialog's are (typed_fields.h).

#include <QDialog>

namespace kx {
class CFloatEdit;
}

namespace kx::pre::ui {

class CAngInput : public QDialog
{
    Q_OBJECT
public:
    // `radius`: the length field is labelled as the arc's radius.
    CAngInput(QWidget *parent, double length, double angle, bool radius = false);

    double length() const { return m_length; }
    double angle() const { return m_angle; }
    kx::CFloatEdit *lengthEdit() const { return m_lengthEdit; }
    kx::CFloatEdit *angleEdit() const { return m_angleEdit; }

    void accept() override;

private:
    kx::CFloatEdit *m_lengthEdit;
    kx::CFloatEdit *m_angleEdit;
    double m_length;
    double m_angle;
};

} // namespace kx::pre::ui
