/*
 * Maps model points through the view transform to whole device points and strokes them with the
 * painter's current pen; a shape closes only when its point list repeats the first point.
 */
#include "pre/mesh/ui/mesh_painting.h"

#include "model/element_outline.h"

#include <QPainter>
#include <QPolygon>

namespace kx::pre::ui {

void drawMeshOutline(QPainter &p, const model::ModelData &model, const model::ViewTransform &v)
{
    for (int e = 0; e < model.elementCount; ++e) {
        QPolygon line;
        for (int c : model::elementOutlineColumns(model.elementAt(e, 9))) {
            const int n = model.elementAt(e, c);
            // Node numbers count from 1; one outside the table is skipped, so the line runs
            // straight between its neighbours.
            if (n < 1 || n > model.nodeCount)
                continue;
            // The table holds the x values first and the y values kMaxNodes further on: node 3
            // reads entries 2 and kMaxNodes + 2.
            const model::DevicePoint d =
                model::worldToDevice(v, model::FPoint{model.NodeCoordTable[n - 1],
                                                      model.NodeCoordTable[kMaxNodes + n - 1]});
            line << QPoint(d.x, d.y);
        }
        if (line.size() >= 2)
            p.drawPolyline(line);
    }
}

void drawOutlines(QPainter &p, const std::vector<kx::mesh::Polyline> &outlines,
                  const model::ViewTransform &v)
{
    for (const kx::mesh::Polyline &points : outlines) {
        QPolygon line;
        for (const model::FPoint &f : points) {
            const model::DevicePoint d = model::worldToDevice(v, f);
            line << QPoint(d.x, d.y);
        }
        if (line.size() >= 2)
            p.drawPolyline(line);
    }
}

} // namespace kx::pre::ui
