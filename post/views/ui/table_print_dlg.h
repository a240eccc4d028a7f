#pragma once
// CTTYPropDlg (10010 "数値の印刷"): how a result table is printed as text: the printer
// ("プリンタ設定(&P)", the print dialog), the font ("フォント設定(&F)", a fixed-pitch font of 10
// points at first) and "先頭に項目名を付ける", a first line of the column titles. printTableText
// prints the lines on the dialog's printer.

#include <QDialog>
#include <QFont>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QPrinter;

namespace kx::post::ui {

class CTTYPropDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CTTYPropDlg(QWidget *parent = nullptr);
    ~CTTYPropDlg() override;

    QPrinter &printer() { return *m_printer; }
    QFont printFont() const { return m_font; }
    void setPrintFont(const QFont &font) { m_font = font; }
    bool withTitles() const;
    void setWithTitles(bool on);

private:
    void choosePrinter();
    void chooseFont();

    std::unique_ptr<QPrinter> m_printer;
    QFont m_font;
    QCheckBox *m_titles;
};

// The lines on `printer` in `font` at a left margin of a thirtieth of the page width, a new
// page where the next line would pass the foot. The page count; -1 when the printer could not
// be started.
int printTableText(QPrinter &printer, const QFont &font, const std::vector<std::string> &lines);

} // namespace kx::post::ui
