#pragma once
// The floating legend of the contour and colour map windows: one row per level or band, a line
// or a colour box beside the value. The window's DrawLegend (copies) paints the same rows in the
// same layout, so screen and copy agree. The legend fits the window it floats on: in a short
// window its rows shrink, and below a legible height they go on in further columns.

#include "post/core/post_settings.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <QWidget>

#include <vector>

namespace kx::post::ui {

struct LegendRow
{
    QColor colour;
    double value = 0;
    QString note; // written after the value, e.g. that the component is constant
};

enum class LegendStyle { Line, Box };

// Row height and rows per column of a legend.
struct LegendLayout
{
    int rowHeight = 18;
    int rowsPerColumn = 1;
    friend bool operator==(const LegendLayout &, const LegendLayout &) = default;
};

inline constexpr int kLegendRowHeight = 18;    // a legend's rows when there is room
inline constexpr int kLegendMinRowHeight = 11; // the least that keeps its text legible
// `count` rows in `height` pixels: one column of full rows when they fit, else rows shrunk to
// fit, else rows of the least height in as many columns as needed.
LegendLayout fitLegendRows(int count, int height);
// The font of rows `rowHeight` high, from the legend's own font, sized in pixels (the rows'
// unit on the screen and on a printed page alike).
QFont legendRowFont(const QFont &font, int rowHeight);

// Rows from `origin` downwards, column after column; values with the printf `format` as
// legendRowTexts writes them.
void paintLegendRows(QPainter &p, QPoint origin, LegendLayout layout, LegendStyle style,
                     const std::vector<LegendRow> &rows, const QString &format);
// Size the rows need.
QSize legendRowsSize(const QFontMetrics &fm, LegendLayout layout,
                     const std::vector<LegendRow> &rows, const QString &format);
// The rows as the legend writes them: each value (legendValueTexts: neighbouring classes
// never read alike), then its note.
std::vector<QString> legendRowTexts(const QString &format, const std::vector<LegendRow> &rows);
// One row alone.
QString legendRowText(const QString &format, const LegendRow &row);

class ResultLegend : public QWidget
{
    Q_OBJECT
public:
    // `place`: the setting of its place ("x,y,visible"), e.g. ConterSamplePos.
    ResultLegend(LegendStyle style, PostTextSetting place, QWidget *parent);
    ~ResultLegend() override; // writes the place back

    void setRows(std::vector<LegendRow> rows);
    const std::vector<LegendRow> &rows() const { return m_rows; }
    void setFormat(const QString &format);
    QString format() const { return m_format; }
    // The user's choice to show it; shown only while also allowed (e.g. not the failure zone).
    bool wanted() const { return m_wanted; }
    void setWanted(bool on);
    void setAllowed(bool on);
    // Wanted and allowed: on the screen unless its window is an icon.
    bool shown() const { return m_wanted && m_allowed; }
    // Back to (10, 10) when it lies outside the parent.
    void keepInside();
    // The format command of its right-click popup ("書式設定"): the library's number-format
    // dialog on the legend's format; OK stores the format, for this legend and the next runs.
    bool editFormat();
    // The rows as the legend shows them, in its own number format: the screen, the copies and
    // the printed page write them alike.
    void paintRows(QPainter &p, QPoint origin) const;
    LegendLayout layout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void applyVisibility();
    // Lays the rows out for the room below the legend on its parent.
    void fitToParent();

    LegendStyle m_style;
    PostTextSetting m_place;
    std::vector<LegendRow> m_rows;
    LegendLayout m_layout;
    QString m_format;
    bool m_wanted = true, m_allowed = true;
    QPoint m_dragOffset;
};

} // namespace kx::post::ui
