/*
 * Collects how a path is to be divided, by a count or by a pitch, with or without wires, and lets
 * the caller's preview function try the values before OK is offered. Method and check box decide
 * which fields are shown, which label they carry and which of them values() reads. runPreview()
 * passes the values to the callback and keeps its answer in m_previewMade, which controls both the
 * OK button and what accept() does.
 */
#include "pre/geometry_editor/ui/cad_bolt_dlg.h"

#include <algorithm>
#include <limits>

#include "library/resources/library_string_ids.h"
#include "library/ui/numeric_edit.h"
#include "library/ui/ui_text.h"
#include "platform/text/number_text.h"
#include "pre/geometry_editor/ui/typed_fields.h"
#include "pre/resources/pre_string_ids.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kx::pre::ui {

namespace {

// The pictures of the two modes: a path cut into equal pieces, and the same path with a wire
// at each division point; two wires at the middle point lie on top of each other.
QPixmap modePicture(bool wires)
{
    QPixmap pix(96, 40);
    pix.fill(Qt::white);
    QPainter p(&pix);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(6, 30, 90, 30);
    // Five points 21 pixels apart make four equal pieces. The two end points get no wire, so wires
    // stand at 27, 48 and 69.
    const int points[] = {6, 27, 48, 69, 90};
    for (int x : points) {
        p.fillRect(x - 2, 28, 5, 5, Qt::blue);
        if (wires && x != points[0] && x != points[4]) {
            p.setPen(QPen(QColor(0, 160, 0), 2));
            p.drawLine(x, 30, x, 8);
            // The second wire is drawn one pixel to the right, as two lines in exactly the same
            // place would look like one.
            if (x == points[2])
                p.drawLine(x + 1, 30, x + 1, 8);
            p.setPen(QPen(Qt::black, 1));
        }
    }
    return pix;
}

} // namespace

CCADBoltDlg::CCADBoltDlg(QWidget *parent, PreviewFn preview)
    : QDialog(parent), m_previewFn(std::move(preview))
{
    setObjectName("CCADBoltDlg");
    setWindowTitle(kx::ui::text(prestr::DivideOrWireTitle));
    auto *l = new QVBoxLayout(this);
    auto *group = new QGroupBox(kx::ui::text(prestr::PitchMethodGroup));
    auto *gl = new QVBoxLayout(group);
    const QString names[3] = {kx::ui::text(prestr::EqualSpacing), kx::ui::text(prestr::LengthPitch),
                              kx::ui::text(prestr::AnglePitch)};
    for (int i = 0; i < 3; ++i) {
        // The methods are numbered upward from EqualSpacing, so names[] must stay in the order of
        // the division constants; relabel() and values() compare against those constants.
        const int method = draw::division::EqualSpacing + i;
        m_methods[i] = new QRadioButton(names[i]);
        m_methods[i]->setObjectName(QString::number(method));
        gl->addWidget(m_methods[i]);
        // clicked() comes from the user and not from setChecked(), so checking the first button
        // below does not run setMethod(); the constructor calls it itself at the end.
        connect(m_methods[i], &QRadioButton::clicked, this, [this, method] { setMethod(method); });
    }
    m_methods[0]->setChecked(true);
    l->addWidget(group);

    auto *grid = new QGridLayout;
    m_valueLabel = new QLabel(this);
    m_valueLabel->setObjectName("1016");
    // The count and the pitch share the place after the label; the keypad asks with it.
    m_count = new kx::CIntEdit(this);
    m_count->setControlId(1020);
    m_count->SetRange(1, std::numeric_limits<int32_t>::max());
    m_count->SetInt(3);
    m_count->SetPromptFromLabel(m_valueLabel);
    m_pitch = newTypedField(this, 1057, 3.0);
    m_pitch->SetPromptFromLabel(m_valueLabel);
    grid->addWidget(m_valueLabel, 0, 0);
    // Both fields sit in the same grid cell, which works because setMethod() shows one and hides
    // the other.
    grid->addWidget(m_count, 0, 1);
    grid->addWidget(m_pitch, 0, 1);
    m_wireLabel = new QLabel(kx::ui::text(prestr::WireLengthLabel), this);
    m_wireLabel->setObjectName("731");
    m_wire = newTypedField(this, 1021, 0.0);
    labelTypedField(m_wireLabel, m_wire);
    grid->addWidget(m_wireLabel, 1, 0);
    grid->addWidget(m_wire, 1, 1);
    l->addLayout(grid);
    m_segmentsOnly = new QCheckBox(kx::ui::text(prestr::DivideSegmentsOnly));
    m_segmentsOnly->setObjectName("730");
    connect(m_segmentsOnly, &QCheckBox::clicked, this, [this] { toggleSegmentsOnly(); });
    l->addWidget(m_segmentsOnly);
    auto *pictures = new QHBoxLayout;
    pictures->addWidget(new QLabel(kx::ui::text(prestr::DivisionPictureNote)));
    m_divisionPicture = new QLabel;
    m_divisionPicture->setObjectName("1082");
    m_divisionPicture->setPixmap(modePicture(false));
    m_wirePicture = new QLabel;
    m_wirePicture->setObjectName("1083");
    m_wirePicture->setPixmap(modePicture(true));
    pictures->addWidget(m_divisionPicture);
    pictures->addWidget(m_wirePicture);
    pictures->addStretch(1);
    l->addLayout(pictures);
    // The check box starts unticked, so the wire picture is the one to show; toggleSegmentsOnly()
    // swaps them from then on.
    m_divisionPicture->hide();

    auto *buttons = new QDialogButtonBox;
    m_ok = buttons->addButton(QDialogButtonBox::Ok);
    m_ok->setText("OK");
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setText(kx::ui::text(libstr::CancelButton));
    m_previewButton =
        buttons->addButton(kx::ui::text(prestr::PreviewButton), QDialogButtonBox::ActionRole);
    m_previewButton->setObjectName("preview");
    connect(m_ok, &QPushButton::clicked, this, &CCADBoltDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CCADBoltDlg::reject);
    connect(m_previewButton, &QPushButton::clicked, this, [this] { runPreview(); });
    l->addWidget(buttons);
    // Has to come after the label, both value fields and the check box exist, since setMethod()
    // and relabel() use all of them.
    setMethod(draw::division::EqualSpacing);
    // Hidden until a preview has succeeded (after the button box has laid out all its buttons).
    m_ok->hide();
}

