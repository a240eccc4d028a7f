/*
 * Puts a model over a grid table and turns mouse input into sorting and outgoing drags. A left
 * press records a position, the moves after it measure the distance from there, and a release or
 * the start of a drag clears it. A header click sorts the table first, then refreshes the model,
 * and only then notifies listeners.
 */
#include "library/ui/grid_view.h"

#include "library/grid/grid_ex_core.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>

namespace kx {

GridView::GridView(GridTable &table, QWidget *parent)
    : QTableView(parent), m_table(table), m_model(new GridTableModel(table, this))
{
    setModel(m_model);
    setItemDelegate(new GridCellDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &GridView::headerClicked);
}

void GridView::measureColumns()
{
    // One spare character and 6 pixels are added: 10 characters at an average width of 7 give 11 *
    // 7 + 6 = 83 pixels.
    const int avg = fontMetrics().averageCharWidth();
    for (int c = 0; c < m_table.columnCount(); ++c)
        setColumnWidth(c, (m_table.widthChars(c) + 1) * avg + 6);
}

void GridView::reload()
{
    m_model->reset();
    for (int c = 0; c < m_table.columnCount(); ++c)
        setColumnHidden(c, !m_table.isShown(c));
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_table.rowCount() > 0)
        m_pressPos = event->position().toPoint();
    else
        m_pressPos.reset();
    QTableView::mousePressEvent(event);
}

void GridView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressPos && (event->buttons() & Qt::LeftButton)) {
        // Until the start distance is reached the base class sees no moves, so a small jitter does
        // not act on the view.
        if ((event->position().toPoint() - *m_pressPos).manhattanLength() <
            QApplication::startDragDistance())
            return;
        // Cleared before the drag runs, so one press starts at most one drag; with no drag data
        // the move goes on to the base class.
        m_pressPos.reset();
        if (QMimeData *data = dragData()) {
            runDrag(data);
            return;
        }
    }
    QTableView::mouseMoveEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent *event)
{
    m_pressPos.reset();
    QTableView::mouseReleaseEvent(event);
}

Qt::DropAction GridView::runDrag(QMimeData *data)
{
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    return drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void GridView::headerClicked(int column)
{
    if (!m_table.sortByColumn(column))
        return;
    m_model->refresh();
    viewport()->update();
    emit notified(gridnote::Sorted);
}

} // namespace kx
