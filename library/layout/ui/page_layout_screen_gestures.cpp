// The layout screen's mouse gestures on the page: what the pointer shows, and what a finished
// gesture makes of the layout.
#include "library/layout/ui/page_layout_screen.h"

#include <QApplication>
#include <QPlainTextEdit>

namespace kx::layout::ui {

// Turns mouse input on the canvas into cursors, new objects, menus and edits. Pixel positions go
// to m_gestures, which follows a press through its moves; on release it hands back a
// GestureAction, whose kind picks what happens to the layout. A press first stores and closes an
// open text edit, so a gesture starts with the typed text in its box. A double click bypasses the
// release path: it abandons the gesture, settles which object is meant and opens the text editor
// or the picture settings.
void PageLayoutScreen::createToolObject(int tool, LayoutRect r)
{
    std::unique_ptr<PageObject> object;
    // Tool 0 is ruled out first, so a host whose textSource() carries tool 0 does not claim it.
    const bool fromSource = tool != 0 && tool == m_host.textSource().tool;
    TextObject *typed = nullptr;
    if (tool == lcmd::TextTool || fromSource) {
        auto text = std::make_unique<TextObject>();
        applyTextDefaults(*text);
        if (!fromSource)
            typed = text.get();
        object = std::move(text);
    } else if (tool >= lcmd::FirstPictureTool &&
               tool < lcmd::FirstPictureTool + m_host.pictureWindowCount()) {
        auto picture = std::make_unique<PictureObject>(m_host.pictureForm());
        picture->windowIndex = tool - lcmd::FirstPictureTool;
        picture->view =
            m_host.fitPicture(picture->windowIndex, r, m_printable.width, m_printable.height);
        object = std::move(picture);
    }
    if (object) {
        object->rect = r;
        m_layout.add(std::move(object));
    }
    touched();
    // fillFromSource() works on the current object, so it relies on add() having made the new box
    // current.
    if (fromSource)
        fillFromSource();
    // A new text box takes the keys at once.
    if (typed)
        beginTextEdit(*typed);
}

namespace {

MouseButton buttonOf(Qt::MouseButton b)
{
    return b == Qt::RightButton ? MouseButton::Right : MouseButton::Left;
}

} // namespace

void PageLayoutScreen::pressAt(Qt::MouseButton b, QPoint px, std::int64_t timeMs)
{
    finishTextEdit();
    if (b == Qt::LeftButton || b == Qt::RightButton)
        m_gestures.press(buttonOf(b), px.x(), px.y(), timeMs);
}

void PageLayoutScreen::hoverAt(QPoint px)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (m_gestures.pointerAt(px.x(), px.y())) {
    case PointerShape::Tool:
        shape = tool() == lcmd::TextTool    ? Qt::IBeamCursor
                : tool() == lcmd::PasteTool ? Qt::DragCopyCursor
                                            : Qt::CrossCursor;
        break;
    case PointerShape::SizeVertical:
        shape = Qt::SizeVerCursor;
        break;
    case PointerShape::SizeRising:
        shape = Qt::SizeBDiagCursor;
        break;
    case PointerShape::SizeHorizontal:
        shape = Qt::SizeHorCursor;
        break;
    case PointerShape::SizeFalling:
        shape = Qt::SizeFDiagCursor;
        break;
    case PointerShape::Arrow:
    case PointerShape::Frame:
        break;
    }
    m_canvas->setCursor(shape);
}

void PageLayoutScreen::controlKey(bool down)
{
    // A move with Ctrl held at its end copies: the pointer says so while it is held.
    if (m_gestures.moving())
        m_canvas->setCursor(down ? Qt::DragCopyCursor : Qt::ArrowCursor);
}

void PageLayoutScreen::moveTo(QPoint px, std::int64_t timeMs)
{
    if (m_gestures.move(px.x(), px.y(), timeMs))
        updateCommands();
    m_canvas->update();
}

void PageLayoutScreen::releaseAt(Qt::MouseButton b, QPoint px, Qt::KeyboardModifiers m)
{
    // buttonOf() maps whatever is not the right button to Left, so other buttons must be turned
    // away before it is called.
    if (b != Qt::LeftButton && b != Qt::RightButton)
        return;
    const GestureAction a =
        m_gestures.release(buttonOf(b), px.x(), px.y(), m & Qt::ControlModifier);
    switch (a.kind) {
    case GestureAction::Nothing:
        return;
    case GestureAction::ContextMenu:
        contextMenuAt(px);
        return;
    case GestureAction::Create:
        // createToolObject() calls touched() itself and may open an editor last, so this case
        // returns; pasteTool() does not call it and therefore breaks to the call below.
        createToolObject(a.tool, a.rect);
        return;
    case GestureAction::Paste:
        pasteTool(a.rect, a.byClick);
        break;
    case GestureAction::AskDrop: {
        const int answer = askDrop(m_canvas->mapToGlobal(px));
        // An answer other than MoveHere or CopyHere cancels the drop.
        m_gestures.drop(answer == lcmd::MoveHere   ? DropChoice::Move
                        : answer == lcmd::CopyHere ? DropChoice::Copy
                                                   : DropChoice::Cancel,
                        a.rect);
        break;
    }
    case GestureAction::Changed:
        break;
    }
    touched();
}

void PageLayoutScreen::doubleClickAt(QPoint px)
{
    m_gestures.abandon();
    PageObject *c = m_layout.current();
    // A current object under the pointer is kept, so that among overlapping objects the one
    // already chosen opens.
    if (!c || !c->rect.contains(toLayout(px)))
        c = m_layout.selectAt(toLayout(px));
    // A null c fails both casts. A confirmed picture has lost its Editable bit, so it opens
    // nothing, and neither does a legend.
    if (auto *t = dynamic_cast<TextObject *>(c); t && (t->kind() & kindbit::Editable))
        beginTextEdit(*t);
    else if (auto *p = dynamic_cast<PictureObject *>(c);
             p && (p->kind() & kindbit::Editable) && !p->legend)
        editPicture(*p);
    updateCommands();
}

} // namespace kx::layout::ui
