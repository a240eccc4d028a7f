#pragma once
// CSpin: a two-arrow spin control that draws itself and, while a button is held, sends step
// notifications (code 100 for button 0, 101 for button 1): once at the press, then after 500 ms
// every 50 ms while the pointer stays on the button.

#include "library/controls/spin_logic.h"

#include <QTimer>
#include <QWidget>

namespace kx {

class CSpin : public QWidget
{
    Q_OBJECT
public:
    explicit CSpin(int orientation = spin::Vertical, QWidget *parent = nullptr);
    int orientation() const { return m_orientation; }
    QSize sizeHint() const override;

signals:
    // Queued to the receiver, as the notifications are posted.
    void stepped(int code);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    SpinRect client() const { return {0, 0, width(), height()}; }
    void onTimer();

    int m_orientation;
    SpinRepeat m_repeat;
    QTimer m_timer;
};

} // namespace kx
