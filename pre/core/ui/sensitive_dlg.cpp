/*
 * Lets the user choose a radius from 2 to 6 on a slider and try it at once on a coloured test
 * square. The slider alone holds the value: the test area reads it whenever it paints or takes a
 * click, and radius() reads it for the caller.
 */
#include "pre/core/ui/sensitive_dlg.h"

#include "pre/resources/pre_string_ids.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kx::pre::ui {

namespace {

// Clicks within the radius of the centre toggle the square between red and blue.
class CTestArea : public QWidget
{
public:
    explicit CTestArea(QSlider *slider) : m_slider(slider)
    {
        setObjectName("testArea");
        setMinimumSize(80, 60);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const int r = m_slider->value();
        const QPoint c = rect().center();
        // The square has the side 2 * r: with r = 4 it starts 4 pixels left of and above the
        // centre and is 8 pixels wide.
        p.fillRect(QRect(c.x() - r, c.y() - r, 2 * r, 2 * r), m_red ? Qt::red : Qt::blue);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        const QPoint d = e->position().toPoint() - rect().center();
        // The hit area is a circle, so the corners of the square lie outside it: at r = 4 a click
        // offset by (3, 3) is about 4.24 away and changes nothing.
        if (std::hypot(double(d.x()), double(d.y())) <= m_slider->value()) {
            m_red = !m_red;
            update();
        }
    }

private:
    QSlider *m_slider;
    bool m_red = false;
};

} // namespace

CSensitive::CSensitive(QWidget *parent, int radius) : QDialog(parent)
{
    setObjectName("CSensitive");
    setWindowTitle(QString::fromUtf8(prestr::str(prestr::SensitivityTitle)));
    auto *l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QString::fromUtf8(prestr::str(prestr::SensitivityLabel))));
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setObjectName("10501");
    m_slider->setRange(2, 6);
    // A radius outside the slider's range starts at the nearer end: 9 becomes 6.
    m_slider->setValue(std::clamp(radius, 2, 6));
    m_slider->setTickPosition(QSlider::TicksBelow);
    l->addWidget(m_slider);
    auto *area = new CTestArea(m_slider);
    // update() is overloaded; qOverload<> picks the one without arguments, so the square is
    // repainted at its new size with each slider step.
    connect(m_slider, &QSlider::valueChanged, area, qOverload<>(&QWidget::update));
    l->addWidget(area);
    auto *b = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(b, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(b, &QDialogButtonBox::rejected, this, &QDialog::reject);
    l->addWidget(b);
}

int CSensitive::radius() const
{
    return m_slider->value();
}

} // namespace kx::pre::ui
