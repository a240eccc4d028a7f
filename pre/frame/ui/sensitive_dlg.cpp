/*
 * Lets the user set how near a click must land, as a radius from 2 to 6, and try it out before
 * accepting. The slider holds the only copy of the value: the test area reads it on each paint and
 * press, and radius() returns it to the caller. Moving the slider makes the area repaint. OK and
 * Cancel only close the dialog, so radius() gives the moved value even after Cancel and the
 * dialog's result tells the two apart.
 */
#include "pre/frame/ui/sensitive_dlg.h"

#include "library/host/host.h"
#include "library/ui/status_controls.h"
#include "library/ui/ui_text.h"
#include "pre/resources/pre_string_ids.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kx::pre::ui {

namespace {

// Clicks within the radius of the centre toggle the square between red and blue (with a beep);
// a new radius starts red again.
class CTestArea : public QFrame
{
public:
    explicit CTestArea(QSlider *slider) : m_slider(slider)
    {
        setObjectName("10503");
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setMinimumSize(120, 60);
        connect(slider, &QSlider::valueChanged, this, [this] {
            m_red = true;
            update();
        });
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        {
            // The block ends this painter before QFrame::paintEvent opens its own, as a widget
            // takes one active painter at a time. The frame is drawn last so that the white fill
            // does not cover it.
            QPainter p(this);
            p.fillRect(rect(), Qt::white);
            const int u = fontMetrics().averageCharWidth();
            const QPoint c = rect().center();
            p.setPen(QPen(Qt::black, 0));
            p.drawLine(u, c.y(), width() - 1 - u, c.y());
            const int r = m_slider->value();
            p.fillRect(QRect(c.x() - r, c.y() - r, 2 * r, 2 * r), m_red ? Qt::red : Qt::blue);
        }
        QFrame::paintEvent(e);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        const QPointF d = e->position() - QRectF(rect()).center();
        // With radius 5, a press 3 right and 3 down is about 4.2 away and counts; one at the
        // square's corner, 5 and 5, is about 7.1 away and does not.
        if (std::hypot(d.x(), d.y()) <= m_slider->value()) {
            m_red = !m_red;
            update();
            host().beep(0);
        }
    }

private:
    QSlider *m_slider;
    bool m_red = true;
};

} // namespace

CSensitive::CSensitive(QWidget *parent, int radius) : QDialog(parent)
{
    setObjectName("CSensitive");
    setWindowTitle(kx::ui::text(prestr::SensitivityTitle));
    auto *l = new QVBoxLayout(this);
    // The frame shows key points by its own command; the box is kept as the dialog has it.
    auto *keyPoints = new QCheckBox(kx::ui::text(prestr::ShowKeyPointsBox));
    keyPoints->setObjectName("10500");
    l->addWidget(keyPoints);
    auto *label = new QLabel(kx::ui::text(prestr::SensitivityLabel));
    l->addWidget(label);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(kx::ui::text(prestr::SensitivityLow)));
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setObjectName("10501");
    m_slider->setRange(2, 6);
    // Qt's default page step of 10 would jump across the whole range.
    m_slider->setPageStep(1);
    // A radius outside the range is brought to its nearer end: 0 becomes 2 and 9 becomes 6.
    m_slider->setValue(std::clamp(radius, 2, 6));
    m_slider->setTickPosition(QSlider::TicksBelow);
    label->setBuddy(m_slider);
    row->addWidget(m_slider);
    row->addWidget(new QLabel(kx::ui::text(prestr::SensitivityHigh)));
    l->addLayout(row);
    auto *group = new QGroupBox(kx::ui::text(prestr::SensitivityTestGroup));
    auto *inGroup = new QVBoxLayout(group);
    inGroup->addWidget(new CTestArea(m_slider));
    l->addWidget(group);
    auto *b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(b, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(b, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(b);
    kx::ui::openAtCursor(this);
}

int CSensitive::radius() const
{
    return m_slider->value();
}

} // namespace kx::pre::ui
