/*
 * Turns result values into legend rows, lays them out and paints them, through free functions for
 * any painter and through a floating child widget. Texts come from legendRowTexts and the layout
 * from fitLegendRows; legendRowsSize and paintLegendRows must then be given the same layout and
 * font, or the rows outgrow the measured size. The widget refits when its rows, its position or
 * its parent's size change, and painting only reads the stored layout.
 */
#include "post/views/ui/result_legend.h"

#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"
#include "library/ui/num_format_dlg.h"
#include "library/ui/ui_text.h"
#include "platform/text/number_text.h"
#include "post/core/post_settings.h"
#include "post/resources/post_string_ids.h"
#include "post/views/legend_text.h"
#include "post/views/setting_text.h"

#include <QMenu>
#include <QMouseEvent>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <string>

namespace kx::post::ui {
namespace {

// Room kept between the legend and the foot of its window, as above it at its first place.
constexpr int kMargin = 10;

} // namespace

// All values go to legendValueTexts in one call, because keeping neighbours distinct needs the
// whole list. Its result must hold one text per value, since texts are matched to rows by index.
std::vector<QString> legendRowTexts(const QString &format, const std::vector<LegendRow> &rows)
{
    std::vector<double> values;
    for (const LegendRow &r : rows)
        values.push_back(r.value);
    const std::vector<std::string> texts = legendValueTexts(format.toStdString(), values);
    std::vector<QString> out;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const QString value = QString::fromStdString(texts[k]);
        out.push_back(rows[k].note.isEmpty() ? value : value.trimmed() + " " + rows[k].note);
    }
    return out;
}

QString legendRowText(const QString &format, const LegendRow &row)
{
    return legendRowTexts(format, {row}).front();
}

// With 10 rows, a height of 200 leaves 196, enough for the 180 of full rows. A height of 150
// leaves 146 and gives rows of 14. A height of 100 leaves 96, under the least 110, so columns of
// 96 / 11 = 8 rows are made. A count of 0 is laid out as one row.
LegendLayout fitLegendRows(int count, int height)
{
    const int n = std::max(1, count);
    const int room = height - 4; // the rows' frame
    if (n * kLegendRowHeight <= room)
        return {kLegendRowHeight, n};
    if (n * kLegendMinRowHeight <= room)
        return {room / n, n};
    return {kLegendMinRowHeight, std::max(1, room / kLegendMinRowHeight)};
}

QFont legendRowFont(const QFont &font, int rowHeight)
{
    // Always in pixels, the rows' own unit: on a printed page a font in points would be scaled
    // twice (by the printer's resolution and by the page's mapping) and tower over the rows.
    // Full rows keep the font's size; shorter ones take one that leaves the row a little air.
    const int pixels = QFontInfo(font).pixelSize();
    QFont sized = font;
    // A 16-pixel font stays as it is in an 18-pixel row but becomes 12 in a 14-pixel one. The
    // floor of 1 is there because setPixelSize needs a positive size.
    sized.setPixelSize(rowHeight >= kLegendRowHeight || pixels <= rowHeight - 2
                           ? std::max(1, pixels)
                           : std::max(1, rowHeight - 2));
    return sized;
}

namespace {

// Width of one column: the sample, then the widest value.
int columnWidth(const QFontMetrics &fm, int rowHeight, const std::vector<QString> &texts,
                const QString &format)
{
    int text = fm.horizontalAdvance(legendRowText(format, {Qt::black, -88888.888888, {}}));
    for (const QString &t : texts)
        text = std::max(text, fm.horizontalAdvance(t));
    // Both styles reserve the wider line sample: at row height 18 that is 4 + 28 + 8 = 40 pixels
    // plus the text.
    return 4 + 2 * (rowHeight - 4) + 8 + text;
}

} // namespace

void paintLegendRows(QPainter &p, QPoint origin, LegendLayout layout, LegendStyle style,
                     const std::vector<LegendRow> &rows, const QString &format)
{
    const QFontMetrics fm = p.fontMetrics();
    const int rowHeight = layout.rowHeight;
    const int perColumn = std::max(1, layout.rowsPerColumn);
    const std::vector<QString> texts = legendRowTexts(format, rows);
    const int column = columnWidth(fm, rowHeight, texts, format);
    const int swatch = rowHeight - 4;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // The integer division must come before the multiplication: with 8 rows per column, index
        // 9 gives column 1, and the remainder below gives row 1.
        const int left = origin.x() + int(k) / perColumn * column;
        const int top = origin.y() + int(k) % perColumn * rowHeight;
        const QRect box(left + 2, top + 2, swatch, swatch);
        if (style == LegendStyle::Box) {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(rows[k].colour);
            p.drawRect(box);
            p.setBrush(Qt::NoBrush);
        } else if (rows[k].note.isEmpty()) {
            // A constant component has no line to sample.
            p.setPen(QPen(rows[k].colour, 2));
            p.drawLine(box.left(), box.bottom(), box.left() + 2 * swatch, box.bottom());
        }
        p.setPen(Qt::black);
        const int textLeft = left + 4 + (style == LegendStyle::Box ? swatch : 2 * swatch);
        // drawText takes the baseline. Row height 18, ascent 12 and descent 3 give top + 13, so
        // the text spans 1 to 16 and sits centred.
        p.drawText(QPoint(textLeft, top + (rowHeight + fm.ascent() - fm.descent()) / 2), texts[k]);
    }
}

