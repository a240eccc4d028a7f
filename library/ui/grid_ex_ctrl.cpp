/*
 * An editable grid over a CGridExCore, with in-place editing, clipboard, drag and drop, column
 * formats, printing and column widths that are kept in the settings. The core holds the current
 * column and the view holds the row; placeCursor brings the two together after each move. A typed
 * character opens a CGridEdit over the cell, whose finished signal leads back to closeEditor,
 * where the text is stored or dropped. Calls that replace the columns or the records close the
 * editor first, because it remembers its cell only by row and column. The read-only copy style
 * shuts out pasting and dropping and turns the up, down and page keys into plain scrolling.
 */
#include "library/ui/grid_ex_ctrl.h"

#include "library/controls/keypad.h"
#include "library/controls/number_filters.h"
#include "library/grid/grid_clipboard.h"
#include "library/host/host.h"
#include "library/strings/library_strings.h"
#include "library/ui/grid_option_dlgs.h"
#include "library/ui/grid_print.h"
#include "library/ui/num_format_dlg.h"
#include "library/ui/num_input_dlg.h"
#include "library/ui/pdf_output.h"
#include "library/ui/ui_text.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPrinterInfo>
#include <QScrollBar>

namespace kx {

// Return and Enter finish with storing, Escape without. These keys are not passed on, and m_done
// makes sure the signal is sent once, although closing the editor also takes its focus away.
void CGridEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        if (!m_done) {
            m_done = true;
            emit finished(event->key() != Qt::Key_Escape);
        }
        return;
    }
    CFilterEdit::keyPressEvent(event);
}

void CGridEdit::focusOutEvent(QFocusEvent *event)
{
    CFilterEdit::focusOutEvent(event);
    // Leaving the editor in any other way, such as by a click elsewhere, counts as accepting the
    // text.
    if (!m_done) {
        m_done = true;
        emit finished(true);
    }
}

CGridEx::CGridEx(QWidget *parent) : CGridEx(std::make_unique<CGridExCore>(), parent) {}

// The base class takes its reference to the core before m_core takes ownership; the core itself
// stays in place when the pointer moves. The printer is a member, so the print dialog and Print
// work on the same one.
CGridEx::CGridEx(std::unique_ptr<CGridExCore> core, QWidget *parent)
    : GridView(*core, parent), m_core(std::move(core)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setAcceptDrops(true);
    // A drop is handed to PasteText without a position, so an indicator would point at a row that
    // plays no part.
    setDropIndicatorShown(false);
    // The core belongs to this grid, so the captured `this` is still there whenever the core calls
    // back.
    m_core->setNotify([this](int code) { emit notified(code); });
    m_core->printFont = logFontOf(font());
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // No printer on this system: grids print to a PDF file, asked for when first printed.
        m_printer->setOutputFormat(QPrinter::PdfFormat);
    }
}

CGridEx::~CGridEx()
{
    // The widths can still be read here, because the table base class is destroyed only after this
    // body has run.
    saveColumnInfo();
}

void CGridEx::SetColumns(const std::vector<GridColumnDesc> &descriptors)
{
    // An open edit is dropped, not stored: its row and column refer to the old columns.
    closeEditor(false);
    m_core->SetColumns(descriptors);
    reload();
    int sum = 0;
    for (int c = 0; c < m_core->columnCount(); ++c)
        sum += std::max(0, m_core->GetColumn(c).width);
    // Shares of the client width by the descriptors' widths, never narrower than the text.
    measureColumns();
    // If no descriptor gives a width there are no shares to work out, and dividing by the sum
    // would fail; the measured widths then stay.
    if (sum > 0) {
        const int client = viewport()->width();
        for (int c = 0; c < m_core->columnCount(); ++c) {
            const int text = std::max(
                columnWidth(c),
                fontMetrics().horizontalAdvance(QString::fromStdString(m_core->caption(c))) + 12);
            // With widths 10 and 30 and a client width of 400 the shares are 100 and 300. If the
            // first column's text needs 120, it gets 120, and the columns together may then be
            // wider than the view. Multiplying before dividing keeps the whole-number division
            // from losing the share.
            setColumnWidth(c, std::max(m_core->GetColumn(c).width * client / sum, text));
        }
    }
    // The stored layout is applied last, since the widths just worked out would otherwise replace
    // it.
    if (!m_section.empty())
        SetColumnInfoKey(m_section);
}

