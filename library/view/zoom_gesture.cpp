/*
 * Turns button and move events into actions for the caller, with m_mode as the state that links
 * the calls. A press in the active client area leaves InArmed for InDown and stores anchor and
 * time, move() may raise that to Band, and buttonUp() goes back to InArmed. Without a prior arm
 * call, presses yield Nothing.
 */
#include "library/view/zoom_gesture.h"

#include "library/view/press_rule.h"

#include <algorithm>
#include <cstdlib>

namespace kx::view {

ZoomAction ZoomGesture::endAction()
{
    end();
    ZoomAction a;
    a.kind = ZoomAction::Ended;
    return a;
}

ZoomAction ZoomGesture::buttonDown(ZoomTarget target, ScreenPoint p, std::int64_t timeMs)
{
    // A second press during InDown or Band stops here, so the anchor and press time stay as they
    // were.
    if (m_mode != InArmed && m_mode != OutArmed)
        return {};
    switch (target) {
    case ZoomTarget::None:
    case ZoomTarget::ActiveNonClient:
        return endAction();
    case ZoomTarget::OtherWindow: {
        ZoomAction a;
        a.kind = ZoomAction::Activate;
        return a;
    }
    case ZoomTarget::ActiveClient:
        break;
    }
    if (m_mode == OutArmed) {
        ZoomAction a;
        a.kind = ZoomAction::ZoomOutAt;
        a.point = p;
        return a;
    }
    m_mode = InDown;
    m_press.press(p.x, p.y, timeMs);
    m_anchor = m_corner = p;
    return {};
}

void ZoomGesture::move(ScreenPoint p, std::int64_t timeMs)
{
    // No drag distance: a band thinner than the double-click size is told apart at the release.
    if (m_mode == InDown && m_press.startsDrag(timeMs))
        m_mode = Band;
    if (m_mode == Band)
        m_corner = p;
}

ZoomAction ZoomGesture::buttonUp(ScreenPoint p, std::int64_t timeMs, int dragWidth, int dragHeight)
{
    if (!pressed())
        return {};
    // Must run before m_mode is read, since a late release may itself turn the press into a band.
    move(p, timeMs);
    const bool wasBand = m_mode == Band;
    m_mode = InArmed;
    ZoomAction a;
    // In 64 bits: points far outside the client are clamped by nobody.
    const std::int64_t dx = std::abs(std::int64_t(p.x) - m_anchor.x);
    const std::int64_t dy = std::abs(std::int64_t(p.y) - m_anchor.y);
    // With a size of 4, a height of 3 is a click and exactly 4 is a rectangle.
    if (!wasBand || dx < dragWidth || dy < dragHeight) {
        a.kind = ZoomAction::ZoomInAt;
        a.point = p;
        return a;
    }
    a.kind = ZoomAction::ZoomInRect;
    a.rect = ScreenRect{std::min(m_anchor.x, p.x), std::min(m_anchor.y, p.y),
                        std::max(m_anchor.x, p.x), std::max(m_anchor.y, p.y)};
    return a;
}

ZoomAction ZoomGesture::rightDown(ZoomTarget target, bool canGoBack)
{
    if (m_mode != InArmed && m_mode != OutArmed)
        return {};
    // Unlike a left press, one on ActiveNonClient does not end the gesture: it reaches the menu
    // below.
    if (target == ZoomTarget::None)
        return endAction();
    ZoomAction a;
    if (target == ZoomTarget::OtherWindow) {
        a.kind = ZoomAction::Activate;
        return a;
    }
    a.kind = ZoomAction::Menu;
    a.withBack = canGoBack;
    return a;
}

} // namespace kx::view
