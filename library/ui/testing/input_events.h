#pragma once
// Keyboard and mouse input for window tests, delivered straight to a widget (no display needed).

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>

namespace kx::testing_input {

inline void keyClick(QWidget *w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                     const QString &text = {})
{
    QString t = text;
    if (t.isEmpty() && !(mods & Qt::ControlModifier)) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            t = QChar(char('a' + (key - Qt::Key_A)));
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            t = "\r";
        else if (key == Qt::Key_Escape)
            t = QChar(27);
    }
    QKeyEvent press(QEvent::KeyPress, key, mods, t);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, t);
    QApplication::sendEvent(w, &release);
}

// Each character as a key of its own.
inline void keyClicks(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        Qt::Key key = Qt::Key_unknown;
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            key = Qt::Key(Qt::Key_0 + (u - '0'));
        else if (u >= 'a' && u <= 'z')
            key = Qt::Key(Qt::Key_A + (u - 'a'));
        else if (u >= 'A' && u <= 'Z')
            key = Qt::Key(Qt::Key_A + (u - 'A'));
        else if (u == '.')
            key = Qt::Key_Period;
        else if (u == '-')
            key = Qt::Key_Minus;
        else if (u == '+')
            key = Qt::Key_Plus;
        keyClick(w, key, (u >= 'A' && u <= 'Z') ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
}

// Typing into the current cell of a table as a user does: each key to the table until its
// cell editor is open, then to the editor; Enter at the end.
inline void typeIntoCell(QAbstractItemView &view, const QString &text)
{
    // The open editor; one closed before waits hidden for its deletion.
    const auto editor = [&view]() -> QWidget * {
        for (QLineEdit *e : view.viewport()->findChildren<QLineEdit *>())
            if (e->isVisible())
                return e;
        return nullptr;
    };
    for (QChar c : text)
        keyClicks(editor() ? editor() : &view, QString(c));
    if (QWidget *e = editor())
        keyClick(e, Qt::Key_Return);
    // The view takes the editor's text when the event loop next runs.
    QApplication::processEvents();
}

// A button (the left one unless named): pressed, moved with it held, released. A move names no
// button of its own.
inline void mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton which = Qt::LeftButton)
{
    const QPointF global = w->mapToGlobal(QPointF(at));
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : which;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : which;
    QMouseEvent e(type, QPointF(at), global, button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void mouseClick(QWidget *w, QPoint at)
{
    mouse(w, QEvent::MouseButtonPress, at);
    mouse(w, QEvent::MouseButtonRelease, at);
}

inline void mouseDClick(QWidget *w, QPoint at)
{
    mouse(w, QEvent::MouseButtonPress, at);
    mouse(w, QEvent::MouseButtonRelease, at);
    mouse(w, QEvent::MouseButtonDblClick, at);
    mouse(w, QEvent::MouseButtonRelease, at);
}

} // namespace kx::testing_input
