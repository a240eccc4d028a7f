/*
 * Carries a drawing over the system clipboard as one block of bytes under its own MIME type.
 * Whether paste is offered is noted at construction and again on each clipboard change, before the
 * caller is told. A paste asks the clipboard afresh, and that answer replaces the note.
 */
#include "pre/geometry_editor/ui/draw_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QObject>

namespace kx::pre::ui {

namespace {

QString clipMimeType()
{
    return QString::fromLatin1(draw::kGeometryClipMimeType.data(),
                               qsizetype(draw::kGeometryClipMimeType.size()));
}

} // namespace

DrawClipboard::DrawClipboard(QObject &context, std::function<void()> changed)
{
    QClipboard *c = QGuiApplication::clipboard();
    // Only on X11 are another owner's formats a question to that program; other platforms
    // announce them with the change.
    const bool askOwner = QGuiApplication::platformName() == QLatin1String("xcb");
    const auto note = [this, c, askOwner] {
        // While this program owns the clipboard the formats are its own, so asking waits on
        // nobody, even on X11.
        if (askOwner && !c->ownsClipboard()) {
            m_paste.formatsNotAsked();
            return;
        }
        const QMimeData *m = c->mimeData();
        m_paste.formatsKnown(m && m->hasFormat(clipMimeType()));
    };
    // The clipboard may already hold a drawing, and no change notice would tell of it.
    note();
    // The connection ends with `context`, but the lambda uses this object, so this object must
    // live at least as long as `context`.
    QObject::connect(c, &QClipboard::changed, &context,
                     [note, changed = std::move(changed)](QClipboard::Mode mode) {
                         if (mode != QClipboard::Clipboard)
                             return;
                         // The note comes first, so that a callback reading hasDrawing() sees the
                         // new state.
                         note();
                         changed();
                     });
}

void DrawClipboard::put(const std::vector<std::byte> &block)
{
    auto *mime = new QMimeData;
    mime->setData(clipMimeType(), QByteArray(reinterpret_cast<const char *>(block.data()),
                                             qsizetype(block.size())));
    // The clipboard takes ownership of `mime`, which holds its own copy of the block.
    QGuiApplication::clipboard()->setMimeData(mime);
}

std::optional<std::vector<std::byte>> DrawClipboard::drawing()
{
    // The user pastes: now the owner is asked for its formats.
    const QMimeData *m = QGuiApplication::clipboard()->mimeData();
    m_paste.asked(m && m->hasFormat(clipMimeType()));
    if (!m_paste.offered())
        return std::nullopt;
    // The bytes are copied out, because the MIME data belongs to the clipboard and can go away
    // with its next change.
    const QByteArray bytes = m->data(clipMimeType());
    const auto *first = reinterpret_cast<const std::byte *>(bytes.constData());
    return std::vector<std::byte>(first, first + bytes.size());
}

} // namespace kx::pre::ui
