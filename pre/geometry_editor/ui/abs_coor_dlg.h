#pragma once
// "目標座標入力": the target of a range being moved or copied, typed as absolute coordinates or
// as distances from the reference point. Switching between the two relabels the fields and
// leaves their numbers as they are. The fields are the library's number fields, read by the
// typed-number rule, as every drawing dialog's are (typed_fields.h).

#include "model/model_data.h"

#include <QDialog>

class QLabel;
class QRadioButton;

namespace kx {
class CFloatEdit;
}

namespace kx::pre::ui {

class CAbsCoor : public QDialog
{
    Q_OBJECT
public:
    // `absolute`: the mode chosen last; `at`: the world point of the last press; `reference`:
    // the point that lands on the target.
    CAbsCoor(QWidget *parent, bool absolute, model::FPoint at, model::FPoint reference);

    // After OK: the target in world coordinates, and whether it was typed as absolute.
    double x() const { return m_x; }
    double y() const { return m_y; }
    bool absolute() const { return m_absolute; }

    kx::CFloatEdit *xEdit() const { return m_xEdit; }
    kx::CFloatEdit *yEdit() const { return m_yEdit; }
    QRadioButton *absoluteButton() const { return m_absoluteButton; }
    QRadioButton *relativeButton() const { return m_relativeButton; }

    void accept() override;

private:
    void relabel();

    model::FPoint m_reference;
    QRadioButton *m_absoluteButton;
    QRadioButton *m_relativeButton;
    QLabel *m_xLabel;
    QLabel *m_yLabel;
    kx::CFloatEdit *m_xEdit;
    kx::CFloatEdit *m_yEdit;
    double m_x = 0.0;
    double m_y = 0.0;
    bool m_absolute = true;
};

} // namespace kx::pre::ui