void CGridEx::SetData(void *records, int rows, bool copy)
{
    // Storing the open edit now would only write to records that are about to be replaced.
    closeEditor(false);
    m_core->SetData(records, rows, copy);
    reload();
}

bool CGridEx::SetColumnInfoKey(const std::string &section)
{
    // The section is remembered even if nothing readable is stored yet and the result is false;
    // the destructor then writes the first layout there.
    m_section = section;
    const auto bytes = controlsProfile().readBinary(section + "\\" + columninfo_layout::ValueName);
    if (!bytes)
        return false;
    auto info = readColumnInfo(*bytes);
    if (!info)
        return false;
    std::vector<int> widths;
    // The core takes its part of the layout and hands back the pixel widths, which only the view
    // can apply.
    m_core->applyColumnInfo(*info, &widths);
    applyWidths(widths);
    m_model->refresh();
    return true;
}

void CGridEx::saveColumnInfo() const
{
    // Without a section the grid has no place in the settings, and its layout is not kept.
    if (m_section.empty())
        return;
    controlsProfile().writeBinary(m_section + "\\" + columninfo_layout::ValueName,
                                  writeColumnInfo(m_core->columnInfo(pixelWidths())));
}

std::vector<int> CGridEx::pixelWidths() const
{
    std::vector<int> widths;
    for (int c = 0; c < m_core->columnCount(); ++c)
        widths.push_back(columnWidth(c));
    return widths;
}

void CGridEx::applyWidths(const std::vector<int> &widths)
{
    // Stored data may not match the present columns: surplus widths are ignored, columns without
    // one keep theirs, and a width of 0 or less is skipped so that no column disappears.
    for (int c = 0; c < static_cast<int>(widths.size()) && c < m_core->columnCount(); ++c)
        if (widths[static_cast<std::size_t>(c)] > 0)
            setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
}

// Takes the row of the first selected cell, or -1 when nothing is selected.
int CGridEx::GetSelectedRow() const
{
    const QModelIndexList rows =
        selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void CGridEx::SelectRow(int row, int column)
{
    if (m_core->GetStyle() & gxstyle::ReadOnlyCopy)
        return;
    // A negative column leaves the core's current column as it is and moves only the row.
    if (column >= 0)
        m_core->setCurrentColumn(column);
    placeCursor(row);
}

// Puts the view's current index at `row` in the core's current column. Rows outside the table are
// ignored, and a core without a current column counts as column 0.
void CGridEx::placeCursor(int row)
{
    if (row < 0 || row >= m_core->rowCount())
        return;
    const int column = std::max(0, m_core->currentColumn());
    setCurrentIndex(m_model->index(row, column));
    viewport()->update();
}

QMimeData *CGridEx::BuildDataSource() const
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto *data = new QMimeData;
    data->setText(QString::fromStdString(BuildClipboardText(*m_core)));
    // Besides the text, the same picture is offered as SVG and as a bitmap, so the receiving
    // program can take the form it knows. The on-screen widths, row height and font are passed in
    // to make it resemble the grid.
    if (!(m_core->GetStyle() & gxstyle::NoMetafile)) {
        const GridPicture picture(*m_core, pixelWidths(), verticalHeader()->defaultSectionSize(),
                                  font());
        data->setData(QStringLiteral("image/svg+xml"), picture.svg());
        data->setImageData(picture.image());
    }
    QApplication::restoreOverrideCursor();
    return data;
}

bool CGridEx::CopyToClipboard()
{
    if (m_core->rowCount() == 0)
        return false;
    // The clipboard takes ownership of the data. An empty grid returns earlier and leaves the
    // clipboard's content alone.
    QApplication::clipboard()->setMimeData(BuildDataSource());
    return true;
}

QMimeData *CGridEx::dragData() const
{
    return m_core->rowCount() > 0 ? BuildDataSource() : nullptr;
}

bool CGridEx::PasteFromClipboard()
{
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return false;
    // The pending edit is dropped, so it cannot later overwrite a pasted cell.
    closeEditor(false);
    const bool done = PasteText(*m_core, text.toStdString());
    m_model->refresh();
    return done;
}

