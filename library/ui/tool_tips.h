#pragma once
// Tool tips of a bar switched on and off as a whole: a bar's buttons show their tips by
// themselves, so the switch stops the tip events of the bar and of every button in it.

class QWidget;

namespace kx::ui {

void setToolTipsShown(QWidget *bar, bool shown);
bool toolTipsShown(const QWidget *bar);

} // namespace kx::ui
