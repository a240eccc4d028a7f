#include "library/ui/grid_view.h"

#include "library/grid/grid_ex_core.h"

#include <QHeaderView>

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

void GridView::headerClicked(int column)
{
    if (!m_table.sortByColumn(column))
        return;
    m_model->refresh();
    viewport()->update();
    emit notified(gridnote::Sorted);
}

} // namespace kx
