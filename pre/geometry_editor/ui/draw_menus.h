#pragma once
// The drawing commands as the user meets them: their rows in the frame's command table, the
// window's menus, the right-button menu, the floating tool palette and the command keys.

#include <QPoint>

class QAction;
class QDockWidget;
class QKeySequence;
class QMenu;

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
    // Shows or hides the palette by the setting.
    void showPalette();
    void hidePalette();

private:
    void addCommands();
    void addMenus();
    void addPalette();

    CDrawWnd &m_wnd;
    QDockWidget *m_palette = nullptr; // owned by the frame
    QMenu *m_rightMenu = nullptr;
    bool m_paletteShown = true;
    bool m_frameImportsDxf = false; // the frame's row runs the import: its item is the frame's
};

} // namespace kx::pre::ui
