#pragma once
// The page layout's mouse gestures without a window: a press and its release are a click, a
// move after the drag delay starts a drag (library/view/press_rule.h);
// with the current tool a click selects, makes or pastes an object, and a drag moves, resizes,
// trims, makes an object in the band, or (right button) moves or copies it where the user says.
// Points arrive in window pixels; what needs the window (making objects through the program,
// the clipboard, menus) comes back as an action for the window to carry out.

#include "library/layout/page_layout.h"
#include "library/view/press_rule.h"

#include <cstdint>

namespace kx::layout {

// The tools the gestures tell apart, by their command ids; every other tool makes objects.
namespace tool {
inline constexpr int Select = 10100;
inline constexpr int Trim = 10101;
inline constexpr int Paste = 10114;
} // namespace tool

enum class MouseButton { Left, Right };
// What the pointer shows over the page: the frame's own, the current tool's, the resize arrow
// of a handle (vertical, rising, horizontal, falling diagonal), the arrow over an object.
enum class PointerShape {
    Frame,
    Tool,
    SizeVertical,
    SizeRising,
    SizeHorizontal,
    SizeFalling,
    Arrow
};
enum class DropChoice { Move, Copy, Cancel };

struct GestureAction
{
    enum Kind {
        Nothing,     // no button gesture ended
        Changed,     // the gesture ended: the layout or the selection may have changed
        ContextMenu, // a right click with a current object: its menu
        Create,      // make an object of `tool` in `rect` (normalised) and make it current
        Paste,       // paste the clipboard into `rect` (normalised)
        AskDrop,     // a right drag ended: ask where it goes, then drop() with `rect`
    };
    Kind kind = Nothing;
    LayoutRect rect;
    int tool = 0;
    // Made by a click: `rect` is a new object's default size at the click, which a pasted
    // object other than a text takes no notice of (it keeps its own size).
    bool byClick = false;
};

class PageGestures
{
public:
    // Size of a new object made by a click.
    static constexpr std::int32_t kClickWidth = 100, kClickHeight = 50;

    PageGestures(PageLayout &layout, const LayoutMapping &mapping, const GridSettings &grid)
        : m_layout(layout), m_mapping(mapping), m_grid(grid)
    {}

    int tool() const { return m_tool; }
    void setTool(int id) { m_tool = id; }

    void press(MouseButton b, int x, int y, std::int64_t timeMs);
    // True when this move started the drag (the selection may have changed).
    bool move(int x, int y, std::int64_t timeMs);
    // `copy`: Ctrl held, a move copies instead. A release that made no drag is a click at the
    // press point.
    GestureAction release(MouseButton b, int x, int y, bool copy);
    // A double click ends whatever the first click began.
    void abandon()
    {
        m_down = false;
        m_track = Track::None;
    }
    // The answer to AskDrop, with the rectangle it came with.
    void drop(DropChoice choice, const LayoutRect &to);

    // The pointer over window pixel (x, y) while no button is held.
    PointerShape pointerAt(int x, int y) const;
    // An object is being moved: Ctrl then makes the move a copy.
    bool moving() const { return m_track == Track::Move && m_press.dragging(); }

    // A rectangle is drawn while a drag tracks one.
    bool tracking() const { return m_track != Track::None && m_press.dragging(); }
    LayoutRect trackRect() const { return m_trackRect.normalized(); }

private:
    enum class Track { None, Move, Resize, Trim, Create, RightDrag };
    LayoutPoint at(int x, int y) const { return m_mapping.toLayout(x, y); }
    // The handles are 8 pixels whatever the zoom.
    std::int32_t handleUnits() const;
    void startDrag();
    void startSelectDrag(LayoutPoint p, LayoutPoint s);
    void startTrim(LayoutPoint s);
    void follow(LayoutPoint s);
    GestureAction click(LayoutPoint p);
    GestureAction endDrag(bool copy);
    void copyCurrentTo(const LayoutRect &to);

    PageLayout &m_layout;
    const LayoutMapping &m_mapping;
    const GridSettings &m_grid;
    int m_tool = tool::Select;

    bool m_down = false;
    MouseButton m_button = MouseButton::Left;
    view::ClickOrDrag m_press;
    Track m_track = Track::None;
    LayoutPoint m_last;
    LayoutRect m_trackRect;
    int m_handle = 0;
};

} // namespace kx::layout
