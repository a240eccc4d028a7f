#pragma once
// The spin control apart from the window: its button rectangles, arrows and hit test, and the
// repeat of its step notifications while a button is held (once at the press, then after the
// first delay at every interval while the pointer stays on the button).

#include <array>

namespace kx {

namespace spin {
constexpr int Vertical = 0;   // button 0 above button 1
constexpr int Horizontal = 1; // button 0 left of button 1
constexpr int FirstDelayMs = 500;
constexpr int RepeatMs = 50;
constexpr int UpCode = 100;   // button 0
constexpr int DownCode = 101; // button 1
} // namespace spin

// A rectangle as the window system gives it: right and bottom are outside.
struct SpinRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const SpinRect &) const = default;
};

struct SpinPoint
{
    int x = 0, y = 0;
    bool operator==(const SpinPoint &) const = default;
};

std::array<SpinRect, 2> spinButtonRects(const SpinRect &client, int orientation);
// 0 or 1 for the first button that holds the point, -1 for none.
int spinHitTest(const SpinRect &client, int orientation, int x, int y);

struct SpinArrow
{
    SpinRect box; // the button shrunk by 3 pixels (shifted by one when pressed)
    std::array<SpinPoint, 3> points;
};
// The two arrows; their size is the smallest side of the two shrunk rectangles.
std::array<SpinArrow, 2> spinArrows(const SpinRect &client, int orientation,
                                    const std::array<bool, 2> &pressed);

// The press-and-hold state of a spin. The window starts a timer with the interval that press()
// and tick() give, and posts a notification when they answer true.
class SpinRepeat
{
public:
    // A press on a button: notify once, then tick after the first delay.
    bool press(int button);
    // The pointer moved: the active button is pressed only while the pointer is on it.
    void pointerOnButton(bool on) { m_pressed = m_active >= 0 && on; }
    void release();
    // A timer tick: whether to notify again. The first tick switches to the repeat interval.
    bool tick();

    int activeButton() const { return m_active; }
    bool isPressed(int button) const { return m_pressed && m_active == button; }
    int intervalMs() const { return m_firstPending ? spin::FirstDelayMs : spin::RepeatMs; }

private:
    int m_active = -1;
    bool m_pressed = false;
    bool m_firstPending = false;
};

} // namespace kx
