#include "library/ui/number_cell_delegate.h"

#include "library/controls/number_filters.h"

#include <QKeyEvent>

namespace kx {
namespace {

// Set on a new editor until its first key: the key that opened it by typing over the cell.
constexpr const char *kFresh = "kxFreshCell";

} // namespace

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
    e->setProperty(kFresh, true);
    return e;
}

void NumberCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                      const QModelIndex &index) const
{
    if (auto *e = qobject_cast<CFilterEdit *>(editor); e && e->text().isEmpty())
        return;
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool NumberCellDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *e = qobject_cast<CFilterEdit *>(object);
    if (e && event->type() == QEvent::KeyPress && e->property(kFresh).toBool()) {
        e->setProperty(kFresh, false);
        // A character typed over the whole value starts a new one; the old text would come
        // back when the character is refused and the next digits would be added to it.
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        if (!typed.isEmpty() && typed.at(0).isPrint() && e->hasSelectedText() &&
            e->selectedText() == e->text())
            e->clear();
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace kx
