/*
 * Feeds Qt's table view from a GridTable and paints its colour cells. The model holds no cell
 * data: each request is answered from the table at that moment, so a change in the table shows
 * only after reset or refresh tells the view. A swatch travels through two roles of its own, one
 * for the colour and one for the hatch, and the delegate puts the pair together again before
 * drawing.
 */
#include "library/ui/grid_model.h"

#include <QPainter>

namespace kx {

// A valid parent asks for the children of a cell, and a flat table has none.
int GridTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.rowCount();
}

int GridTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table.columnCount();
}

QVariant GridTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // A swatch cell gives no text, which leaves its whole area to the delegate.
        if (m_table.swatch(index.row(), index.column()))
            return {};
        return QString::fromStdString(m_table.cellText(index.row(), index.column()));
    case Qt::TextAlignmentRole:
        return int((m_table.isLeftAligned(index.column()) ? Qt::AlignLeft : Qt::AlignRight) |
                   Qt::AlignVCenter);
    case SwatchRole:
        if (auto s = m_table.swatch(index.row(), index.column()))
            return colourOf(s->colour);
        // The invalid QVariant is the sign for "no swatch" that the delegate tests for.
        return {};
    case SwatchHatchRole:
        if (auto s = m_table.swatch(index.row(), index.column()))
            return s->hatch;
        return {};
    default:
        return {};
    }
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QString::fromStdString(m_table.caption(section));
    // Row headings count from 1, so section 0 shows 1.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without ItemIsEditable the view starts no editing of its own.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void GridTableModel::reset()
{
    // A model reset makes attached views drop their selection and current cell, so a change of
    // values alone goes through refresh instead.
    beginResetModel();
    endResetModel();
}

void GridTableModel::refresh()
{
    // An empty table has no last cell: index(-1, ...) would be invalid and must not be announced.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QColor colourOf(uint32_t c)
{
    // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. The top byte is
    // ignored.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QBrush swatchBrush(const Swatch &s)
{
    static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                             Qt::FDiagPattern, Qt::BDiagPattern,
                                             Qt::CrossPattern, Qt::DiagCrossPattern};
    // Hatch numbers 0 to 5 index the table above; any other number, negative ones included, gives
    // a solid brush.
    if (s.hatch >= 0 && s.hatch < 6)
        return QBrush(colourOf(s.colour), hatches[s.hatch]);
    return QBrush(colourOf(s.colour));
}

void GridCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const QVariant colour = index.data(SwatchRole);
    if (!colour.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The empty index makes the base class draw background and selection without content, so a
    // selected swatch cell still looks selected.
    QStyledItemDelegate::paint(painter, option, QModelIndex());
    Swatch s;
    const QColor c = colour.value<QColor>();
    // Packs the colour back into the byte order that colourOf unpacks.
    s.colour = uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
    s.hatch = index.data(SwatchHatchRole).toInt();
    const QRect r = option.rect.adjusted(2, 2, -2, -2);
    painter->save();
    painter->setPen(Qt::black);
    // A hatch brush paints only its lines; the white beneath keeps the selection colour from
    // showing between them.
    if (s.hatch >= 0)
        painter->fillRect(r, Qt::white);
    painter->setBrush(swatchBrush(s));
    painter->drawRect(r);
    painter->restore();
}

} // namespace kx
