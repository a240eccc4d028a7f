/*
 * Embeds Qt's font chooser in a dialog and adds a button for the text colour. The chooser itself
 * holds the current font, while the colour is kept in m_colour and shown as the button's icon.
 * Whatever changes m_colour must call showColour() afterwards, or the icon shows the old colour.
 */
#include "library/layout/ui/text_font_dialog.h"

#include "library/resources/library_string_ids.h"
#include "library/ui/ui_text.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::layout::ui {

TextFontDialog::TextFontDialog(const QFont &font, QColor colour, QWidget *parent)
    : QDialog(parent), m_colour(colour)
{
    setWindowTitle(kx::ui::text(libstr::ChooseFont));
    // The click handler calls this member when the button is pressed, so a replacement set after
    // construction is used.
    askColour = [this](QColor start) { return QColorDialog::getColor(start, this); };
    auto *box = new QVBoxLayout(this);
    m_fonts = new QFontDialog(font, this);
    // As a plain widget the chooser sits in the layout instead of opening its own window; a native
    // font dialog could not be embedded this way.
    m_fonts->setWindowFlags(Qt::Widget);
    m_fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    box->addWidget(m_fonts);
    auto *row = new QHBoxLayout;
    m_colourButton = new QPushButton(kx::ui::text(libstr::TextColour), this);
    m_colourButton->setAccessibleName(kx::ui::text(libstr::TextColour));
    connect(m_colourButton, &QPushButton::clicked, this, [this] {
        const QColor c = askColour(m_colour);
        // Cancelling the colour dialog gives an invalid colour, and the previous one stays.
        if (c.isValid()) {
            m_colour = c;
            showColour();
        }
    });
    row->addWidget(m_colourButton);
    row->addStretch(1);
    box->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    box->addWidget(buttons);
    showColour();
}

QFont TextFontDialog::chosenFont() const
{
    return m_fonts->currentFont();
}

void TextFontDialog::showColour()
{
    QPixmap swatch(16, 16);
    swatch.fill(m_colour);
    m_colourButton->setIcon(QIcon(swatch));
}

} // namespace kx::layout::ui
