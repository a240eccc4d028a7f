#pragma once
// The table model and cell painter that both grid windows share: texts, captions and
// alignment from a GridTable, swatches painted as filled rectangles inside their cells.

#include "library/grid/grid_table.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

namespace kx {

class GridTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit GridTableModel(GridTable &table, QObject *parent = nullptr)
        : QAbstractTableModel(parent), m_table(table)
    {}
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The table changed wholesale (new data, columns or order).
    void reset();
    // Cells changed in place.
    void refresh();

private:
    GridTable &m_table;
};

// The role that carries a cell's swatch (colour as QColor, hatch as int in SwatchHatchRole).
constexpr int SwatchRole = Qt::UserRole + 1;
constexpr int SwatchHatchRole = Qt::UserRole + 2;

class GridCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // Editing is done by the grids themselves.
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        return nullptr;
    }
};

// 0x00BBGGRR as a colour.
QColor colourOf(uint32_t colourRef);
// The brush a swatch is painted with.
QBrush swatchBrush(const Swatch &s);

} // namespace kx
