/*
 * A table grid whose cell values, style and text conversion live in a CGridCore, while this widget
 * turns Qt events into calls on that core. SetTable passes the records to the core and sets up the
 * view to match the style; after that, keys, clicks and the context menu either move the cursor,
 * open the keypad or copy text. Two modes run through the code: with row selection the base table
 * handles the keys and the selection, otherwise the current index is the cell cursor and nothing
 * is selected. After the core changes a cell or a format, the model is refreshed so that the view
 * shows it.
 */
#include "library/ui/grid_ctrl.h"

#include "library/grid/grid_ex_core.h"
#include "library/strings/library_strings.h"
#include "library/ui/grid_option_dlgs.h"
#include "library/ui/num_format_dlg.h"
#include "library/ui/num_input_dlg.h"
#include "library/ui/ui_text.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace kx {

CGrid::CGrid(QWidget *parent) : CGrid(std::make_unique<CGridCore>(), parent) {}

namespace {

// Cells highlighted as the grid's style says: the focused cell cursor, or the selected row.
class ListGridDelegate : public GridCellDelegate
{
public:
    explicit ListGridDelegate(CGrid *grid) : GridCellDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The style is read at each paint, so a change through the core's setStyle needs no new
        // delegate.
        const unsigned style = m_grid->core().style();
        const bool rowSelect = style & gridstyle::RowSelect;
        const bool selected = rowSelect ? m_grid->selectionModel()->isRowSelected(index.row())
                                        : index == m_grid->currentIndex();
        const bool focus = m_grid->hasFocus();
        QStyleOptionViewItem o(option);
        // The view's own selection and focus marks are dropped, so that only the tests below
        // decide what is highlighted. State_Active then keeps the highlight in its active colour
        // even when the focus is elsewhere.
        o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        if (gridCellHighlighted(style, focus, selected))
            o.state |= QStyle::State_Selected | QStyle::State_Active;
        // The focus frame marks the cell cursor of an enabled grid.
        if (!rowSelect && selected && focus && m_grid->isEnabled() &&
            !(style & gridstyle::NoCursor))
            o.state |= QStyle::State_HasFocus;
        GridCellDelegate::paint(painter, o, index);
    }

private:
    CGrid *m_grid;
};

} // namespace

