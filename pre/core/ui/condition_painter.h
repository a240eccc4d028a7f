#pragma once
// Paints the restraint marks, pin triangles, load arrows and value labels that the headless
// drawing makes, and the numbered marks of end points and sampling points, on a QPainter.

#include "pre/core/editor_state.h"
#include "pre/core/loads/condition_drawing.h"

class QPainter;
class QRect;

namespace kx::pre::ui {

// The marks of one restraint: a filled circle for a fixed point, bars for the fixed directions
// (a circle in a square when both are fixed); with drawing::kMarkedSquare a small square in the
// pen's colour over a black shadow one pixel right and down.
void paintRestraintMark(QPainter &p, model::DevicePoint at, unsigned flags);
// The squares of the marked segments and key points, in the colour of entry 8.
void paintMarkedSquares(QPainter &p, const EditorState &editor,
                        const std::vector<drawing::RestraintMark> &marks);
// Every restraint and pin of the model: the marks filled with entry 8 and outlined with entry
// `penEntry`.
void paintRestraints(QPainter &p, const EditorState &editor, const drawing::RestraintDrawing &r,
                     int penEntry);
// Every load: normal arrows and point loads in entry 6, shear in entry 7, labels where
// drawing::placeLoadLabels puts them within `area` (the picture) and the painter's clip.
void paintLoads(QPainter &p, const EditorState &editor, const drawing::LoadDrawing &l,
                const QRect &area);
// A circle with a number in it; the selected one in entry 16, others in entry 15.
void paintNumberedMark(QPainter &p, const EditorState &editor, drawing::DeviceF at, int number,
                       bool selected);

} // namespace kx::pre::ui
