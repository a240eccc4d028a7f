#pragma once
// The small value dialogs of the drawing window's numeric input: CXYInput ("座標入力", a point),
// CParaInput ("増分入力", here the radius of a circle) and CEllipseInput ("楕円極座標入力", an
// ellipse or elliptic arc) and CArcInput ("円弧極座標入力", an arc by its centre, radius and two
// angles) and CZhouCopy ("対称軸参照点座標", a mirror axis by a point and its direction). Each is a
// form of the library's number fields (typed_fields.h) that opens at the cursor; OK takes the
// values only when every field holds one number by the typed-number rule, otherwise it says why
// and stays open on the bad field.

#include "pre/geometry_editor/curve_builders.h"
#include "pre/geometry_editor/tools/typed_arc_tool.h"

#include <QDialog>
#include <QString>

#include <vector>

class QRadioButton;

namespace kx {
class CFloatEdit;
}

namespace kx::pre::ui {

class CNumbersDialog : public QDialog
{
    Q_OBJECT
public:
    kx::CFloatEdit *field(int i) const { return m_fields[static_cast<std::size_t>(i)]; }
    double value(int i) const { return m_values[static_cast<std::size_t>(i)]; }

    void accept() override;

protected:
    struct Field
    {
        int id;        // the control id, also the field's object name
        QString label; // with its mnemonic
        double preset;
    };
    CNumbersDialog(QWidget *parent, const char *objectName, const QString &title,
                   const std::vector<Field> &fields, const QString &cancelText);

private:
    std::vector<kx::CFloatEdit *> m_fields;
    std::vector<double> m_values;
};

class CXYInput : public CNumbersDialog
{
    Q_OBJECT
public:
    CXYInput(QWidget *parent, double x, double y);
    double x() const { return value(0); }
    double y() const { return value(1); }
};

// "対称軸参照点座標": the mirror copy's axis typed as a point and a direction.
class CZhouCopy : public CNumbersDialog
{
    Q_OBJECT
public:
    // `at`: the world point of the last press; `vertical`: the direction chosen last.
    CZhouCopy(QWidget *parent, model::FPoint at, bool vertical);
    double x() const { return value(0); }
    double y() const { return value(1); }
    bool vertical() const;

    QRadioButton *verticalButton() const { return m_vertical; }
    QRadioButton *horizontalButton() const { return m_horizontal; }

private:
    QRadioButton *m_vertical;
    QRadioButton *m_horizontal;
};

class CParaInput : public CNumbersDialog
{
    Q_OBJECT
public:
    // The radius of a circle after its centre.
    CParaInput(QWidget *parent, double radius);
    // An increment: `label` names it, a length or an angle.
    CParaInput(QWidget *parent, double value, const QString &label);
    double radius() const { return value(0); }
    double increment() const { return value(0); }
};

class CEllipseInput : public CNumbersDialog
{
    Q_OBJECT
public:
    // Centre preset to the click; axis point 0, 0; ratio 1; both angles 0.
    CEllipseInput(QWidget *parent, model::FPoint centre);
    draw::EllipseInput input() const;
};

class CArcInput : public CNumbersDialog
{
    Q_OBJECT
public:
    // Every field starts at 0.
    explicit CArcInput(QWidget *parent);
    draw::ArcByAngles input() const;
};

} // namespace kx::pre::ui
