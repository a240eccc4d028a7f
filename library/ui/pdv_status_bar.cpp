/*
 * Builds one sunken label per entry of the width list and keeps them in that order, so a pane's
 * number is its index in the list.
 */
#include "library/ui/pdv_status_bar.h"

#include <QFontMetrics>
#include <QLabel>

namespace kx::ui {

CPDVStatusBar::CPDVStatusBar(const std::vector<int> &widths, QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    const int u = QFontMetrics(font()).averageCharWidth();
    for (std::size_t i = 0; i < widths.size(); ++i) {
        auto *l = new QLabel(this);
        l->setObjectName(QString("pane%1").arg(i));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        if (widths[i] > 0) {
            // Japanese glyphs are about twice the average width of the Latin ones.
            l->setMinimumWidth(widths[i] * u * 2);
            // Permanent widgets stand at the right and stay visible during showMessage(), which
            // hides those added by addWidget().
            addPermanentWidget(l);
        } else {
            addWidget(l, 1);
        }
        m_panes.push_back(l);
    }
}

void CPDVStatusBar::setPaneText(int pane, const QString &text)
{
    // A pane number out of range is ignored here, and paneText() answers it with an empty string.
    if (pane >= 0 && pane < paneCount())
        m_panes[pane]->setText(text);
}

QString CPDVStatusBar::paneText(int pane) const
{
    return pane >= 0 && pane < paneCount() ? m_panes[pane]->text() : QString();
}

} // namespace kx::ui
