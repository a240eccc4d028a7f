#pragma once
// The eight result windows of the frame's workspace: made once by their factory on first use,
// kept for the program's life, and told together what happens to the model.

#include "post/core/frame_commands.h"
#include "post/views/ui/frame_services.h"
#include "post/views/ui/post_document.h"

#include <QPoint>

#include <array>
#include <functional>
#include <span>

class QIcon;
class QMdiArea;
class QObject;
class QWidget;

namespace kx::post::ui {

class CPostWnd;

class ResultWndSet
{
public:
    // Makes the result window of a number (0-7).
    using Factory =
        std::function<CPostWnd *(int number, PostDocument &doc, PostFrameServices &frame)>;
    // `events` watches every window (one first shown while the views are linked).
    ResultWndSet(QMdiArea &area, PostDocument &doc, PostFrameServices &frame, Factory factory,
                 QObject &events);
    ~ResultWndSet();
    ResultWndSet(const ResultWndSet &) = delete;
    ResultWndSet &operator=(const ResultWndSet &) = delete;

    CPostWnd *at(int number) const;
    CPostWnd *active() const;
    // The number of a window of this set, or kOtherWindow.
    int numberOf(const CPostWnd *w) const;
    // The window that `watched` is or lies in (null: none); `onCanvas`: it is its drawing area
    // or lies on it.
    CPostWnd *owning(const QObject *watched, bool &onCanvas) const;
    // True for a widget of the frame that holds the workspace (not of another top-level window).
    bool inFrame(const QWidget *w) const;
    // Creates or activates window `number` as its command does.
    CPostWnd *show(int number, bool minimised, const QIcon &icon);
    // `watched` was just restored from its icon while the views are linked: when this is its
    // first showing of the model, it takes the view of the shown windows instead of its fit.
    void joinCommonView(const QObject *watched) const;

    // Each window's notice; redraws with each window's own view.
    void broadcast(int message) const;
    void redraw() const;
    void redraw(std::span<const int> numbers) const;
    // A new file comes: every window forgets the last one.
    void resetForNewFile() const;
    // A model was read (`newFile`: each window fits it on its next paint).
    void modelRead(bool newFile) const;
    void modelClosed() const;
    // Tile or cascade, each window refitted to its new size.
    void arrange(bool tile) const;
    void setCursor(Qt::CursorShape shape) const;
    // The view of every window but the active one set to the active one's.
    void alignToActive() const;
    bool activeMaximized() const;

private:
    // The window whose view the others share: the active one when it is shown and has a view,
    // else another such; none besides `except`.
    const CPostWnd *commonViewHolder(const CPostWnd *except) const;

    QMdiArea &m_area;
    PostDocument &m_doc;
    PostFrameServices &m_frame;
    Factory m_factory;
    QObject &m_events;
    std::array<CPostWnd *, ResultWndCount> m_wnds{};
};

} // namespace kx::post::ui
