#pragma once
// Small display controls of the library: the percentage gauge of progress dialogs, a label that
// shows a path shortened to fit, and the window placement helpers on Qt widgets.

#include <QFrame>
#include <QLabel>

namespace kx::ui {

// A percentage bar: blue on white, the percentage centred, white where the bar covers it.
class CGauge : public QFrame
{
    Q_OBJECT
public:
    explicit CGauge(QWidget *parent = nullptr);

    void SetRange(int minimum, int maximum);
    // Stores the position and repaints at once.
    void SetPos(int position);
    int pos() const { return m_pos; }
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_min = 0, m_max = 0, m_pos = 0;
};

// Sets the label's text to the path, shortened folder by folder until it fits its width.
void CompactPathToFit(QLabel *label, const QString &path);

// A label that shows its path shortened to its width, again at every resize.
class CPathLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CPathLabel(QWidget *parent = nullptr);
    void setPath(const QString &path);
    QString path() const { return m_path; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    QString m_path;
};

// Centres the window on the cursor and keeps it on its screen.
void PlaceWindowAtCursor(QWidget *w);
// A box that opens at the cursor: placed by PlaceWindowAtCursor each time it is shown (not when
// it is only uncovered or restored), after its layout has given it its size.
void openAtCursor(QWidget *box);
// Moves a window that overlaps the rectangle (global coordinates) beside it.
void MoveWindowOutOfRect(QWidget *w, const QRect &avoid);
// Repaints the window and every descendant at once, each child before its children.
void UpdateWindowTree(QWidget *w);

} // namespace kx::ui