int CGridEx::CopyOptionsDialog(QWidget *parent)
{
    CGridCBFormat dlg(parent);
    dlg.options = copyOptionsOfStyle(m_core->GetStyle());
    const int result = dlg.exec();
    // The style changes only on acceptance; the dialog's result goes back to the caller either
    // way.
    if (result == QDialog::Accepted)
        m_core->SetStyle(styleWithCopyOptions(m_core->GetStyle(), dlg.options));
    return result;
}

int CGridEx::FormatColumnDialog(int column, QWidget *parent)
{
    const int state = m_core->cellState(column);
    if (column < 0 || column >= m_core->columnCount() || (state & cellstate::Swatch))
        return QDialog::Rejected;
    // The dialog works from a copy of the descriptor, which goes back to the core only when
    // accepted.
    GridColumnDesc d = m_core->GetColumn(column);
    CNumFormatDlg dlg(kx::ui::text(libstr::GridFormatCaption), parent);
    NumFormatSettings &s = dlg.settings;
    const bool real = state & cellstate::Real;
    s.width = d.width;
    s.precision = d.precision;
    // Only real columns have a number form; -1 stands for none, and the page for it is left out of
    // the mask below.
    s.realKind = real ? d.realForm : -1;
    s.typeLetter = real ? 'f' : ((state & cellstate::Unsigned) ? 'u' : 'd');
    s.alignment = (d.flags & colflag::Left) ? 1 : 0;
    // If both flags are set, Plus wins over Blank.
    s.signOption = (d.flags & colflag::Plus)
                       ? signopt::Plus
                       : ((d.flags & colflag::Blank) ? signopt::Blank : signopt::Nothing);
    // A signed integer column gets the width, alignment and sign pages, an unsigned one no sign
    // page, and a real one also the page for its form.
    s.pageMask = fmtpage::WidthPrecision | fmtpage::Alignment | (real ? fmtpage::RealForm : 0) |
                 ((state & (cellstate::Signed | cellstate::Real)) ? fmtpage::Sign : 0);
    const int result = dlg.exec();
    if (result != QDialog::Accepted)
        return result;
    d.width = s.width;
    d.precision = s.precision;
    if (real)
        d.realForm = s.realKind;
    // The flags in the Saved mask are cleared before the choices are set, since the lines below
    // only add flags. Flags outside the mask carry over.
    d.flags &= ~colflag::Saved;
    if (s.alignment == 1)
        d.flags |= colflag::Left;
    if (s.signOption == signopt::Plus)
        d.flags |= colflag::Plus;
    else if (s.signOption == signopt::Blank)
        d.flags |= colflag::Blank;
    m_core->SetColumn(column, d);
    m_model->refresh();
    return result;
}

int CGridEx::PrintDialog(QWidget *parent, int flags)
{
    // One swatch column is enough to add bit 1 to the caller's flags for the dialog.
    for (int c = 0; c < m_core->columnCount(); ++c)
        if (m_core->cellState(c) & cellstate::Swatch)
            flags |= 1;
    CGridPrnDlg dlg(*m_core, *m_printer, flags, parent);
    return dlg.exec();
}

// Returns the number of pages, 0 when the choice of a PDF file is cancelled, or -1 after a failure
// has been shown. With `countOnly` the pages are only worked out and nothing is printed.
int CGridEx::Print(bool countOnly)
{
    if (countOnly)
        return paginateGrid(*m_core, *m_printer).pages;
    // The file is asked for only while the PDF printer has no file name.
    if (m_printer->outputFormat() == QPrinter::PdfFormat && m_printer->outputFileName().isEmpty() &&
        !choosePdfFile(*m_printer, this))
        return 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int pages = 0;
    kx::ui::PdfOutput output(*m_printer, {}, m_openModel);
    const std::string failed = output.print([&] { return printGrid(*m_core, *m_printer, &pages); });
    // The wait cursor goes before the message box appears, so that the user can answer it with a
    // normal pointer.
    QApplication::restoreOverrideCursor();
    if (!failed.empty()) {
        host().messageBox(failed, std::string(), mb::Ok | mb::IconExclamation);
        return -1;
    }
    return pages;
}

