#pragma once
// Typing into a drawing dialog's field as a user does, for window tests.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace kx::pre::ui::testing {

// Replaces a field's text by key presses, as a user types it.
inline void typeInto(QLineEdit *e, const QString &text)
{
    e->setFocus();
    QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(e, &all);
    for (QChar c : text) {
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(e, &k);
    }
}

// Enter in a field: the dialog's default button.
inline void pressEnter(QWidget *w)
{
    QKeyEvent k(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &k);
}

} // namespace kx::pre::ui::testing
