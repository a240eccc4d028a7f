#pragma once
// The geometry objects' drawing on a QPainter, and the model drawing primitives that the model
// windows, the overview and the clipboard copy share.

#include "model/geometry/geometry_object.h"
#include "model/material_table.h"
#include "pre/core/editor_state.h"

#include <QBrush>
#include <QColor>

class QPainter;

namespace kx::pre::ui {

// A colour-table value as a QColor. The tables hold colour references as the store keeps them:
// red in the low byte, blue in the third (0x00BBGGRR).
QColor colourRef(uint32_t colorRef);

// A brush of the material brush table as Qt draws it.
QBrush materialQBrush(const model::MaterialBrush &b);

class QtGeometryPainter : public model::GeometryPainter
{
public:
    QtGeometryPainter(QPainter &p, const EditorState &editor) : m_p(p), m_editor(editor) {}
    void Draw(const model::ModelData &store, const model::ObjRef &obj,
              const model::ViewTransform &v) override;
    void DrawHighlighted(const model::ModelData &store, const model::ObjRef &obj,
                         const model::ViewTransform &v) override;
    void DrawMarked(const model::ModelData &store, const model::ObjRef &obj,
                    const model::ViewTransform &v) override;

private:
    void outline(const model::ModelData &store, const model::ObjRef &obj,
                 const model::ViewTransform &v);
    QPainter &m_p;
    const EditorState &m_editor;
};

// What PaintModel draws besides the geometry.
namespace paint {
constexpr unsigned Regions = 1;   // regions filled by material
constexpr unsigned Mesh = 2;      // the generated elements
constexpr unsigned KeyPoints = 4; // key-point marks (when the store shows them)
// Members as outlined lines in their set colours with their letters (drawMemberSegment).
constexpr unsigned Members = 8;
// Of the other segments only the region boundaries (used by exactly one region): segments inside
// the analysis area and free ones are left out.
constexpr unsigned Boundaries = 16;
// The analysis model as the condition windows show it under their marks and as a window shows it
// while the material dialog is open: regions, their boundaries and the members.
constexpr unsigned AnalysisModel = Regions | Members | Boundaries;
} // namespace paint

void PaintModel(QPainter &p, const model::ModelData &store, const EditorState &editor,
                const model::ViewTransform &v, unsigned what);

// Every region filled with its material's brush, without outline.
void fillRegions(QPainter &p, const model::ModelData &store, const EditorState &editor,
                 const model::ViewTransform &v);

// The segments in the 1-pixel pen of entry 2 and the 10-pixel font of the model drawing; `what`:
// the paint::Members and paint::Boundaries bits.
void paintSegments(QPainter &p, const model::ModelData &store, const EditorState &editor,
                   const model::ViewTransform &v, unsigned what);

// Segment `seg`: a wire, beam or contact surface drawn black 4 pixels wide and again 2 pixels
// wide in its set's colour, and, while the member marks are shown, its letter ("M" beam, "T" wire,
// "J" contact surface) in a box of that colour at its reference point, in a 10-pixel font of its
// own when `ownFont`, else in the painter's; any other segment with the painter's pen.
void drawMemberSegment(QPainter &p, const model::ModelData &store, const EditorState &editor,
                       int seg, const model::ViewTransform &v, bool ownFont);

// The key-point marks at both ends of segment `seg`: squares of half side PickSize filled with
// colour entry `colourEntry`.
void drawSegmentEndMarks(QPainter &p, const model::ModelData &store, const EditorState &editor,
                         int seg, const model::ViewTransform &v, int colourEntry);

// The members of one kind while their set dialog is open: the regions filled plain, the segments
// with a flag of `members` (segflag::Wire, segflag::Beam) wide in their set colours, the region
// boundaries thin.
void paintMemberSets(QPainter &p, const model::ModelData &store, const EditorState &editor,
                     const model::ViewTransform &v, uint16_t members);

} // namespace kx::pre::ui
