#pragma once
// A status bar of fixed panes: each pane is a label of a width given in average characters,
// the first stretching when its width is 0.

#include <QStatusBar>

#include <vector>

class QLabel;

namespace kx::ui {

class CPDVStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    // `widths`: one entry per pane, in average character widths; 0 stretches.
    explicit CPDVStatusBar(const std::vector<int> &widths, QWidget *parent = nullptr);

    int paneCount() const { return static_cast<int>(m_panes.size()); }
    void setPaneText(int pane, const QString &text);
    QString paneText(int pane) const;

private:
    std::vector<QLabel *> m_panes; // owned by the bar
};

} // namespace kx::ui