void CGridEx::openEditor(const QString &first)
{
    // The selected row comes first; the current index serves when nothing is selected.
    const int row = GetSelectedRow() >= 0 ? GetSelectedRow() : currentIndex().row();
    const int column = m_core->currentColumn();
    if (row < 0 || !m_core->isEditable(column))
        return;
    closeEditor(false);
    const QModelIndex index = m_model->index(row, column);
    // The cell must be scrolled into view before visualRect is asked for the editor's place below.
    scrollTo(index);
    m_editRow = row;
    m_editColumn = column;
    m_editor = new CGridEdit(viewport());
    m_editor->setObjectName("100");
    // The filter follows the column's kind, with real tested first, so a real column accepts a
    // decimal point whatever its other bits say.
    const int kind = m_core->textKind(column);
    if (kind & cellstate::Real)
        m_editor->SetFilter(IsRealText);
    else if (kind & cellstate::Unsigned)
        m_editor->SetFilter(isUnsignedText);
    else
        m_editor->SetFilter(IsIntegerText);
    m_editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_editor->setFont(font());
    m_editor->setGeometry(visualRect(index));
    // The signal comes from inside the editor's own key or focus handler. Queuing the call lets
    // that handler return before the editor is closed.
    connect(m_editor, &CGridEdit::finished, this, [this](bool store) {
        QMetaObject::invokeMethod(
            this, [this, store] { closeEditor(store); }, Qt::QueuedConnection);
    });
    m_editor->show();
    m_editor->setFocus();
    // The editor starts with the typed text alone; the cell's old text is not loaded, so typing
    // replaces the value.
    m_editor->insert(first);
    m_editor->setCursorPosition(m_editor->text().size());
}

void CGridEx::closeEditor(bool store)
{
    if (!m_editor)
        return;
    CGridEdit *editor = m_editor;
    // The pointer is cleared before hiding, because hiding can take the focus and make the editor
    // finish again; its text is thus not stored a second time.
    m_editor = nullptr;
    if (store) {
        m_core->SetCellText(m_editRow, m_editColumn, editor->text().toStdString());
        m_model->refresh();
    }
    editor->hide();
    // Deletion waits for the event loop, as handlers of the editor may still be running.
    editor->deleteLater();
    setFocus();
}

void CGridEx::keyPressEvent(QKeyEvent *event)
{
    if (m_core->rowCount() == 0) {
        QTableView::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        CopyToClipboard();
        return;
    }
    // Ctrl+V or Shift+Insert; V alone is typing, never a paste over the rows.
    if (event->matches(QKeySequence::Paste)) {
        // In a read-only grid the paste key is still consumed, but does nothing.
        if (!(m_core->GetStyle() & gxstyle::ReadOnlyCopy))
            PasteFromClipboard();
        return;
    }
    const int row = currentIndex().row();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The core decides whether there is a column to move to; if not, the cursor stays where it
        // is.
        if (m_core->moveCurrentColumn(event->key() == Qt::Key_Left ? -1 : 1))
            placeCursor(row);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The read-only copy style has no cursor to move, so the keys drive the scroll bar: at row
        // 10 with a page step of 5, Page Up goes to 5 and Up to 9. The bar itself stops at its
        // ends.
        if (m_core->GetStyle() & gxstyle::ReadOnlyCopy) {
            QScrollBar *bar = verticalScrollBar();
            const int step = (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)
                                 ? bar->pageStep()
                                 : 1;
            const int sign =
                (event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp) ? -1 : 1;
            bar->setValue(bar->value() + sign * step);
            return;
        }
        QTableView::keyPressEvent(event);
        // The table has moved the row; placing the cursor again puts it back in the core's current
        // column.
        placeCursor(currentIndex().row());
        emit notified(gridnote::CursorMoved);
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Control combinations and unprintable keys such as Tab must not open the editor; they go on
    // to the table, as does typing in a column that cannot be edited.
    if (!text.isEmpty() && text[0].isPrint() && !(event->modifiers() & Qt::ControlModifier) &&
        m_core->isEditable(m_core->currentColumn()) && currentIndex().isValid()) {
        openEditor(text);
        return;
    }
    QTableView::keyPressEvent(event);
}

void CGridEx::mousePressEvent(QMouseEvent *event)
{
    // A click stores the pending text before the cursor moves to another cell.
    closeEditor(true);
    const QModelIndex index = indexAt(event->position().toPoint());
    // A read-only column does not become current, yet the row still follows the click: with column
    // 2 current, clicking read-only column 0 in row 4 puts the cursor at (4, 2). This is why
    // placeCursor runs after the base handler, which may have chosen the clicked cell.
    if (index.isValid() && !(m_core->cellState(index.column()) & cellstate::ReadOnly))
        m_core->setCurrentColumn(index.column());
    GridView::mousePressEvent(event);
    if (index.isValid())
        placeCursor(index.row());
}

