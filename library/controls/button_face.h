#pragma once
// Bitmap buttons and 3-D frames apart from the window: the check state of a button that turns
// into a toggle once it has been given a check state, the face state its drawing takes, where
// its bitmap goes, and the lines of a raised or pressed 3-D frame with the colour of each.

#include <array>

namespace kx {

// Face state bits of the drawing routines.
namespace face {
constexpr unsigned Pressed = 1; // frames
constexpr unsigned Pushed = 2;  // faces
constexpr unsigned Checked = 4; // faces
constexpr unsigned CutCorners = 8;
} // namespace face

class BmpButtonState
{
public:
    int check() const { return m_check; }
    bool toggleMode() const { return m_toggle; }
    // Gives the button a check state (0 or 1) and makes it a toggle from now on; true when
    // the state changed (the face must be redrawn).
    bool setCheck(int state);
    // A click was delivered (press and release on the button): a toggle flips. A release
    // without its press, or off the button, is no click and must not come here.
    void clicked();
    // The face state of the drawing: pushed while the button is held, else checked or not,
    // always with the cut corners.
    unsigned faceState(bool pushed) const;

private:
    int m_check = 0;
    bool m_toggle = false;
};

// Rectangles with right and bottom inside, as the face routines take them.
struct FaceRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const FaceRect &) const = default;
};

struct FacePoint
{
    int x = 0, y = 0;
    bool operator==(const FacePoint &) const = default;
};

// Where a bitmap of the given size is placed on a face: centred, one pixel right and down
// when the face is pushed or checked.
FacePoint bitmapOrigin(const FaceRect &face, int bitmapWidth, int bitmapHeight, unsigned state);

// The colours of the frame lines.
enum class FaceColour { Frame, Highlight, Shadow, Face };

// One two-segment line of a 3-D frame: from, via, to, drawn as a line does (its last point
// left out).
struct FrameLine
{
    FacePoint from, via, to;
    FaceColour colour;
};

// The four lines of the 3-D frame around (l, t, r, b), drawn in this order after the rectangle
// is filled with the face colour: raised, the highlight is at the top and left and the frame
// colour at the bottom and right; pressed, they swap.
std::array<FrameLine, 4> buttonFrameLines(const FaceRect &r, bool pressed);

// The caption's rectangle on a face: shrunk by two pixels, shifted by one right and down when
// the face is pushed or checked.
FaceRect captionRect(const FaceRect &face, unsigned state);

} // namespace kx
