#include "pre/core/window/zoom_mode.h"

#include <algorithm>
#include <cstdlib>

namespace kx::pre {

int ZoomMode::armIn(int currentPrompt)
{
    if (m_mode == Idle)
        m_savedPrompt = currentPrompt;
    m_mode = InArmed;
    return kPromptZoomIn;
}

int ZoomMode::armOut(int currentPrompt)
{
    if (m_mode == Idle)
        m_savedPrompt = currentPrompt;
    m_mode = OutArmed;
    return kPromptZoomOut;
}

int ZoomMode::end()
{
    m_mode = Idle;
    return m_savedPrompt;
}

ZoomAction ZoomMode::endAction()
{
    ZoomAction a;
    a.kind = ZoomAction::Ended;
    a.prompt = end();
    return a;
}

ZoomAction ZoomMode::buttonDown(ZoomTarget target, DevicePoint p, int64_t timeMs)
{
    if (m_mode != InArmed && m_mode != OutArmed)
        return {};
    switch (target) {
    case ZoomTarget::None:
    case ZoomTarget::ActiveNonClient:
        return endAction();
    case ZoomTarget::OtherWindow: {
        ZoomAction a;
        a.kind = ZoomAction::Activate;
        a.prompt = armedPrompt();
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
    m_downTime = timeMs;
    m_anchor = m_corner = p;
    return {};
}

void ZoomMode::move(DevicePoint p, int64_t timeMs)
{
    if (m_mode == InDown && timeMs - m_downTime > kRubberBandDelayMs)
        m_mode = Band;
    if (m_mode == Band)
        m_corner = p;
}

ZoomAction ZoomMode::buttonUp(DevicePoint p, int dragWidth, int dragHeight)
{
    if (m_mode != InDown && m_mode != Band)
        return {};
    const bool wasBand = m_mode == Band;
    m_mode = InArmed;
    ZoomAction a;
    if (!wasBand || std::abs(p.x - m_anchor.x) < dragWidth ||
        std::abs(p.y - m_anchor.y) < dragHeight) {
        a.kind = ZoomAction::ZoomInAt;
        a.point = p;
        return a;
    }
    a.kind = ZoomAction::ZoomInRect;
    a.rect = DeviceRect{std::min(m_anchor.x, p.x), std::min(m_anchor.y, p.y),
                        std::max(m_anchor.x, p.x), std::max(m_anchor.y, p.y)};
    return a;
}

ZoomAction ZoomMode::rightDown(ZoomTarget target, bool canGoBack)
{
    if (m_mode != InArmed && m_mode != OutArmed)
        return {};
    if (target == ZoomTarget::None)
        return endAction();
    ZoomAction a;
    if (target == ZoomTarget::OtherWindow) {
        a.kind = ZoomAction::Activate;
        a.prompt = armedPrompt();
        return a;
    }
    a.kind = ZoomAction::Menu;
    a.withBack = canGoBack;
    return a;
}

int ZoomMode::cursorId() const
{
    switch (m_mode) {
    case Idle:
        return 0;
    case OutArmed:
        return kCursorZoomOut;
    default:
        return kCursorZoomIn;
    }
}

} // namespace kx::pre
