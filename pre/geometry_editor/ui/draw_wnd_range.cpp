// The drawing window's side of the range commands (range_commands.h): the system clipboard, the
// mirror axis dialog, and the capture, prompt and cursor of the click tools.

#include "pre/geometry_editor/ui/draw_wnd.h"

#include "pre/core/ui/pre_main_wnd.h"
#include "pre/geometry_editor/geometry_clipboard.h"
#include "pre/geometry_editor/ui/mirror_axis_dlg.h"
#include "pre/resources/pre_string_ids.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

#include <optional>
#include <vector>

namespace kx::pre::ui {

namespace {

constexpr prestr::Id kReady = prestr::Ready;

QString clipMimeType()
{
    return QString::fromLatin1(draw::kGeometryClipMimeType.data(),
                               qsizetype(draw::kGeometryClipMimeType.size()));
}

} // namespace

void CDrawWnd::watchClipboard()
{
    QClipboard *c = QGuiApplication::clipboard();
    // Only on X11 are another owner's formats a question to that program; other platforms
    // announce them with the change.
    const bool askOwner = QGuiApplication::platformName() == QLatin1String("xcb");
    const auto note = [this, c, askOwner] {
        if (askOwner && !c->ownsClipboard()) {
            m_paste.formatsNotAsked();
            return;
        }
        const QMimeData *m = c->mimeData();
        m_paste.formatsKnown(m && m->hasFormat(clipMimeType()));
    };
    note();
    connect(c, &QClipboard::changed, this, [this, note](QClipboard::Mode mode) {
        if (mode != QClipboard::Clipboard)
            return;
        note();
        frame()->updateCommands();
    });
}

void CDrawWnd::putOnClipboard(const std::vector<std::byte> &block)
{
    auto *mime = new QMimeData;
    mime->setData(clipMimeType(), QByteArray(reinterpret_cast<const char *>(block.data()),
                                             qsizetype(block.size())));
    QGuiApplication::clipboard()->setMimeData(mime);
}

draw::RangeCommands::Ports CDrawWnd::rangePorts()
{
    draw::RangeCommands::Ports ports;
    ports.putOnClipboard = [this](const std::vector<std::byte> &block) { putOnClipboard(block); };
    ports.clipboardDrawing = [this]() -> std::optional<std::vector<std::byte>> {
        // The user pastes: now the owner is asked for its formats.
        const QMimeData *m = QGuiApplication::clipboard()->mimeData();
        m_paste.asked(m && m->hasFormat(clipMimeType()));
        if (!m_paste.offered())
            return std::nullopt;
        const QByteArray bytes = m->data(clipMimeType());
        const auto *first = reinterpret_cast<const std::byte *>(bytes.constData());
        return std::vector<std::byte>(first, first + bytes.size());
    };
    ports.askMirrorVertical = [this](bool preset, model::FPoint at) -> std::optional<bool> {
        CZConfirm dlg(this, preset, at);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.vertical();
    };
    ports.beforeQuestion = [this] {
        if (QWidget::mouseGrabber() == canvas())
            canvas()->releaseMouse();
        canvas()->update();
    };
    return ports;
}

bool CDrawWnd::runRangeCommand(int id)
{
    const bool hadTool = m_controller->rangeTool() != nullptr;
    const draw::RangeCommands::Run r = m_rangeCommands->run(id);
    switch (r.next) {
    case draw::RangeCommands::Next::NotRange:
        if (hadTool && !m_controller->rangeTool())
            updateCapture();
        return false;
    case draw::RangeCommands::Next::Stay:
        canvas()->update();
        return true;
    case draw::RangeCommands::Next::BackToRange:
    case draw::RangeCommands::Next::SelectFirst:
        updateCapture();
        frame()->SetPrompt(r.next == draw::RangeCommands::Next::SelectFirst ? draw::cmd::RangeSelect
                                                                            : kReady);
        canvas()->update();
        return true;
    case draw::RangeCommands::Next::ToolStarted:
        break;
    }
    // A click tool starts: its cursor, capture and prompt.
    if (r.cursorTo)
        QCursor::setPos(canvas()->mapToGlobal(QPoint(r.cursorTo->x, r.cursorTo->y)));
    m_controller->move(clientPoint(canvas()->mapFromGlobal(QCursor::pos())), false);
    updateCapture();
    frame()->SetPrompt(m_controller->prompt());
    canvas()->update();
    return true;
}

void CDrawWnd::rangeToolPoint(const draw::ToolOutcome &out)
{
    if (out.cursorTo)
        QCursor::setPos(canvas()->mapToGlobal(QPoint(out.cursorTo->x, out.cursorTo->y)));
    m_rangeCommands->afterPoint();
    if (m_controller->rangeToolFinished()) {
        SetScrollRanges();
        endRangeTool();
        return;
    }
    updateCapture();
    if (m_controller->rangeTool())
        frame()->SetPrompt(m_controller->prompt());
    canvas()->update();
}

void CDrawWnd::endRangeTool()
{
    m_controller->endRangeTool();
    updateCapture();
    frame()->SetPrompt(kReady);
    canvas()->update();
    frame()->updateCommands();
}

void CDrawWnd::paintRangeReadouts(QPainter &p) const
{
    const std::vector<draw::Readout> readouts = m_controller->readouts();
    if (readouts.empty())
        return;
    p.save();
    const QFontMetrics fm = p.fontMetrics();
    for (const draw::Readout &r : readouts) {
        const QString text = QString::fromStdString(r.text);
        QRect box = fm.boundingRect(text).adjusted(-2, -1, 2, 1);
        box.moveTopLeft(QPoint(r.at.x, r.at.y));
        p.fillRect(box, Qt::white);
        p.setPen(Qt::black);
        p.drawText(box, Qt::AlignCenter, text);
    }
    p.restore();
}

} // namespace kx::pre::ui
