/*
 * Turns mouse and Ctrl key events on the page canvas into changes of the layout. The canvas
 * handlers pass positions, buttons and times to LayoutScreenGestures, whose PageGestures member
 * tracks a press through its moves to a release. The release yields a GestureAction, which is
 * carried out here on the layout or through the screen's object commands. Hovering and Ctrl affect
 * only the cursor, and a double click bypasses the release path to open an editor.
 */
#include "library/layout/ui/layout_screen_gestures.h"

#include "library/layout/ui/layout_object_commands.h"
#include "library/layout/ui/page_layout_screen.h"
#include "library/ui/ui_text.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>

namespace kx::layout::ui {

LayoutScreenGestures::LayoutScreenGestures(PageLayoutScreen &screen, PageLayout &layout,
                                           const LayoutMapping &mapping, const GridSettings &grid)
    : m_screen(screen), m_gestures(layout, mapping, grid)
{}

// Makes the object a placing tool stands for, in the frame `r`. A tool number that matches no kind
// adds no object, yet the screen is still told it was touched.
void LayoutScreenGestures::createToolObject(int tool, LayoutRect r)
{
    std::unique_ptr<PageObject> object;
    // Tool 0 never counts as the source's tool, even when the host's text source reports 0.
    const bool fromSource = tool != 0 && tool == m_screen.host().textSource().tool;
    // Plain pointer to the new text box, kept because `object` gives up ownership to the layout
    // before editing starts. It stays null for text filled from the source, which opens no editor.
    TextObject *typed = nullptr;
    if (tool == lcmd::TextTool || fromSource) {
        auto text = std::make_unique<TextObject>();
        m_screen.objectCommands().applyTextDefaults(*text);
        if (!fromSource)
            typed = text.get();
        object = std::move(text);
    } else if (tool >= lcmd::FirstPictureTool &&
               tool < lcmd::FirstPictureTool + m_screen.host().pictureWindowCount()) {
        // Picture tools are numbered consecutively, one per picture window: FirstPictureTool + 2
        // gives window index 2 and is accepted only when the host counts at least three windows.
        auto picture = std::make_unique<PictureObject>(m_screen.host().pictureForm());
        picture->windowIndex = tool - lcmd::FirstPictureTool;
        const PrintableSize printable = m_screen.printable();
        picture->view =
            m_screen.host().fitPicture(picture->windowIndex, r, printable.width, printable.height);
        object = std::move(picture);
    }
    if (object) {
        object->rect = r;
        m_screen.layout().add(std::move(object));
    }
    m_screen.touched();
    if (fromSource)
        m_screen.objectCommands().fillFromSource();
    // A new text box takes the keys at once.
    if (typed)
        m_screen.objectCommands().beginTextEdit(*typed);
}

namespace {

// Everything but the right button maps to Left, so callers filter out other buttons first.
MouseButton buttonOf(Qt::MouseButton b)
{
    return b == Qt::RightButton ? MouseButton::Right : MouseButton::Left;
}

} // namespace

// Any button, even one that starts no gesture, first ends a text edit in progress, so no gesture
// begins with the editor still open.
void LayoutScreenGestures::pressAt(Qt::MouseButton b, QPoint px, std::int64_t timeMs)
{
    m_screen.objectCommands().finishTextEdit();
    if (b == Qt::LeftButton || b == Qt::RightButton)
        m_gestures.press(buttonOf(b), px.x(), px.y(), timeMs);
}

void LayoutScreenGestures::hoverAt(QPoint px)
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (m_gestures.pointerAt(px.x(), px.y())) {
    case PointerShape::Tool:
        shape = m_gestures.tool() == lcmd::TextTool    ? Qt::IBeamCursor
                : m_gestures.tool() == lcmd::PasteTool ? Qt::DragCopyCursor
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
    m_screen.canvas()->setCursor(shape);
}

// Changes the cursor only; whether the drop copies is decided in releaseAt from the modifiers held
// at that moment.
void LayoutScreenGestures::controlKey(bool down)
{
    // A move with Ctrl held at its end copies: the pointer says so while it is held.
    if (m_gestures.moving())
        m_screen.canvas()->setCursor(down ? Qt::DragCopyCursor : Qt::ArrowCursor);
}

// Repaints on every move so the tracking frame follows the mouse, but refreshes the commands only
// when the gesture reports true.
void LayoutScreenGestures::moveTo(QPoint px, std::int64_t timeMs)
{
    if (m_gestures.move(px.x(), px.y(), timeMs))
        m_screen.updateCommands();
    m_screen.canvas()->update();
}

void LayoutScreenGestures::releaseAt(Qt::MouseButton b, QPoint px, Qt::KeyboardModifiers m)
{
    if (b != Qt::LeftButton && b != Qt::RightButton)
        return;
    const GestureAction a =
        m_gestures.release(buttonOf(b), px.x(), px.y(), m & Qt::ControlModifier);
    // Cases that break go on to touched() at the end. Create returns instead because
    // createToolObject has already called it; Nothing and ContextMenu return without it.
    switch (a.kind) {
    case GestureAction::Nothing:
        return;
    case GestureAction::ContextMenu:
        m_screen.objectCommands().contextMenuAt(px);
        return;
    case GestureAction::Create:
        createToolObject(a.tool, a.rect);
        return;
    case GestureAction::Paste:
        m_screen.objectCommands().pasteTool(a.rect, a.byClick);
        break;
    case GestureAction::AskDrop: {
        // The drop menu needs screen coordinates. Any answer other than move or copy, such as a
        // dismissed menu, becomes Cancel.
        const int answer = m_screen.askDrop(m_screen.canvas()->mapToGlobal(px));
        m_gestures.drop(answer == lcmd::MoveHere   ? DropChoice::Move
                        : answer == lcmd::CopyHere ? DropChoice::Copy
                                                   : DropChoice::Cancel,
                        a.rect);
        break;
    }
    case GestureAction::Changed:
        break;
    }
    m_screen.touched();
}

void LayoutScreenGestures::doubleClickAt(QPoint px)
{
    // Qt delivers a press and a release before a double click, so whatever gesture they left is
    // dropped before an editor opens.
    m_gestures.abandon();
    const LayoutPoint at = m_screen.mapping().toLayout(px.x(), px.y());
    PageObject *c = m_screen.layout().current();
    // The current object keeps priority where objects overlap; another is selected only when the
    // point lies outside it.
    if (!c || !c->rect.contains(at))
        c = m_screen.layout().selectAt(at);
    // On an empty spot `c` is null and both casts yield null, so no editor opens. Pictures with a
    // legend are not edited here.
    if (auto *t = dynamic_cast<TextObject *>(c); t && (t->kind() & kindbit::Editable))
        m_screen.objectCommands().beginTextEdit(*t);
    else if (auto *p = dynamic_cast<PictureObject *>(c);
             p && (p->kind() & kindbit::Editable) && !p->legend)
        m_screen.objectCommands().editPicture(*p);
    m_screen.updateCommands();
}

// ---- the canvas, whose events the gestures take ----

PageCanvas::PageCanvas(PageLayoutScreen *screen) : QWidget(screen), m_screen(screen)
{
    setMouseTracking(true); // the pointer shows what a press would grab
    // Key events reach a widget only while it has the focus, so a click on the page is what lets
    // the Ctrl handlers run.
    setFocusPolicy(Qt::ClickFocus);
    setAccessibleName(kx::ui::text(libstr::PaperLabel));
}

void PageCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_screen->paintPage(p);
}

void PageCanvas::mousePressEvent(QMouseEvent *e)
{
    m_screen->gestures().pressAt(e->button(), e->position().toPoint(),
                                 std::int64_t(e->timestamp()));
}

void PageCanvas::mouseMoveEvent(QMouseEvent *e)
{
    // Tests buttons(), the set held down, since button() is always NoButton for a move event.
    if (e->buttons() == Qt::NoButton)
        m_screen->gestures().hoverAt(e->position().toPoint());
    else
        m_screen->gestures().moveTo(e->position().toPoint(), std::int64_t(e->timestamp()));
}

void PageCanvas::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Control)
        m_screen->gestures().controlKey(true);
    // The base class ignores the key, which lets it travel on to the parent widget.
    QWidget::keyPressEvent(e);
}

void PageCanvas::keyReleaseEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Control)
        m_screen->gestures().controlKey(false);
    QWidget::keyReleaseEvent(e);
}

void PageCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    m_screen->gestures().releaseAt(e->button(), e->position().toPoint(), e->modifiers());
}

// Replaces Qt's default, which would treat the second click as another press and so start a
// gesture.
void PageCanvas::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        m_screen->gestures().doubleClickAt(e->position().toPoint());
}

} // namespace kx::layout::ui
