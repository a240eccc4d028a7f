#include "post/views/ui/result_legend.h"

#include "library/strings/library_strings.h"
#include "library/strings/string_table.h"
#include "library/ui/num_format_dlg.h"
#include "platform/text/number_text.h"
#include "post/core/post_settings.h"
#include "post/views/setting_text.h"

#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <string>

namespace kx::post::ui {
namespace {

constexpr int kRowHeight = 18;

QString formatValue(const QString &format, double v)
{
    std::string out;
    if (!platform::formatValue(format.toStdString(), v, out))
        platform::formatValue(kDefaultLegendFormat, v, out);
    // A small negative value that rounds to nothing shows as 0, not "-0.000".
    if (std::signbit(v) && out.find_first_of("123456789") == std::string::npos)
        return formatValue(format, 0.0);
    return QString::fromStdString(out);
}

} // namespace

QString legendRowText(const QString &format, const LegendRow &row)
{
    const QString value = formatValue(format, row.value);
    return row.note.isEmpty() ? value : value.trimmed() + " " + row.note;
}

void paintLegendRows(QPainter &p, QPoint origin, int rowHeight, LegendStyle style,
                     const std::vector<LegendRow> &rows, const QString &format)
{
    const QFontMetrics fm = p.fontMetrics();
    const int swatch = rowHeight - 4;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const int top = origin.y() + int(k) * rowHeight;
        const QRect box(origin.x() + 2, top + 2, swatch, swatch);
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
        const int textLeft = origin.x() + 4 + (style == LegendStyle::Box ? swatch : 2 * swatch);
        p.drawText(QPoint(textLeft, top + (rowHeight + fm.ascent() - fm.descent()) / 2),
                   legendRowText(format, rows[k]));
    }
}

QSize legendRowsSize(const QFontMetrics &fm, int rowHeight, const std::vector<LegendRow> &rows,
                     const QString &format)
{
    int text = fm.horizontalAdvance(formatValue(format, -88888.888888));
    for (const LegendRow &r : rows)
        text = std::max(text, fm.horizontalAdvance(legendRowText(format, r)));
    const int count = int(rows.size());
    return {4 + 2 * (rowHeight - 4) + 8 + text, std::max(1, count) * rowHeight + 4};
}

ResultLegend::ResultLegend(LegendStyle style, PostTextSetting place, QWidget *parent)
    : QWidget(parent), m_style(style), m_place(place)
{
    setAutoFillBackground(true);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet("background: white; border: 1px solid gray;");
    const PostProcessorSettings s;
    m_format = QString::fromStdString(s.LegendFormat.value());
    int x = 10, y = 10;
    if (const auto v = parseIntList((s.*place).value()); v && v->size() >= 2) {
        x = (*v)[0];
        y = (*v)[1];
        if (v->size() >= 3)
            m_wanted = (*v)[2] != 0;
    }
    move(x, y);
    applyVisibility();
}

ResultLegend::~ResultLegend()
{
    (PostProcessorSettings().*m_place).setValue(joinIntList({x(), y(), m_wanted ? 1 : 0}));
}

void ResultLegend::setRows(std::vector<LegendRow> rows)
{
    m_rows = std::move(rows);
    resize(legendRowsSize(fontMetrics(), kRowHeight, m_rows, m_format));
    update();
}

void ResultLegend::setFormat(const QString &format)
{
    m_format = format;
    PostProcessorSettings().LegendFormat.setValue(format.toStdString());
    setRows(m_rows);
}

void ResultLegend::setWanted(bool on)
{
    m_wanted = on;
    applyVisibility();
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
    paintLegendRows(p, QPoint(0, 2), kRowHeight, m_style, m_rows, m_format);
}

bool ResultLegend::editFormat()
{
    CNumFormatDlg dlg(
        QString::fromStdString(LoadStringFrom(libstr::FieldFormatCaption, LibraryModule)), this);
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
        connect(menu.addAction(QString::fromUtf8("書式設定(&F)")), &QAction::triggered, this,
                [this] { editFormat(); });
        menu.exec(e->globalPosition().toPoint());
        return;
    }
    // Dragged by any point, like a caption.
    m_dragOffset = e->position().toPoint();
}

void ResultLegend::mouseMoveEvent(QMouseEvent *e)
{
    if (e->buttons() & Qt::LeftButton)
        move(mapToParent(e->position().toPoint() - m_dragOffset));
}

} // namespace kx::post::ui
