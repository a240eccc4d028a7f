/*
 * A list of checkable rows in which a click on a check box or the space bar sets all selected rows
 * to one state. The selection lasts only while the list has the focus: losing it clears the
 * selection, and gaining it selects the current row if nothing is selected.
 */
#include "pre/dxf/ui/multi_check_list_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace kx::pre::ui {

namespace {

Qt::CheckState opposite(Qt::CheckState s)
{
    return s == Qt::Checked ? Qt::Unchecked : Qt::Checked;
}

} // namespace

CMultiCKLBox::CMultiCKLBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void CMultiCKLBox::addCheckedItem(const QString &text, const QByteArray &key)
{
    // Constructing the item with the list as parent appends it and hands over its ownership.
    auto *item = new QListWidgetItem(text, this);
    item->setData(Qt::UserRole, key);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
}

QList<QByteArray> CMultiCKLBox::checkedKeys() const
{
    QList<QByteArray> out;
    for (int i = 0; i < count(); ++i)
        if (item(i)->checkState() == Qt::Checked)
            out << item(i)->data(Qt::UserRole).toByteArray();
    return out;
}

// Selected rows all take the opposite of the clicked row's state instead of each flipping: with a
// checked and b unchecked, a click on a unchecks both.
void CMultiCKLBox::toggleSelection(QListWidgetItem *clicked)
{
    const Qt::CheckState to = opposite(clicked->checkState());
    if (!clicked->isSelected()) {
        clicked->setCheckState(to);
        return;
    }
    for (QListWidgetItem *i : selectedItems())
        i->setCheckState(to);
}

bool CMultiCKLBox::onCheckBox(QListWidgetItem *item, const QPoint &pos) const
{
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    opt.rect = visualItemRect(item);
    // The option describes no particular row, and without this flag the style lays out no check
    // box.
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this);
    return box.contains(pos);
}

void CMultiCKLBox::mousePressEvent(QMouseEvent *e)
{
    QListWidgetItem *item = itemAt(e->position().toPoint());
    if (item && e->button() == Qt::LeftButton && onCheckBox(item, e->position().toPoint())) {
        // The clicked row becomes current before the focus arrives, or focusInEvent could select
        // the row that was current earlier.
        if (!hasFocus()) {
            setCurrentItem(item, QItemSelectionModel::NoUpdate);
            setFocus(Qt::MouseFocusReason);
        }
        toggleSelection(item);
        // The base class isn't called, as its press handling would reduce a multiple selection to
        // this row.
        e->accept();
        return;
    }
    QListWidget::mousePressEvent(e);
}

void CMultiCKLBox::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Space && currentItem()) {
        // The current row sets the direction even when it isn't itself selected.
        const Qt::CheckState to = opposite(currentItem()->checkState());
        if (selectedItems().isEmpty())
            currentItem()->setCheckState(to);
        for (QListWidgetItem *i : selectedItems())
            i->setCheckState(to);
        e->accept();
        return;
    }
    QListWidget::keyPressEvent(e);
}

void CMultiCKLBox::focusInEvent(QFocusEvent *e)
{
    QListWidget::focusInEvent(e);
    if (currentItem() && selectedItems().isEmpty())
        currentItem()->setSelected(true);
}

void CMultiCKLBox::focusOutEvent(QFocusEvent *e)
{
    QListWidget::focusOutEvent(e);
    clearSelection();
}

} // namespace kx::pre::ui
