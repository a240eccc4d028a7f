/*
 * Lets the user change six colours, each shown as a label, a sample and a button in one grid row.
 * A button leads through change() to askColour(), which asks the host, and showSample() then
 * repaints that row's sample from the array. The edits stay in the dialog's own array, which the
 * caller reads afterwards.
 */
#include "post/views/ui/color_set_dlg.h"

#include "library/host/host.h"
#include "library/ui/ui_text.h"
#include "post/resources/post_string_ids.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace kx::post::ui {

bool askColour(Rgb &colour)
{
    // Packed as 0xRRGGBB for the host: {1, 2, 3} becomes 0x010203. On a cancel `colour` is left as
    // it was.
    uint32_t rgb = uint32_t(colour.r) << 16 | uint32_t(colour.g) << 8 | colour.b;
    if (!host().chooseColour(rgb))
        return false;
    // Each cast keeps the low eight bits, so 0x010203 gives 1, 2 and 3 again and bits above the
    // red byte are dropped.
    colour = {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)};
    return true;
}

CColorSetDlg::CColorSetDlg(QWidget *parent, const std::array<Rgb, 6> &colours)
    : QDialog(parent), m_colours(colours)
{
    setObjectName("CColorSetDlg");
    setWindowTitle(kx::ui::text(poststr::MeshColoursTitle));
    auto *grid = new QGridLayout(this);
    for (int i = 0; i < 6; ++i) {
        grid->addWidget(new QLabel(kx::ui::text(kMeshColourLabels[std::size_t(i)])), i, 0);
        auto *sample = new QLabel;
        sample->setObjectName(QString::number(407 + i));
        sample->setMinimumSize(48, 18);
        // A plain label does not fill its background; without this the palette colour set in
        // showSample() would not appear.
        sample->setAutoFillBackground(true);
        // Must be stored before showSample(i) at the end of the loop body, which reaches the label
        // through this array.
        m_samples[std::size_t(i)] = sample;
        grid->addWidget(sample, i, 1);
        auto *button = new QPushButton(kx::ui::text(poststr::ChangeButton));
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

// Only the Window role of the label's palette is replaced; its other colours stay.
void CColorSetDlg::showSample(int i)
{
    const Rgb &c = m_colours[std::size_t(i)];
    QPalette pal = m_samples[std::size_t(i)]->palette();
    pal.setColor(QPalette::Window, QColor(c.r, c.g, c.b));
    m_samples[std::size_t(i)]->setPalette(pal);
}

// askColour() writes straight into the array entry, and only on success, so a cancelled choice
// needs no undoing.
void CColorSetDlg::change(int i)
{
    if (!askColour(m_colours[std::size_t(i)]))
        return;
    showSample(i);
}

} // namespace kx::post::ui
