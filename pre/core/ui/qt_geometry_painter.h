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
} // namespace paint

void PaintModel(QPainter &p, const model::ModelData &store, const EditorState &editor,
                const model::ViewTransform &v, unsigned what);

// The members of one kind while their set dialog is open: the regions filled plain, the segments
// with a flag of `members` (segflag::Wire, segflag::Beam) wide in their set colours, the region
// boundaries thin.
void paintMemberSets(QPainter &p, const model::ModelData &store, const EditorState &editor,
                     const model::ViewTransform &v, uint16_t members);

} // namespace kx::pre::ui
