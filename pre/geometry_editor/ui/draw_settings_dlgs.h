#pragma once
// The drawing window's two settings dialogs: COptionSheet ("作図モード設定"), one page of radio
// buttons per kind of drawing command, each page's value the id of its checked button; and
// CGridSet ("方眼紙設定"), the grid paper's pitches, whether it is shown and whether clicks are
// drawn along it.

#include "pre/geometry_editor/draw_controller.h"

#include <QDialog>

class QCheckBox;
class QTabWidget;

namespace kx {
class CFloatEdit;
}

namespace kx::pre::ui {

class COptionSheet : public QDialog
{
    Q_OBJECT
public:
    // `page`: 0 opens the first page, n the page of index n - 1.
    COptionSheet(QWidget *parent, const draw::DrawingModes &modes, int page);

    draw::DrawingModes modes() const;
    QTabWidget *pages() const { return m_pages; }

    // The page the sheet opens on for the current drawing command (0: the first).
    static int pageFor(int command);
    // The mode that page n (1 the first) holds.
    static int pageValue(int page, const draw::DrawingModes &modes);

private:
    QTabWidget *m_pages;
};

class CGridSet : public QDialog
{
    Q_OBJECT
public:
    CGridSet(QWidget *parent, float pitchX, float pitchY, bool show, bool alongGrid);

    float pitchX() const;
    float pitchY() const;
    bool showGrid() const;
    bool alongGrid() const;

    kx::CFloatEdit *pitchXEdit() const { return m_x; }
    kx::CFloatEdit *pitchYEdit() const { return m_y; }
    QCheckBox *showBox() const { return m_show; }
    QCheckBox *alongBox() const { return m_along; }

private:
    kx::CFloatEdit *m_x;
    kx::CFloatEdit *m_y;
    QCheckBox *m_show;
    QCheckBox *m_along;
};

} // namespace kx::pre::ui
