#pragma once
// NumberCellDelegate: the cell editor of tables whose cells hold numbers. It is the grid's own
// filtered field, so a character that cannot make a number is refused as it is typed (a beep)
// instead of being taken into the cell and dropped when the table is read. Typing over a cell
// opens an empty editor with the typed character, as the grids do: a refused first character
// leaves it empty, so the digits after it make a new value and are never added to the old one.
// An editor left empty keeps the cell's value.

#include "library/ui/numeric_edit.h"

#include <QStyledItemDelegate>

namespace kx {

class NumberCellDelegate : public QStyledItemDelegate
{
public:
    explicit NumberCellDelegate(QObject *parent, CFilterEdit::Filter filter = {});

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    CFilterEdit::Filter m_filter;
};

} // namespace kx
