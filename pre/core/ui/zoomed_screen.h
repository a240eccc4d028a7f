#pragma once
// A screen pushed over the step windows whose drawing the frame's zoom mode acts on, as it acts
// on the active step window's.

#include "model/view_transform.h"

class QPoint;
class QWidget;

namespace kx::pre::ui {

class ZoomedScreen
{
public:
    virtual ~ZoomedScreen() = default;
    // The widget that shows the drawing; the mode's points are in its coordinates.
    virtual QWidget *drawingArea() = 0;
    virtual void zoomInAt(QPoint p) = 0;
    virtual void zoomOutAt(QPoint p) = 0;
    virtual void zoomToRect(const model::DeviceRect &r) = 0;
    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
};

} // namespace kx::pre::ui
