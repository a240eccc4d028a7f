#pragma once
// Drawing the objects of a page, one routine for the screen, the printer and stored pictures.
// The painter is set up in layout units (0.3 mm) with the printable corner at (0, 0).

#include "library/layout/page_layout.h"
#include "library/layout/ui/layout_host.h"

#include <QFont>

class QPainter;

namespace kx::layout::ui {

struct DrawOptions
{
    DrawTarget target = DrawTarget::Screen;
    // Layout units of one screen pixel (handles are 8 pixels).
    double unitsPerPixel = 1.0;
};

// The font of a text box in layout units.
QFont textFont(const LogFont &font);
// The font a window's picture is drawn with: the program's font at the size the screen shows
// it, in layout units, on any device.
QFont pictureFont();

void drawObject(QPainter &p, const PageObject &object, LayoutHost &host, const DrawOptions &o);
// The page's objects from the back to the front, clipped to the printable area.
void drawObjects(QPainter &p, const Page &page, LayoutHost &host, const DrawOptions &o,
                 const LayoutRect &printable);

// The live content of a picture recorded into stored-picture bytes (empty when it has none): all
// of its frame, also where the frame stands beyond the printable area, so that the picture moved
// inwards shows it whole.
Bytes recordPicture(const PageObject &object, LayoutHost &host);
// True when stored-picture bytes are of the form this program draws.
bool isDrawablePicture(const Bytes &bytes);

} // namespace kx::layout::ui
