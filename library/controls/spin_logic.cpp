/*
 * Computes the geometry of a two-button spin and keeps its press-and-hold state. Hit test and
 * arrows both start from spinButtonRects, so what is drawn and what reacts stay in step.
 * SpinRepeat is independent of the geometry: press() begins a hold, tick() continues it and
 * release() ends it.
 */
#include "library/controls/spin_logic.h"

#include <algorithm>

namespace kx {

std::array<SpinRect, 2> spinButtonRects(const SpinRect &client, int orientation)
{
    SpinRect a{client.left, client.top, client.right - 1, client.bottom - 1};
    SpinRect b = a;
    if (orientation == spin::Vertical) {
        // Both buttons use the same m, yet do not overlap because bottom is outside. From top 7 to
        // bottom 30 it is (30 - 1 - 7) / 2 + 7 = 18.
        const int m = (client.bottom - 1 - client.top) / 2 + client.top;
        a.bottom = m;
        b.top = m;
    } else {
        const int m = (client.right - 1 - client.left) / 2 + client.left;
        a.right = m;
        b.left = m;
    }
    return {a, b};
}

int spinHitTest(const SpinRect &client, int orientation, int x, int y)
{
    const auto rects = spinButtonRects(client, orientation);
    for (int i = 0; i < 2; ++i)
        if (rects[i].contains(x, y))
            return i;
    return -1;
}

std::array<SpinArrow, 2> spinArrows(const SpinRect &client, int orientation,
                                    const std::array<bool, 2> &pressed)
{
    const auto rects = spinButtonRects(client, orientation);
    std::array<SpinArrow, 2> arrows;
    // Starts above any real side length. Both boxes must be measured before either arrow is drawn,
    // hence two loops: a 16 by 22 vertical spin has boxes 9 by 4 and 9 by 5, so s is 4 for both.
    int s = 1 << 30;
    for (int i = 0; i < 2; ++i) {
        SpinRect r{rects[i].left + 3, rects[i].top + 3, rects[i].right - 3, rects[i].bottom - 3};
        if (pressed[i])
            r = {r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
        arrows[i].box = r;
        s = std::min({s, r.right - r.left, r.bottom - r.top});
    }
    for (int i = 0; i < 2; ++i) {
        const SpinRect &r = arrows[i].box;
        const int cx = (r.right - r.left) / 2 + r.left;
        const int cy = (r.bottom - r.top) / 2 + r.top;
        // s is the height and also half the base, so the base may reach past the box.
        if (orientation == spin::Vertical)
            arrows[i].points =
                i == 0
                    ? std::array<SpinPoint, 3>{{{cx, r.top},
                                                {cx - s, r.top + s},
                                                {cx + s, r.top + s}}}
                    : std::array<SpinPoint, 3>{{{cx, r.top + s}, {cx - s, r.top}, {cx + s, r.top}}};
        else
            arrows[i].points = i == 0 ? std::array<SpinPoint, 3>{{{r.left, cy},
                                                                  {r.left + s, cy - s},
                                                                  {r.left + s, cy + s}}}
                                      : std::array<SpinPoint, 3>{
                                            {{r.left + s, cy}, {r.left, cy - s}, {r.left, cy + s}}};
    }
    return arrows;
}

bool SpinRepeat::press(int button)
{
    // A refused press leaves a running hold untouched.
    if (button < 0 || button > 1)
        return false;
    m_active = button;
    m_pressed = true;
    m_firstPending = true;
    return true;
}

void SpinRepeat::release()
{
    m_active = -1;
    m_pressed = false;
    m_firstPending = false;
}

bool SpinRepeat::tick()
{
    if (m_active < 0)
        return false;
    // Cleared even while the pointer is off the button, so coming back resumes at the short
    // interval.
    m_firstPending = false;
    return m_pressed;
}

} // namespace kx
