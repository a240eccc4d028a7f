/*
 * Builds the small dialogs in which restraint, pin and load values are typed. Each constructor
 * fills its controls from the values handed in and ends with the shared OK and Cancel row, which
 * closes the dialog as accepted or rejected. Nothing here touches the model: the getters read the
 * controls as they stand, accepted or not, so that check is left to the caller. The surface dialog
 * alone reports something earlier, emitting a signal when one of its edits takes the focus.
 */
#include "pre/load_editors/ui/condition_dlgs.h"

#include "library/resources/library_string_ids.h"
#include "library/strings/string_table.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/ui_text.h"
#include "pre/resources/pre_string_ids.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <limits>

namespace kx::pre::ui {

namespace {

kx::CFloatEdit *valueEdit(QWidget *parent, int id, float value, const QString &label)
{
    auto *e = new kx::CFloatEdit(parent);
    e->setControlId(id);
    // The lower bound is the negated maximum because min() of a float is the smallest positive
    // normal value, which would shut out zero and negative input.
    const float big = std::numeric_limits<float>::max();
    e->SetRange(-big, big);
    e->SetFloat(value);
    e->SetPrompt(label);
    e->setAccessibleName(label);
    return e;
}

} // namespace

QDialogButtonBox *conditionButtons(QDialog *dlg)
{
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg);
    box->button(QDialogButtonBox::Ok)->setText("OK");
    box->button(QDialogButtonBox::Cancel)->setText(kx::ui::text(libstr::CancelButton));
    // The buttons act only through these two connections; without them a click would leave the
    // dialog open.
    QObject::connect(box, &QDialogButtonBox::accepted, dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return box;
}

// ---------------------------------------------------------------- point restraint

CPrsc0Dlg::CPrsc0Dlg(QWidget *parent, int code, conditions::PointValues v) : QDialog(parent)
{
    static const QString titles[] = {kx::ui::text(prestr::PointRestraintXTitle),
                                     kx::ui::text(prestr::PointRestraintYTitle),
                                     kx::ui::text(prestr::PointRestraintXYTitle)};
    setObjectName("CPrsc0Dlg");
    // The code is a bit mask, 1 for x, 2 for y and 3 for both, so code 3 takes titles[2]. The
    // clamp keeps the index inside the array for other codes.
    setWindowTitle(titles[std::clamp(code, 1, 3) - 1]);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    const char *names[2] = {"Ux", "Uy"};
    for (int i = 0; i < 2; ++i) {
        m_edit[i] = valueEdit(this, 2300 + i, v[i], names[i]);
        form->addRow(names[i], m_edit[i]);
        // Bit i stands for direction i: code 2 gives 0 for Ux, which is hidden, and 2 for Uy,
        // which is shown.
        const bool shown = code & (1 << i);
        m_edit[i]->setEnabled(shown);
        // Hiding the whole row takes the label away with the edit. The row number equals i because
        // the rows are added in this order.
        form->setRowVisible(i, shown);
    }
    layout->addLayout(form);
    layout->addWidget(conditionButtons(this));
}

conditions::PointValues CPrsc0Dlg::values() const
{
    // Both components are returned whatever the code was; a hidden one is read from the edit the
    // constructor filled.
    return {m_edit[0]->GetFloat(), m_edit[1]->GetFloat()};
}

// ---------------------------------------------------------------- surface restraint

CPrsc1Dlg::CPrsc1Dlg(QWidget *parent, int code, conditions::SurfaceValues v) : QDialog(parent)
{
    static const QString titles[] = {kx::ui::text(prestr::SurfaceRestraintXTitle),
                                     kx::ui::text(prestr::SurfaceRestraintYTitle),
                                     kx::ui::text(prestr::SurfaceRestraintXYTitle)};
    setObjectName("CPrsc1Dlg");
    setWindowTitle(titles[std::clamp(code, 1, 3) - 1]);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel("Ux"), 0, 1);
    grid->addWidget(new QLabel("Uy"), 0, 2);
    grid->addWidget(new QLabel(kx::ui::text(prestr::FirstEndRow)), 1, 0);
    grid->addWidget(new QLabel(kx::ui::text(prestr::SecondEndRow)), 2, 0);
    const float values[4] = {v.ux1, v.uy1, v.ux2, v.uy2};
    for (int i = 0; i < 4; ++i) {
        // Edits 2300, 2301 at end 1 and 2302, 2303 at end 2; prompts from
        // prestr::RestraintColumnFirst on.
        m_edit[i] = valueEdit(this, 2300 + i, values[i],
                              kx::ui::text(kx::textAt(prestr::RestraintColumnFirst, i)));
        const bool x = i % 2 == 0;
        // Even edits are Ux and odd ones Uy, so a y restraint leaves only edits 1 and 3 usable,
        // one for each end.
        const bool shown = code & (x ? conditions::kRestrainX : conditions::kRestrainY);
        m_edit[i]->setVisible(shown);
        m_edit[i]->setEnabled(shown);
        m_edit[i]->installEventFilter(this);
        // Row 0 and column 0 hold the headings, hence the added ones: edit 3 lands in row 2,
        // column 2, as Uy of the second end.
        grid->addWidget(m_edit[i], 1 + i / 2, 1 + i % 2);
    }
    // Attaching the grid makes the dialog the parent of the labels created without one, so they
    // are deleted with it.
    layout->addLayout(grid);
    layout->addWidget(conditionButtons(this));
}

