#include "library/ui/number_cell_delegate.h"

#include "library/controls/number_filters.h"

namespace kx {

NumberCellDelegate::NumberCellDelegate(QObject *parent, CFilterEdit::Filter filter)
    : QStyledItemDelegate(parent),
      m_filter(filter ? std::move(filter) : CFilterEdit::Filter(IsRealText))
{}

QWidget *NumberCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                          const QModelIndex &) const
{
    auto *e = new CFilterEdit(parent);
    e->SetFilter(m_filter);
    e->setFrame(false);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return e;
}

} // namespace kx
