/*
 * Collects the settings for printing a table as text and paints the lines on a printer. The dialog
 * owns the printer and the font that its buttons edit, and callers read them through accessors.
 * printTableText() knows nothing of the dialog: it prints exactly the lines it is given, so a
 * title line must already be among them.
 */
#include "post/views/ui/table_print_dlg.h"

#include "library/ui/print_dialog.h"
#include "library/ui/ui_text.h"
#include "post/resources/post_string_ids.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx::post::ui {

namespace {} // namespace

CTTYPropDlg::CTTYPropDlg(QWidget *parent)
    : QDialog(parent), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      m_font(QFontDatabase::systemFont(QFontDatabase::FixedFont))
{
    setObjectName("10010");
    setWindowTitle(kx::ui::text(poststr::TablePrintTitle));
    m_font.setPointSize(10);
    auto *layout = new QVBoxLayout(this);
    auto *printerButton = new QPushButton(kx::ui::text(poststr::TablePrinterSetup), this);
    printerButton->setObjectName("10012");
    connect(printerButton, &QPushButton::clicked, this, [this] { choosePrinter(); });
    layout->addWidget(printerButton);
    auto *fontButton = new QPushButton(kx::ui::text(poststr::TableFontSetup), this);
    fontButton->setObjectName("10013");
    connect(fontButton, &QPushButton::clicked, this, [this] { chooseFont(); });
    layout->addWidget(fontButton);
    m_titles = new QCheckBox(kx::ui::text(poststr::TablePrintTitles), this);
    m_titles->setObjectName("10014");
    layout->addWidget(m_titles);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Defined here because the header only forward-declares QPrinter, and unique_ptr needs the
// complete type to delete it.
CTTYPropDlg::~CTTYPropDlg() = default;

bool CTTYPropDlg::withTitles() const
{
    return m_titles->isChecked();
}

void CTTYPropDlg::setWithTitles(bool on)
{
    m_titles->setChecked(on);
}

// The print dialog gets m_printer itself, so nothing is copied back after exec(). Page range and
// selection are switched off because printTableText() prints all lines and looks at neither.
void CTTYPropDlg::choosePrinter()
{
    kx::ui::PrintDialog dlg(m_printer.get(), this);
    dlg.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dlg.setOption(QAbstractPrintDialog::PrintSelection, false);
    dlg.exec();
}

void CTTYPropDlg::chooseFont()
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, m_font, this);
    // On Cancel ok is false and the previous font stays.
    if (ok)
        m_font = chosen;
}

int printTableText(QPrinter &printer, const QFont &font, const std::vector<std::string> &lines)
{
    QPainter p;
    if (!p.begin(&printer))
        return -1;
    // Rebuilding the font for the printer resolves its point size at the printer's resolution
    // instead of the screen's; the metrics below then match what is drawn.
    p.setFont(QFont(font, &printer));
    const QFontMetrics fm = p.fontMetrics();
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const int left = page.width() / 30;
    // At least 1, so that top grows with every line.
    const int lineHeight = std::max(1, fm.height());
    // begin() has already opened the first page, so an empty list still counts as one page.
    int pages = 1;
    int top = 0;
    for (const std::string &line : lines) {
        // With a page height of 1000 and lines of 300, tops 0, 300 and 600 fit; the fourth line
        // would end at 1200 and starts a new page. The test top > 0 keeps a line taller than the
        // page from leaving a blank page before it.
        if (top + lineHeight > page.height() && top > 0) {
            printer.newPage();
            ++pages;
            top = 0;
        }
        // drawText() takes the baseline, hence the ascent added to the line's top.
        p.drawText(left, top + fm.ascent(), QString::fromStdString(line));
        top += lineHeight;
    }
    p.end();
    return pages;
}

} // namespace kx::post::ui
