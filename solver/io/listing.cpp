/*
 * Writes a text table of the strength properties of one step: a header with the step number and
 * mesh sizes, then one row per Gauss point for elements with a type number below Bolt. A point's
 * position is interpolated from the node coordinates. Its strengths come from the material or, in
 * an extended step, also from the point data that extendedPoint fills in.
 */
#include "solver/io/listing.h"

#include "solver/elements/continuum.h"
#include "solver/elements/element_library.h"

#include <cstdio>

namespace kx::solver::io {

SolverStatus PRPOUT(std::ostream &out, const SolverModel &model, int step)
{
    char buf[160];
    out << "OUTPUT PROPERTY C PHI T\n";
    out << " STEP NUMBER, NUM OF ELEM, NUM OF NODE, EXTENDED MODE\n";
    std::snprintf(buf, sizeof buf, "%12d%13d%13d%15d\n", step, model.nelem, model.npoin,
                  model.extended.active ? 1 : 0);
    out << buf;
    out << "  Elem, Type,Gauss,          XX,          YY"
        << ",           C,         PHI,           T\n";
    for (int e = 1; e <= model.nelem; ++e) {
        const ElementRecord &rec = model.elements(e);
        const int type = rec.type();
        // Type numbers from Bolt upwards get a short row of number and type, without point values.
        if (type >= etype::Bolt) {
            std::snprintf(buf, sizeof buf, "%6d%6d\n", e, type);
            out << buf;
            continue;
        }
        const ElementKind &kind = elementKind(type);
        const MaterialRecord &mat = model.materials(rec.material());
        ElementCoords xy;
        gatherCoords(model, rec, kind.nodes, xy);
        GaussRule rule;
        GAUSPT(kind.shapeCode, rule);
        for (int ip = 0; ip < rule.count; ++ip) {
            ShapeTable shape;
            double det = 0.0;
            SHAPEF(kind.shapeCode, kind.nodes, rule.xi[static_cast<std::size_t>(ip)],
                   rule.eta[static_cast<std::size_t>(ip)], xy, det, shape);
            double x = 0.0, y = 0.0;
            // Row 3 of the shape table holds the shape function values, so these sums give the
            // point's global position.
            for (int k = 1; k <= kind.nodes; ++k) {
                x += shape(3, k) * xy.x(k);
                y += shape(3, k) * xy.y(k);
            }
            // In an extended step the strengths vary with the point's current value, which is
            // why the listing exists.
            ExtendedPoint xp;
            SolverStatus st;
            const bool ext = model.extended.active;
            // The shape table must be filled by SHAPEF first, because the point's current value
            // depends on it.
            if (ext && !extendedPoint(model, e, kind.nodes, shape, xp, st))
                return st;
            // A null point selects the plain material strengths.
            const PointStrengths p = pointStrengths(model, mat, ext ? &xp : nullptr);
            std::snprintf(buf, sizeof buf, "%6d%6d%6d%13.4f%13.4f%13.4f%13.4f%13.4f\n", e, type,
                          ip + 1, x, y, p.c, p.phi, p.tensile);
            out << buf;
        }
    }
    return {};
}

} // namespace kx::solver::io