void CCADBoltDlg::setMethod(int method)
{
    m_method = method;
    const bool equal = method == draw::division::EqualSpacing;
    m_count->setVisible(equal);
    m_count->setEnabled(equal);
    m_pitch->setVisible(!equal);
    m_pitch->setEnabled(!equal);
    setTabOrder(m_valueLabel, equal ? m_count : m_pitch);
    relabel();
}

void CCADBoltDlg::relabel()
{
    // The spacing label is the default and stays for the length pitch, the one method not tested
    // below. Only the equal spacing label also depends on the check box, which is why
    // toggleSegmentsOnly() calls this too.
    prestr::Id id = prestr::BoltSpacingLabel;
    if (m_method == draw::division::EqualSpacing)
        id = m_segmentsOnly->isChecked() ? prestr::BoltPointsLabel : prestr::BoltWiresLabel;
    else if (m_method == draw::division::AnglePitch)
        id = prestr::BoltAngleLabel;
    m_valueLabel->setText(kx::ui::text(id));
    // The buddy follows the visible field, so the label's mnemonic does not lead to the hidden
    // one.
    m_valueLabel->setBuddy(m_method == draw::division::EqualSpacing ? m_count : m_pitch);
}

void CCADBoltDlg::toggleSegmentsOnly()
{
    const bool only = m_segmentsOnly->isChecked();
    m_wireLabel->setVisible(!only);
    m_wire->setVisible(!only);
    m_divisionPicture->setVisible(only);
    m_wirePicture->setVisible(!only);
    relabel();
    // The shown preview depends on the check box, so it is made again at once. Before the first
    // preview there is nothing to refresh, and ticking the box must not start one.
    if (m_previewMade)
        runPreview();
}

std::optional<draw::DivisionValues> CCADBoltDlg::values()
{
    draw::DivisionValues v;
    v.method = m_method;
    v.segmentsOnly = m_segmentsOnly->isChecked();
    if (m_method == draw::division::EqualSpacing) {
        int32_t n = 0;
        // An empty count, or one that is not a whole number, is refused with a message, and
        // values() then gives nothing.
        if (!platform::parseWholeInt(m_count->text().toStdString(), n)) {
            refuseTypedField(this, m_count, draw::TypedRefusal::NotANumber);
            return std::nullopt;
        }
        // A typed 0 or -4 therefore counts as 1 and is not refused.
        v.value = std::max(n, 1); // the count field's range starts at 1
    }
    // Only the fields in use are read, so a bad number left in a hidden field can't block the
    // dialog. The pitch goes in first and the wire length last, which lets front() and back() pick
    // them out below: a pitch of 3 with wires of 2 gives {3, 2}, and equal spacing with wires
    // gives {2}.
    std::vector<kx::CFloatEdit *> fields;
    if (m_method != draw::division::EqualSpacing)
        fields.push_back(m_pitch);
    if (!v.segmentsOnly)
        fields.push_back(m_wire);
    const std::optional<std::vector<double>> typed = readTypedFields(this, fields);
    if (!typed)
        return std::nullopt;
    // This condition and the next must match the two that filled the list. With equal spacing and
    // segments only the list is empty, and front() or back() on an empty vector is undefined.
    if (m_method != draw::division::EqualSpacing)
        v.value = typed->front();
    if (!v.segmentsOnly)
        v.wireLength = typed->back();
    return v;
}

void CCADBoltDlg::runPreview()
{
    const std::optional<draw::DivisionValues> v = values();
    if (!v)
        return;
    // A missing preview function counts as a failed preview. A failure also hides OK again after
    // an earlier success.
    m_previewMade = m_previewFn && m_previewFn(*v);
    m_ok->setVisible(m_previewMade);
}

void CCADBoltDlg::keyPressEvent(QKeyEvent *e)
{
    // Both Enter keys go straight to accept() instead of QDialog's default button handling, so
    // Enter works while OK is still hidden: the first press previews, and the next one closes the
    // dialog if that preview succeeded.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void CCADBoltDlg::accept()
{
    // OK makes what the last preview showed; without one it previews first.
    if (!m_previewMade) {
        // Returns even when this preview succeeds, so the result can be looked at before a second
        // OK or Enter closes the dialog.
        runPreview();
        return;
    }
    QDialog::accept();
}

} // namespace kx::pre::ui
