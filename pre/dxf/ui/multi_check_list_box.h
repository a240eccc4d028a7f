#pragma once
// CMultiCKLBox: a list of check boxes whose checks act on the whole selection. A click on the
// check box of a selected item, or the space key, gives every selected item the opposite of that
// item's check; on an unselected item only its own check turns. Losing the focus deselects every
// item; gaining it selects the current one.

#include <QListWidget>

namespace kx::pre::ui {

class CMultiCKLBox : public QListWidget
{
    Q_OBJECT
public:
    explicit CMultiCKLBox(QWidget *parent = nullptr);

    // An item showing `text` that stands for `key`.
    void addCheckedItem(const QString &text, const QByteArray &key);
    // The keys of the checked items, in list order.
    QList<QByteArray> checkedKeys() const;
    // Every selected item gets the opposite of `item`'s check.
    void toggleSelection(QListWidgetItem *item);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    bool onCheckBox(QListWidgetItem *item, const QPoint &pos) const;
};

} // namespace kx::pre::ui
