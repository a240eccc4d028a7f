/*
 * Turns button releases, cursor moves and typed coordinates into one section line in model
 * coordinates. After start has chosen a kind, release collects the points and builds the line;
 * typed converts its value to a client pixel and goes through release as well, so both ways of
 * input follow the same rules. A finished section ignores further input until start or abort
 * clears it.
 */
#include "post/views/section_input.h"

namespace kx::post {

void SectionInput::start(SectionKind kind)
{
    // Must come before the assignment, as abort sets the kind to None.
    abort();
    m_kind = kind;
}

void SectionInput::abort()
{
    m_kind = SectionKind::None;
    m_defined = m_inProgress = m_firstSet = false;
    m_typedFirst.reset();
    m_typedSecond.reset();
}

void SectionInput::moved(view::ScreenPoint p)
{
    m_current = p;
    if (m_kind != SectionKind::None && !m_defined)
        m_inProgress = true;
}

SectionInput::Outcome SectionInput::release(view::ScreenPoint p, int width, int height,
                                            const PostViewTransform &v)
{
    if (m_defined || m_kind == SectionKind::None)
        return Outcome::Ignored;
    // The far edges are exclusive: with a width of 400, x = 399 counts and 400 does not.
    if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height)
        return Outcome::Ignored;
    m_current = p;
    if (m_kind == SectionKind::Inclined && !m_firstSet) {
        // Kept in pixels until the second release, so that scrolled can shift it in between.
        m_first = p;
        m_firstSet = true;
        return Outcome::FirstPoint;
    }
    view::ScreenPoint a, b;
    if (m_kind == SectionKind::Horizontal) {
        a = {0, p.y};
        b = {width, p.y};
    } else if (m_kind == SectionKind::Vertical) {
        a = {p.x, 0};
        b = {p.x, height};
    } else {
        a = m_first;
        b = p;
    }
    const WorldPoint wa = screenToWorld(a.x, a.y, v), wb = screenToWorld(b.x, b.y, v);
    m_line = {wa.x, wa.y, wb.x, wb.y};
    if (m_kind == SectionKind::Horizontal && m_typedSecond)
        m_line.y0 = m_line.y1 = *m_typedSecond;
    else if (m_kind == SectionKind::Vertical && m_typedSecond)
        m_line.x0 = m_line.x1 = *m_typedSecond;
    if (m_kind == SectionKind::Inclined) {
        if (m_typedFirst)
            m_line.x0 = *m_typedFirst;
        if (m_typedSecond)
            m_line.x1 = *m_typedSecond;
    }
    m_typedFirst.reset();
    m_typedSecond.reset();
    m_defined = true;
    m_inProgress = m_firstSet = false;
    return Outcome::Defined;
}

std::optional<SectionInput::Range> SectionInput::numericRange(const PostViewTransform &v) const
{
    if (!m_inProgress || m_kind == SectionKind::None)
        return std::nullopt;
    const WorldPoint at = screenToWorld(m_current.x, m_current.y, v);
    const WorldPoint topLeft = screenToWorld(0, 0, v);
    const WorldPoint bottomRight = screenToWorld(v.width, v.height, v);
    // Pixel y grows downwards, so the bottom edge gives the low end.
    if (m_kind == SectionKind::Horizontal)
        return Range{at.y, bottomRight.y, topLeft.y};
    return Range{at.x, topLeft.x, bottomRight.x};
}

SectionInput::Outcome SectionInput::typed(double value, int width, int height,
                                          const PostViewTransform &v)
{
    const auto r = numericRange(v);
    // The negated form also refuses NaN.
    if (!r || !(value >= r->low && value <= r->high))
        return Outcome::Ignored;
    // The client point the value stands for, the other coordinate from the cursor.
    view::ScreenPoint p = m_current;
    if (m_kind == SectionKind::Horizontal)
        p.y = view::screenY(v, value, kPixelRule);
    else
        p.x = view::screenX(v, value, kPixelRule);
    // A value at the end of the range can fall on pixel 400 of 400, which release would ignore;
    // 399 is passed instead, and the line still takes the typed value.
    p.x = std::clamp(p.x, 0, std::max(0, width - 1));
    p.y = std::clamp(p.y, 0, std::max(0, height - 1));
    const bool first = m_kind == SectionKind::Inclined && !m_firstSet;
    (first ? m_typedFirst : m_typedSecond) = value;
    const Outcome o = release(p, width, height, v);
    // A refused value must not reach a later release.
    if (o == Outcome::Ignored)
        (first ? m_typedFirst : m_typedSecond).reset();
    return o;
}

void SectionInput::scrolled(int dx, int dy)
{
    if (m_firstSet) {
        m_first.x += dx;
        m_first.y += dy;
    }
}

} // namespace kx::post
