#pragma once
// What both grid windows share: a table view over a GridTable with swatch cells, column
// widths from the columns' character widths, sorting by a header click and copying.

#include "library/grid/grid_table.h"
#include "library/ui/grid_model.h"

#include <QTableView>

#include <optional>

class QMimeData;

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
    // A drag of the table starts when the mouse leaves the start distance round a left press.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // What a drag of the table offers; nullptr: no drag.
    virtual QMimeData *dragData() const { return nullptr; }
    // Runs the drag (copy only); tests replace it.
    virtual Qt::DropAction runDrag(QMimeData *data);

    GridTable &m_table;
    GridTableModel *m_model;

private:
    std::optional<QPoint> m_pressPos;
};

} // namespace kx
