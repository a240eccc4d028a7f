#include "post/views/ui/color_set_dlg.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace kx::post::ui {

ColourAsker &colourAsker()
{
    static ColourAsker ask = [](QWidget *parent, QColor &colour) {
        const QColor c = QColorDialog::getColor(colour, parent);
        if (!c.isValid())
            return false;
        colour = c;
        return true;
    };
    return ask;
}

CColorSetDlg::CColorSetDlg(QWidget *parent, const std::array<Rgb, 6> &colours)
    : QDialog(parent), m_colours(colours)
{
    setObjectName("CColorSetDlg");
    setWindowTitle(QString::fromUtf8("メッシュ色の設定"));
    auto *grid = new QGridLayout(this);
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(kMeshColourLabels[std::size_t(i)])), i, 0);
        auto *sample = new QLabel;
        sample->setObjectName(QString::number(407 + i));
        sample->setMinimumSize(48, 18);
        sample->setAutoFillBackground(true);
        m_samples[std::size_t(i)] = sample;
        grid->addWidget(sample, i, 1);
        auto *button = new QPushButton(QString::fromUtf8("変更"));
        button->setObjectName(QString::number(413 + i));
        grid->addWidget(button, i, 2);
        connect(button, &QPushButton::clicked, this, [this, i] { change(i); });
        showSample(i);
    }
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    grid->addWidget(box, 6, 0, 1, 3);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CColorSetDlg::showSample(int i)
{
    const Rgb &c = m_colours[std::size_t(i)];
    QPalette pal = m_samples[std::size_t(i)]->palette();
    pal.setColor(QPalette::Window, QColor(c.r, c.g, c.b));
    m_samples[std::size_t(i)]->setPalette(pal);
}

void CColorSetDlg::change(int i)
{
    Rgb &c = m_colours[std::size_t(i)];
    QColor q(c.r, c.g, c.b);
    if (!colourAsker()(this, q))
        return;
    c = {std::uint8_t(q.red()), std::uint8_t(q.green()), std::uint8_t(q.blue())};
    showSample(i);
}

} // namespace kx::post::ui
