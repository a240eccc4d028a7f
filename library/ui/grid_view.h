#pragma once
// What both grid windows share: a table view over a GridTable with swatch cells, column
// widths from the columns' character widths, sorting by a header click and copying.

#include "library/grid/grid_table.h"
#include "library/ui/grid_model.h"

#include <QTableView>

namespace kx {

class GridView : public QTableView
{
    Q_OBJECT
public:
    GridView(GridTable &table, QWidget *parent = nullptr);
    GridTableModel *gridModel() const { return m_model; }
    // Column widths from the columns' character widths and the font.
    void measureColumns();
    // The table changed wholesale; hidden columns are applied again.
    void reload();

signals:
    // 1 cursor moved by keys, 10 a cell changed, 11 sorted.
    void notified(int code);

protected:
    virtual void headerClicked(int column);

    GridTable &m_table;
    GridTableModel *m_model;
};

} // namespace kx
