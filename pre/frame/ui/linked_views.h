#pragma once
// The step windows' views seen together: the overview told of a moved or activated view (once per
// burst, debounced), linked views given the active window's scale and origin, kept in place when
// the workspace's insets change, and given back as the user left them under pushed screens.

#include "pre/core/ui/pre_frame.h"
#include "pre/core/window/frame_logic.h"

#include <QPoint>
#include <QTimer>

#include <array>
#include <string>
#include <utility>

namespace kx::pre::ui {

class CPreMainWnd;
class CSubWnd;

class LinkedViews
{
public:
    explicit LinkedViews(CPreMainWnd &frame);

    // A model window's view moved / became active (delivered later, once per burst).
    void postViewChanged();
    void postViewActivated();
    void notifyOverview(int message);
    // Delivers the pending overview message when its time has come.
    void deliverOverview();
    // Every step window takes the active one's view.
    void sync();
    // `to` takes the scale (its view before goes to its history) and the origin of `from`.
    static void giveView(CSubWnd *to, const CSubWnd &from);
    // The workspace was resized. When the palette of the drawing window, shown or hidden as
    // another window became active, moved it, maximised linked views keep the world in place.
    void keepInPlace();
    // Screens were pushed or popped: the views under them are kept and given back.
    void screensChanged();

private:
    struct UnderScreens
    {
        bool saved = false;
        std::string model;
        std::array<std::pair<int32_t, int32_t>, kStepWindowCount> origins{};
    };
    QPoint workspaceInset() const;
    void restoreUnderScreens(const UnderScreens &left);

    CPreMainWnd &m_frame;
    QTimer m_overviewTimer;
    QTimer m_changedPost; // the one pending view-changed notice
    QTimer m_activatedPost;
    Debouncer m_overviewDebounce;
    // The workspace's distance from the frame's left and bottom edges, and the window active then.
    QPoint m_workspaceInset;
    CSubWnd *m_insetWindow = nullptr;
    // The step windows' views when the first screen covered them.
    UnderScreens m_underScreens;
};

} // namespace kx::pre::ui