// The base class is initialised before m_core, so it takes its reference while the parameter still
// owns the core. Moving the pointer afterwards does not move the core itself, and the reference
// stays good.
CGrid::CGrid(std::unique_ptr<CGridCore> core, QWidget *parent)
    : GridView(*core, parent), m_core(std::move(core))
{
    setItemDelegate(new ListGridDelegate(this));
    // Scrolling by item makes the scroll bar's value a row number, which keyPressEvent relies on
    // when it exchanges the top row with gridKeyMove.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

bool CGrid::SetTable(void *records, int rows, std::string_view spec, unsigned style)
{
    const bool ok = m_core->SetTable(records, rows, spec, style);
    // Row selection uses the list's own selection; otherwise the cell cursor is the current
    // index and nothing is selected.
    const bool rowSelect = style & gridstyle::RowSelect;
    setSelectionBehavior(rowSelect ? QAbstractItemView::SelectRows
                                   : QAbstractItemView::SelectItems);
    setSelectionMode(rowSelect ? QAbstractItemView::SingleSelection
                               : QAbstractItemView::NoSelection);
    setShowGrid(style & (gridstyle::VLines | gridstyle::HLines));
    reload();
    // Widths are measured only when the column count differs from the last measured one, so
    // reloading a table of the same shape keeps the present widths. The count starts at -1, which
    // makes the first call measure.
    if (m_core->columnCount() != m_measuredColumns) {
        measureColumns();
        m_measuredColumns = m_core->columnCount();
    }
    // The cursor starts in the first row at the first editable column: for "3n|8.2f" that is
    // column 1, as column 0 shows the row number.
    if (rows > 0)
        setCurrentIndex(m_model->index(0, m_core->firstEditableColumn()));
    return ok;
}

void CGrid::setTitles(std::vector<std::string> titles)
{
    m_core->setTitles(std::move(titles));
    m_model->reset();
}

void CGrid::copyToClipboard()
{
    if (m_core->rowCount() > 0)
        QApplication::clipboard()->setText(QString::fromStdString(m_core->copyText()));
}

QMimeData *CGrid::dragData() const
{
    if (m_core->rowCount() == 0)
        return nullptr;
    // The object has no parent, so whoever runs the drag has to dispose of it.
    auto *data = new QMimeData;
    data->setText(QString::fromStdString(m_core->copyText()));
    return data;
}

void CGrid::editCell(char first)
{
    const QModelIndex index = currentIndex();
    if (!index.isValid() || !m_core->isEditable(index.column()))
        return;
    QString text;
    if (!runKeypad(m_core->keypadKind(index.column()),
                   QString::fromStdString(m_core->caption(index.column())), first, text))
        return;
    // Cancelling the keypad, or an answer the core refuses, leaves without a notification. On
    // success the model is refreshed first, so a listener already finds the new value in the view.
    if (m_core->setCellText(index.row(), index.column(), text.toStdString())) {
        m_model->refresh();
        emit notified(gridnote::CellChanged);
    }
}

bool CGrid::runKeypad(int kind, const QString &prompt, char first, QString &text)
{
    CNumInpDlgEx dlg(prompt, kind);
    dlg.SetFirstChar(first);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    text = dlg.GetText();
    return true;
}

void CGrid::keyPressEvent(QKeyEvent *event)
{
    if (m_core->rowCount() == 0 || (m_core->style() & gridstyle::RowSelect)) {
        QTableView::keyPressEvent(event);
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copyToClipboard();
        return;
    }
    const QString t = event->text();
    // With NoCursor set, neither Space nor a number character opens the keypad; both go on to the
    // key handling below.
    if (!(m_core->style() & gridstyle::NoCursor)) {
        if (event->key() == Qt::Key_Space) {
            editCell(0);
            return;
        }
        // Signs, the decimal point and the exponent letters count as number characters too. All of
        // them are ASCII, so toLatin1 loses nothing.
        if (t.size() == 1 && QString("+-.0123456789Ee").contains(t[0])) {
            editCell(t[0].toLatin1());
            return;
        }
    }
    const QModelIndex before = currentIndex();
    GridKey key = GridKey::Up;
    switch (event->key()) {
    case Qt::Key_Up:
        key = GridKey::Up;
        break;
    case Qt::Key_Down:
        key = GridKey::Down;
        break;
    case Qt::Key_PageUp:
        key = GridKey::PageUp;
        break;
    case Qt::Key_PageDown:
        key = GridKey::PageDown;
        break;
    case Qt::Key_Left:
        key = GridKey::Left;
        break;
    case Qt::Key_Right:
        key = GridKey::Right;
        break;
    default:
        // Other keys are left to the table, which may move the current index itself; comparing
        // with `before` catches that, so the owner is still told.
        QTableView::keyPressEvent(event);
        if (currentIndex() != before)
            emit notified(gridnote::CursorMoved);
        return;
    }
    // Without a current index row and column are -1; they are raised to 0 so that the move starts
    // from a real cell.
    GridPlace at{std::max(0, before.row()), std::max(0, before.column()),
                 verticalScrollBar()->value()};
    const GridPlace to = gridKeyMove(*m_core, at, key, pageRows());
    if (to.row != at.row || to.column != at.column) {
        // NoUpdate moves the cursor without touching the selection, which stays empty in this
        // mode.
        selectionModel()->setCurrentIndex(m_model->index(to.row, to.column),
                                          QItemSelectionModel::NoUpdate);
        emit notified(gridnote::CursorMoved);
    }
    // Changing the current index can scroll the view by itself, so the wanted top row is set after
    // it. Under NoCursor this scroll is the whole effect of an arrow key.
    verticalScrollBar()->setValue(to.top);
    viewport()->update();
}

int CGrid::pageRows() const
{
    // The lower limits prevent a division by zero and a page of no rows. A partly visible row does
    // not count: a height of 110 with rows of 20 gives 5.
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    return std::max(1, viewport()->height() / rowHeight);
}

void CGrid::mousePressEvent(QMouseEvent *event)
{
    if (m_core->rowCount() == 0) {
        QTableView::mousePressEvent(event);
        return;
    }
    // Row selection is the list's own; otherwise only an editable column takes the cursor.
    const QModelIndex before = currentIndex();
    const QModelIndex hit = indexAt(event->position().toPoint());
    setFocus(Qt::MouseFocusReason);
    GridView::mousePressEvent(event);
    if (!(m_core->style() & gridstyle::RowSelect)) {
        // The base handler may already have moved the current index to the clicked cell. It is set
        // to the hit if that column takes the cursor, otherwise back to where it was: with the
        // cursor at (6, 1), a click on the row number in row 4 leaves it at (6, 1).
        const QModelIndex keep =
            hit.isValid() && gridClickMovesCursor(*m_core, hit.column()) ? hit : before;
        selectionModel()->setCurrentIndex(keep, QItemSelectionModel::NoUpdate);
    }
    viewport()->update();
}

void CGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    // The keypad opens for the current cell, which is not the one under the pointer if that column
    // refuses the cursor.
    if (!(m_core->style() & (gridstyle::RowSelect | gridstyle::NoCursor)))
        editCell(0);
}

void CGrid::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_core->rowCount() == 0)
        return;
    const int column = indexAt(event->pos()).column();
    QMenu menu(this);
    QAction *format = menu.addAction(kx::ui::text(libstr::ColumnFormatMenu));
    // Outside the cells the column is -1 and the format entry is disabled, so the branch below
    // gets a real column.
    format->setEnabled(column >= 0);
    QAction *copy = menu.addAction(kx::ui::text(libstr::CopyMenu));
    QAction *options = menu.addAction(kx::ui::text(libstr::CopyFormatMenu));
    QAction *chosen = menu.exec(event->globalPos());
    if (chosen == format) {
        CNumFormatDlg dlg(kx::ui::text(libstr::GridFormatCaption), this);
        dlg.SetFormat(m_core->columnFormatForDialog(column));
        if (dlg.exec() == QDialog::Accepted) {
            m_core->setColumnFormat(column, dlg.GetFormat());
            m_model->refresh();
        }
    } else if (chosen == copy) {
        copyToClipboard();
    } else if (chosen == options) {
        const unsigned style = m_core->style();
        CGridCBFormat dlg(this);
        dlg.options.header = style & gridstyle::Header;
        dlg.options.quotes = style & gridstyle::Quote;
        dlg.options.separator = (style & gridstyle::SepComma) ? separator::Comma
                                : (style & gridstyle::SepTab) ? separator::Tab
                                                              : separator::Blank;
        if (dlg.exec() == QDialog::Accepted) {
            // The old copy bits are cleared before the dialog's choices go in; otherwise changing
            // from tab to comma would leave both separator bits set. Bits outside the mask carry
            // over.
            unsigned s = style & ~gridstyle::CopyMask;
            if (dlg.options.header)
                s |= gridstyle::Header;
            if (dlg.options.quotes)
                s |= gridstyle::Quote;
            s |= dlg.options.separator == separator::Comma ? gridstyle::SepComma
                 : dlg.options.separator == separator::Tab ? gridstyle::SepTab
                                                           : gridstyle::SepBlank;
            m_core->setStyle(s);
        }
    }
}

} // namespace kx