QSize legendRowsSize(const QFontMetrics &fm, LegendLayout layout,
                     const std::vector<LegendRow> &rows, const QString &format)
{
    const int count = std::max(1, int(rows.size()));
    // A layout with more rows per column than there are rows is cut to the count, so no empty
    // space is added. 10 rows at 8 per column round up to 2 columns.
    const int perColumn = std::clamp(layout.rowsPerColumn, 1, count);
    const int columns = (count + perColumn - 1) / perColumn;
    return {columns * columnWidth(fm, layout.rowHeight, legendRowTexts(format, rows), format),
            perColumn * layout.rowHeight + 4};
}

ResultLegend::ResultLegend(LegendStyle style, PostTextSetting place, QWidget *parent)
    : QWidget(parent), m_style(style), m_place(place)
{
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet("background: white; border: 1px solid gray;");
    setAccessibleName(kx::ui::text(poststr::LegendName));
    const PostProcessorSettings s;
    m_format = QString::fromStdString(s.LegendFormat.value());
    int x = 10, y = 10;
    // A setting that does not parse, or has fewer than two numbers, leaves the place at (10, 10).
    // Without a third number the legend counts as wanted.
    if (const auto v = parseIntList((s.*place).value()); v && v->size() >= 2) {
        x = (*v)[0];
        y = (*v)[1];
        if (v->size() >= 3)
            m_wanted = (*v)[2] != 0;
    }
    move(x, y);
    applyVisibility();
    if (parent)
        parent->installEventFilter(this);
}

// Stores m_wanted and not the actual visibility, so a legend hidden only by setAllowed comes back
// next time.
ResultLegend::~ResultLegend()
{
    (PostProcessorSettings().*m_place).setValue(joinIntList({x(), y(), m_wanted ? 1 : 0}));
}

void ResultLegend::setRows(std::vector<LegendRow> rows)
{
    m_rows = std::move(rows);
    // What a screen reader reads of it: its rows as they are written.
    QStringList texts;
    for (const QString &t : legendRowTexts(m_format, m_rows))
        texts << t.trimmed();
    setAccessibleDescription(texts.join('\n'));
    fitToParent();
    // A resize to the same size repaints nothing, so new rows need this explicit request.
    update();
}

void ResultLegend::fitToParent()
{
    // The rows fit below the legend's own place, which stays the user's: it is never moved.
    // A window not shown yet (or an icon) has no height to fit: full rows until it has.
    const QWidget *area = parentWidget();
    const bool onScreen = area && area->isVisible() && area->height() > 0;
    const int room = onScreen ? area->height() - std::max(0, y()) - kMargin : QWIDGETSIZE_MAX;
    m_layout = fitLegendRows(int(m_rows.size()), room);
    resize(legendRowsSize(QFontMetrics(legendRowFont(font(), m_layout.rowHeight)), m_layout, m_rows,
                          m_format));
}

// A new y changes the room below the legend. fitToParent only resizes, so it cannot set off
// another move.
void ResultLegend::moveEvent(QMoveEvent *e)
{
    QWidget::moveEvent(e);
    fitToParent();
}

bool ResultLegend::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == parentWidget() && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
        fitToParent();
    return QWidget::eventFilter(watched, e);
}

void ResultLegend::setFormat(const QString &format)
{
    m_format = format;
    PostProcessorSettings().LegendFormat.setValue(format.toStdString());
    // setRows takes its argument by value, so m_rows is copied before being moved back into
    // itself; this refits and repaints in the new format.
    setRows(m_rows);
}

void ResultLegend::setWanted(bool on)
{
    m_wanted = on;
    applyVisibility();
    // Has to follow applyVisibility, as keepInside ignores a hidden legend.
    keepInside();
}

void ResultLegend::setAllowed(bool on)
{
    m_allowed = on;
    applyVisibility();
}

void ResultLegend::applyVisibility()
{
    setVisible(m_wanted && m_allowed);
}

void ResultLegend::keepInside()
{
    if (!parentWidget() || !isVisible())
        return;
    if (!geometry().intersects(parentWidget()->rect()))
        move(10, 10);
}

void ResultLegend::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintRows(p, QPoint(0, 2));
}

void ResultLegend::paintRows(QPainter &p, QPoint origin) const
{
    p.save();
    p.setFont(legendRowFont(font(), m_layout.rowHeight));
    paintLegendRows(p, origin, m_layout, m_style, m_rows, m_format);
    p.restore();
}

bool ResultLegend::editFormat()
{
    CNumFormatDlg dlg(kx::ui::text(libstr::FieldFormatCaption), this);
    dlg.SetFormat(m_format.toStdString());
    if (dlg.exec() != QDialog::Accepted)
        return false;
    setFormat(QString::fromStdString(dlg.GetFormat()));
    return true;
}

void ResultLegend::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::RightButton) {
        QMenu menu(this);
        connect(menu.addAction(kx::ui::text(poststr::LegendFormat)), &QAction::triggered, this,
                [this] { editFormat(); });
        menu.exec(e->globalPosition().toPoint());
        return;
    }
    // Dragged by any point, like a caption.
    m_dragOffset = e->position().toPoint();
}

void ResultLegend::mouseMoveEvent(QMouseEvent *e)
{
    // Positions are local to the moving legend. Pressed at (5, 8) and now at (25, 8), a legend at
    // (10, 10) goes to (30, 10), which puts the grabbed point back under the pointer.
    if (e->buttons() & Qt::LeftButton)
        move(mapToParent(e->position().toPoint() - m_dragOffset));
}

} // namespace kx::post::ui
