#pragma once
// The floating legend of the contour and colour map windows: one row per level or band, a line
// or a colour box beside the value. The window's DrawLegend (printing) paints the same rows
// through paintLegendRows, so screen and print agree.

#include "post/core/post_settings.h"

#include <QColor>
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

// Rows from `origin` downwards, `rowHeight` apart; values with the printf `format` (one
// numeric conversion, checked; "%10.3f" when it is not one).
void paintLegendRows(QPainter &p, QPoint origin, int rowHeight, LegendStyle style,
                     const std::vector<LegendRow> &rows, const QString &format);
// Size the rows need.
QSize legendRowsSize(const QFontMetrics &fm, int rowHeight, const std::vector<LegendRow> &rows,
                     const QString &format);
// A row as the legend writes it: the value (one that rounds to zero has no minus sign), then
// its note.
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

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    void applyVisibility();

    LegendStyle m_style;
    PostTextSetting m_place;
    std::vector<LegendRow> m_rows;
    QString m_format;
    bool m_wanted = true, m_allowed = true;
    QPoint m_dragOffset;
};

} // namespace kx::post::ui
