#pragma once
// The font dialog of a text box: the face, style, size and effects (underline, strike-out) with
// the text's colour among them, started from the box's own font and colour.

#include <QColor>
#include <QDialog>
#include <QFont>

#include <functional>

class QFontDialog;
class QPushButton;

namespace kx::layout::ui {

class TextFontDialog : public QDialog
{
    Q_OBJECT
public:
    TextFontDialog(const QFont &font, QColor colour, QWidget *parent = nullptr);

    QFont chosenFont() const;
    QColor chosenColour() const { return m_colour; }
    QFontDialog *fonts() const { return m_fonts; }
    QPushButton *colourButton() const { return m_colourButton; }

    // The colour chooser behind the colour button: the colour taken, or an invalid one.
    std::function<QColor(QColor start)> askColour;

private:
    void showColour();

    QFontDialog *m_fonts = nullptr;
    QPushButton *m_colourButton = nullptr;
    QColor m_colour;
};

} // namespace kx::layout::ui
