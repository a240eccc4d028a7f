/*
 * Keeps a bitmap button's check state and computes the geometry of its face without drawing
 * anything. faceState() turns the check state into bits, and bitmapOrigin() and captionRect() read
 * those bits to shift the content by one pixel.
 */
#include "library/controls/button_face.h"

namespace kx {

bool BmpButtonState::setCheck(int state)
{
    // Set before the comparison, so setCheck(0) on a new button returns false yet still makes it a
    // toggle.
    m_toggle = true;
    state = state != 0 ? 1 : 0;
    if (state == m_check)
        return false;
    m_check = state;
    return true;
}

void BmpButtonState::clicked()
{
    if (m_toggle)
        m_check = m_check ? 0 : 1;
}

unsigned BmpButtonState::faceState(bool pushed) const
{
    if (pushed)
        return face::Pushed | face::CutCorners;
    return (m_check ? face::Checked : face::Pressed) | face::CutCorners;
}

FacePoint bitmapOrigin(const FaceRect &face, int bitmapWidth, int bitmapHeight, unsigned state)
{
    // A 16 by 15 bitmap on a face from (0, 0) to (31, 21) starts at (7, 3).
    FacePoint p{face.left + (face.width() - bitmapWidth) / 2,
                face.top + (face.height() - bitmapHeight) / 2};
    if (state & (face::Pushed | face::Checked)) {
        ++p.x;
        ++p.y;
    }
    return p;
}

std::array<FrameLine, 4> buttonFrameLines(const FaceRect &f, bool pressed)
{
    const int l = f.left, t = f.top, r = f.right, b = f.bottom;
    using C = FaceColour;
    // Each line leaves out its last point, so the first runs to l - 1 to cover the corner (l, b),
    // and the second stops short of (r, t), which the first has drawn.
    return {{
        {{r, t}, {r, b}, {l - 1, b}, pressed ? C::Highlight : C::Frame},
        {{l, b - 1}, {l, t}, {r, t}, pressed ? C::Frame : C::Highlight},
        {{r - 1, t + 1}, {r - 1, b - 1}, {l, b - 1}, pressed ? C::Face : C::Shadow},
        {{l + 1, b - 2}, {l + 1, t + 1}, {r - 1, t + 1}, pressed ? C::Shadow : C::Face},
    }};
}

FaceRect captionRect(const FaceRect &face, unsigned state)
{
    FaceRect c{face.left + 2, face.top + 2, face.right - 2, face.bottom - 2};
    if (state & (face::Pushed | face::Checked)) {
        ++c.left;
        ++c.top;
        ++c.right;
        ++c.bottom;
    }
    return c;
}

} // namespace kx
