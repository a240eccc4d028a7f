/*
 * Edits the arrow-head settings beside a preview that follows the two spin boxes. The constructor
 * loads the stored settings into the controls, each change of angle or length is passed on to the
 * preview, and accept writes the controls' state back before the dialog closes.
 */
#include "post/views/ui/arrow_setup_dlg.h"

#include "library/ui/ui_text.h"
#include "post/resources/post_string_ids.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QSpinBox>

namespace kx::post::ui {

CArrowSampleRect::CArrowSampleRect(QWidget *parent) : QWidget(parent)
{
    setObjectName("2606");
    setMinimumSize(160, 100);
    // A plain QWidget fills itself with its palette's Window colour only with this on; without it
    // the white set below would not show.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void CArrowSampleRect::setShape(int angle, int length)
{
    m_angle = angle;
    m_length = length;
    update();
}

void CArrowSampleRect::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Worked out from the current size at each paint, so the sample follows a resize of the
    // dialog.
    const ArrowSample s = arrowSampleGeometry(width(), height(), m_angle, m_length);
    auto q = [](WorldPoint w) { return QPointF(w.x, w.y); };
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(q(s.tail), q(s.shaftEnd));
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF({q(s.tip), q(s.head.left), q(s.head.right)}));
}

CArrowSetupDlg::CArrowSetupDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName("CArrowSetupDlg");
    setWindowTitle(kx::ui::text(poststr::ArrowSetupTitle));
    const ArrowHeadSettings a = readArrowHead();
    auto *grid = new QGridLayout(this);
    m_angle = new QSpinBox;
    m_angle->setObjectName("2603");
    // The range comes before the value because QSpinBox clamps to it, and its default upper limit
    // is 99. A stored value outside the range is clamped too, and OK then writes the clamped one.
    m_angle->setRange(0, kMaxArrowAngle);
    m_angle->setValue(a.angle);
    m_length = new QSpinBox;
    m_length->setObjectName("2605");
    m_length->setRange(0, kMaxArrowLength);
    m_length->setValue(a.length);
    m_fixed = new QCheckBox(kx::ui::text(poststr::FixedHead));
    m_fixed->setObjectName("2804");
    m_fixed->setChecked(a.fixedHead);
    m_fill = new QCheckBox(kx::ui::text(poststr::FilledHead));
    m_fill->setObjectName("2805");
    m_fill->setChecked(a.fillHead);
    m_sample = new CArrowSampleRect;
    // valueChanged is connected further down, so the loaded values are handed over here.
    m_sample->setShape(a.angle, a.length);
    grid->addWidget(new QLabel(kx::ui::text(poststr::HeadAngle)), 0, 0);
    grid->addWidget(m_angle, 0, 1);
    grid->addWidget(new QLabel(kx::ui::text(poststr::HeadLength)), 1, 0);
    grid->addWidget(m_length, 1, 1);
    grid->addWidget(m_fixed, 2, 0, 1, 2);
    grid->addWidget(m_fill, 3, 0, 1, 2);
    grid->addWidget(m_sample, 0, 2, 4, 1);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    grid->addWidget(box, 4, 0, 1, 3);
    // accept is virtual, so this reaches the override that writes the settings.
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QSpinBox *s : {m_angle, m_length})
        connect(s, &QSpinBox::valueChanged, this,
                [this] { m_sample->setShape(m_angle->value(), m_length->value()); });
}

ArrowHeadSettings CArrowSetupDlg::settings() const
{
    return {m_angle->value(), m_length->value(), m_fixed->isChecked(), m_fill->isChecked()};
}

void CArrowSetupDlg::accept()
{
    writeArrowHead(settings());
    QDialog::accept();
}

} // namespace kx::post::ui