void CGridEx::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && m_core->isEditable(index.column())) {
        // The keypad starts with the cell's present text, trimmed of the padding that a column
        // width can add.
        QString text =
            QString::fromStdString(m_core->CellText(index.row(), index.column())).trimmed();
        if (runKeypad(m_core->keypadKind(index.column()),
                      QString::fromStdString(m_core->caption(index.column())), text)) {
            m_core->SetCellText(index.row(), index.column(), text.toStdString());
            m_model->refresh();
        }
    }
    QTableView::mouseDoubleClickEvent(event);
}

bool CGridEx::runKeypad(int kind, const QString &prompt, QString &text)
{
    CNumInpDlg dlg(prompt, kind, nullptr);
    dlg.SetText(text);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // `text` is replaced only on acceptance, so after a cancel the caller still holds what it
    // passed in.
    text = dlg.GetText();
    return true;
}

void CGridEx::contextMenuEvent(QContextMenuEvent *event)
{
    QPoint pos = event->pos();
    // A menu opened from the keyboard has no useful pointer position, so it refers to the middle
    // of the current cell, or to the corner of the view when there is none.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const QModelIndex current = currentIndex();
        pos = current.isValid() ? visualRect(current).center() : QPoint(0, 0);
    }
    const QModelIndex hit = indexAt(pos);
    const unsigned style = m_core->GetStyle();
    QMenu menu(this);
    QAction *format = menu.addAction(kx::ui::text(libstr::ColumnFormatMenu));
    // The cell's state is asked for only after the hit is known to be valid. From the keyboard,
    // the format entry is also disabled in the row display and read-only copy styles.
    format->setEnabled(hit.isValid() && !(m_core->cellState(hit.column()) & cellstate::Swatch) &&
                       !(event->reason() == QContextMenuEvent::Keyboard &&
                         (style & (gxstyle::RowDisplay | gxstyle::ReadOnlyCopy))));
    QAction *copy = menu.addAction(kx::ui::text(libstr::CopyMenu));
    QAction *paste = menu.addAction(kx::ui::text(libstr::PasteMenu));
    // The clipboard may offer no data object at all, so that is tested before asking it for text.
    paste->setEnabled(!(style & gxstyle::ReadOnlyCopy) && QApplication::clipboard()->mimeData() &&
                      QApplication::clipboard()->mimeData()->hasText());
    QAction *options = menu.addAction(kx::ui::text(libstr::CopyFormatMenu));
    menu.addSeparator();
    QAction *print = menu.addAction(kx::ui::text(libstr::PrintMenu));
    QAction *chosen =
        menu.exec(viewport()->mapToGlobal(pos) + QPoint(fontMetrics().averageCharWidth(), 0));
    // Dismissing the menu gives a null action, which matches no entry. Printing starts only after
    // its dialog has been accepted.
    if (chosen == format)
        FormatColumnDialog(hit.column(), this);
    else if (chosen == copy)
        CopyToClipboard();
    else if (chosen == paste)
        PasteFromClipboard();
    else if (chosen == options)
        CopyOptionsDialog(this);
    else if (chosen == print && PrintDialog(this, 0) == QDialog::Accepted)
        Print(false);
}

void CGridEx::dragEnterEvent(QDragEnterEvent *event)
{
    // Only text can be dropped, and only on a grid that may be changed; anything else is refused
    // on entry.
    if (!(m_core->GetStyle() & gxstyle::ReadOnlyCopy) && event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CGridEx::dragMoveEvent(QDragMoveEvent *event)
{
    // The same test is repeated for each move, so the pointer goes on showing whether a drop would
    // be taken.
    if (!(m_core->GetStyle() & gxstyle::ReadOnlyCopy) && event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void CGridEx::dropEvent(QDropEvent *event)
{
    if ((m_core->GetStyle() & gxstyle::ReadOnlyCopy) || !event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    // Dropped text takes the same way into the core as text pasted from the clipboard.
    PasteText(*m_core, event->mimeData()->text().toStdString());
    m_model->refresh();
    event->acceptProposedAction();
}

} // namespace kx