// Only watches the edits: the event still goes to the base class, so the edit takes its focus as
// usual. The end is counted from zero, edits 0 and 1 giving 0 and edits 2 and 3 giving 1.
bool CPrsc1Dlg::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn)
        for (int i = 0; i < 4; ++i)
            if (o == m_edit[i])
                emit endFocused(i / 2);
    return QDialog::eventFilter(o, e);
}

conditions::SurfaceValues CPrsc1Dlg::values() const
{
    // Filled by position, so this order has to match the members of SurfaceValues as well as the
    // array in the constructor.
    return {m_edit[0]->GetFloat(), m_edit[1]->GetFloat(), m_edit[2]->GetFloat(),
            m_edit[3]->GetFloat()};
}

// ---------------------------------------------------------------- pin

CPinPrscDlg::CPinPrscDlg(QWidget *parent, bool start, bool end) : QDialog(parent)
{
    setObjectName("CPinPrscDlg");
    setWindowTitle(kx::ui::text(prestr::PinCaption));
    auto *layout = new QVBoxLayout(this);
    m_start = new QCheckBox(kx::ui::text(prestr::PinFirstEnd), this);
    // A check box has no control id here, so its object name carries the number and findChild can
    // reach it.
    m_start->setObjectName("2304");
    m_start->setChecked(start);
    m_end = new QCheckBox(kx::ui::text(prestr::PinSecondEnd), this);
    m_end->setObjectName("2305");
    m_end->setChecked(end);
    layout->addWidget(m_start);
    layout->addWidget(m_end);
    layout->addWidget(conditionButtons(this));
}

bool CPinPrscDlg::pinStart() const
{
    return m_start->isChecked();
}

bool CPinPrscDlg::pinEnd() const
{
    return m_end->isChecked();
}

// ---------------------------------------------------------------- point load

C2DQLoad0Dlg::C2DQLoad0Dlg(QWidget *parent, double value1, double value2) : QDialog(parent)
{
    setObjectName("C2DQLoad0Dlg");
    setWindowTitle(kx::ui::text(prestr::PointLoadTitle));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // The edit works in float, so a double is narrowed on the way in and widened again by the
    // getter: 0.1 comes back as about 0.1000000015.
    m_v1 = valueEdit(this, 1804, float(value1), kx::ui::text(prestr::ComponentPx));
    m_v2 = valueEdit(this, 1805, float(value2), kx::ui::text(prestr::ComponentPy));
    form->addRow(kx::ui::text(prestr::ComponentPxLabel), m_v1);
    form->addRow(kx::ui::text(prestr::ComponentPyLabel), m_v2);
    layout->addLayout(form);
    layout->addWidget(conditionButtons(this));
}

