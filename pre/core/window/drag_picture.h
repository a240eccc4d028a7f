#pragma once
// The geometry of dragging a small picture over a window with the mouse (the mesh subsystem's
// division window drags its division-centre mark so): the work area that holds the picture and
// the cursor drawn beside it, the part of the picture inside the owner's client area, and the
// areas a move repaints. The drag's state refuses a Begin during a drag and ignores an End or a
// Move without one. Coordinates are the owner's client pixels.

#include <cstdint>
#include <optional>
#include <vector>

#include "model/view_transform.h"

namespace kx::pre::draw {

struct DragWork
{
    model::DeviceRect area;          // the work area: the picture and the cursor together
    model::DevicePoint imageOffset;  // where the picture lies in the work area
    model::DevicePoint cursorOffset; // where the cursor is drawn in the work area
};

// The work area of a picture of `imageSize` with its upper-left corner at `position`, the cursor
// (of `cursorSize`) at `cursor`. A cursor left of or above the picture widens the area that way
// and moves the picture to a positive offset.
DragWork dragWorkArea(model::DevicePoint cursor, model::DevicePoint position,
                      model::DevicePoint imageSize, model::DevicePoint cursorSize);

// The part of the picture at `position` that lies inside `client`, in picture coordinates
// (0, 0 is its upper-left corner); empty (right <= left) when none does.
model::DeviceRect visiblePicturePart(model::DevicePoint position, model::DevicePoint imageSize,
                                     model::DeviceRect client);

class DragPicture
{
public:
    // Starts a drag with the picture's corner at `position`; false (nothing changes) while a
    // drag is on already.
    bool begin(model::DevicePoint position, model::DevicePoint imageSize, model::DevicePoint cursor,
               model::DevicePoint cursorSize);
    // Moves the picture's corner; the areas to repaint (the old and the new work area), none
    // when the position is the same or no drag is on.
    std::vector<model::DeviceRect> move(model::DevicePoint position);
    // Ends the drag; the area to repaint, none without a drag.
    std::optional<model::DeviceRect> end();

    bool dragging() const { return m_dragging; }
    model::DevicePoint position() const { return m_position; }
    const DragWork &work() const { return m_work; }

private:
    model::DeviceRect areaAt(model::DevicePoint position) const;

    bool m_dragging = false;
    model::DevicePoint m_position;
    DragWork m_work;
};

} // namespace kx::pre::draw
