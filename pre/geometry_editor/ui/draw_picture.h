#pragma once
// The drawing window's painting: the grid paper, key points and segments, kept as a picture
// that is painted again only when what it shows changed, and the current command's figure and
// readouts over it.

#include "pre/geometry_editor/preview.h"
#include "pre/geometry_editor/tools/range_transform_tool.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <vector>

class QPainter;

namespace kx::pre {
struct EditorState;
}

namespace kx::model {
class ModelStore;
}

namespace kx::pre::ui {

class DrawPicture
{
public:
    DrawPicture(model::ModelStore &store, const EditorState &editor)
        : m_store(store), m_editor(editor)
    {}

    // The model changed: the picture is painted again when next asked for.
    void modelChanged() { ++m_modelGeneration; }
    // The model as the window shows it; `picture` paints the segments alone in their own
    // colours (for a picture of the model, not the screen).
    void paintModel(QPainter &p, const model::ViewTransform &v, bool gridOn, bool picture) const;
    // The model for view `v`, from the picture while nothing it shows changed.
    const QImage &picture(const model::ViewTransform &v, bool gridOn);
    // The current command's figure for view `v`: segments drawn as selected, markers, wires,
    // value labels and inverted rubber bands.
    void paintFigure(QPainter &p, const draw::Preview &pv, const model::ViewTransform &v) const;
    // The range tools' readouts, drawn as the value labels are.
    static void paintReadouts(QPainter &p, const std::vector<draw::Readout> &readouts);

private:
    model::ModelStore &m_store;
    const EditorState &m_editor;
    QImage m_picture;
    QByteArray m_pictureKey; // what the picture was painted for
    uint64_t m_modelGeneration = 0;
};

} // namespace kx::pre::ui