double C2DQLoad0Dlg::value1() const
{
    return m_v1->GetFloat();
}

double C2DQLoad0Dlg::value2() const
{
    return m_v2->GetFloat();
}

// ---------------------------------------------------------------- sampling point

CLoadXEditDlg::CLoadXEditDlg(QWidget *parent, loadcmd::SamplePoint p, bool coordinatesEditable)
    : QDialog(parent)
{
    setObjectName("CLoadXEditDlg");
    setWindowTitle(kx::ui::text(prestr::ArbitraryLoadPointTitle));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    const QString labels[4] = {
        kx::ui::text(prestr::SampleXLabel), kx::ui::text(prestr::SampleYLabel),
        kx::ui::text(prestr::SampleNormalLabel), kx::ui::text(prestr::SampleShearLabel)};
    const QString names[4] = {kx::ui::text(prestr::SampleX), kx::ui::text(prestr::SampleY),
                              kx::ui::text(prestr::SampleNormal),
                              kx::ui::text(prestr::SampleShear)};
    // The labels, names and values run in parallel, and point() reads the edits back in this same
    // order; a change to one needs the same change in the others.
    const float values[4] = {p.x, p.y, p.normal, p.shear};
    for (int i = 0; i < 4; ++i) {
        m_edit[i] = valueEdit(this, 1823 + i, values[i], names[i]);
        form->addRow(labels[i], m_edit[i]);
    }
    // Edits 0 and 1 are the coordinates. When locked they are still shown and still read by
    // point(), while the two load values stay open to input.
    m_edit[0]->setEnabled(coordinatesEditable);
    m_edit[1]->setEnabled(coordinatesEditable);
    layout->addLayout(form);
    layout->addWidget(conditionButtons(this));
}

loadcmd::SamplePoint CLoadXEditDlg::point() const
{
    return {m_edit[0]->GetFloat(), m_edit[1]->GetFloat(), m_edit[2]->GetFloat(),
            m_edit[3]->GetFloat()};
}

// ---------------------------------------------------------------- correction of typed points

CLoadXAdMdDlg::CLoadXAdMdDlg(QWidget *parent, int mode) : QDialog(parent)
{
    setObjectName("CLoadXAdMdDlg");
    setWindowTitle(kx::ui::text(prestr::CorrectionTitle));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(kx::ui::text(prestr::CorrectionMethodGroup), this);
    auto *gl = new QVBoxLayout(group);
    const QString texts[3] = {kx::ui::text(prestr::CorrectYFromX),
                              kx::ui::text(prestr::CorrectXFromY),
                              kx::ui::text(prestr::CorrectAutomatic)};
    // The position in these arrays is the mode, not the number in the name: mode 0 is the button
    // named 1826 and mode 2 the one named 1825.
    const char *ids[3] = {"1826", "1828", "1825"};
    for (int i = 0; i < 3; ++i) {
        // The shared parent makes the radio buttons exclusive, so checking one clears the others.
        m_modes[i] = new QRadioButton(texts[i], group);
        m_modes[i]->setObjectName(ids[i]);
        gl->addWidget(m_modes[i]);
    }
    // A mode out of range goes to the nearest valid one, -1 to 0 and 7 to 2, so one button starts
    // checked.
    m_modes[std::clamp(mode, 0, 2)]->setChecked(true);
    layout->addWidget(group);
    layout->addWidget(conditionButtons(this));
}

int CLoadXAdMdDlg::mode() const
{
    for (int i = 0; i < 3; ++i)
        if (m_modes[i]->isChecked())
            return i;
    // Fallback if no button is checked: the automatic correction.
    return 2;
}

} // namespace kx::pre::ui
