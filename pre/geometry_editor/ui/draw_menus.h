#pragma once
// The drawing commands as the user meets them: their rows in the frame's command table, the
// window's menus, the right-button menu, the floating tool palette and the command keys.

#include <QPoint>
#include <QRect>

#include <vector>

class QAction;
class QDockWidget;
class QGridLayout;
class QKeySequence;
class QMenu;
class QToolButton;

namespace kx::ui {
class AfterOwner;
}

namespace kx::pre::ui {

class CDrawWnd;

class DrawMenus
{
public:
    // Puts the commands into the frame's table and menus and builds the palette (hidden).
    explicit DrawMenus(CDrawWnd &wnd);

    QAction *action(int id) const;
    // Runs the command that `key` is the key of; false when it is no command's.
    bool runKey(const QKeySequence &key) const;
    void popupRightMenu(QPoint global);

    QDockWidget *palette() const { return m_palette; }
    bool paletteVisible() const;
    // Whether the window's setting shows the palette.
    bool paletteShown() const { return m_paletteShown; }
    void setPaletteShown(bool shown) { m_paletteShown = shown; }
    // Shows or hides the palette by the setting, once the frame and the drawing are on the
    // screen; the first time the palette floats over the drawing's upper left corner.
    void showPalette();
    // Whether the palette waits for the drawing to be on the screen to show.
    bool waitsForDrawing() const { return m_waitsForDrawing; }
    void hidePalette();

private:
    void addMenus();
    void addPalette();
    void arrangeButtons(int columns);
    // Floats the palette at the drawing's client origin unless it has its place; false while
    // the drawing is not on the screen.
    bool placePalette();

    CDrawWnd &m_wnd;
    QDockWidget *m_palette = nullptr; // owned by the frame
    QGridLayout *m_grid = nullptr;
    std::vector<QToolButton *> m_buttons;
    QRect m_floatGeometry; // where the palette floated before anyone placed it
    bool m_placed = false;
    bool m_waitsForDrawing = false;
    kx::ui::AfterOwner *m_afterFrame = nullptr; // a child of the palette
    QMenu *m_rightMenu = nullptr;
    bool m_paletteShown = true;
};

} // namespace kx::pre::ui
