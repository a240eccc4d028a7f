/*
 * Forwards the frame's requests to optional handlers, doing nothing when a handler is not set.
 */
#include "pre/core/ui/pre_frame.h"

namespace kx::pre::ui {

bool PreFrame::importDrawing(const std::string &path) const
{
    if (!m_drawingImport)
        return false;
    // The handler's outcome is not passed on: true means only that a handler was there and ran.
    m_drawingImport(path);
    return true;
}

std::string PreFrame::chooseMeshExportFile(QWidget *parent, MeshExportForm form,
                                           MeshExportFormats &formats) const
{
    return m_chooseMeshExport ? m_chooseMeshExport(parent, form, formats) : std::string();
}

void PreFrame::showMeshGeneration() const
{
    if (m_meshGeneration)
        m_meshGeneration();
}

void PreFrame::showMeshExport() const
{
    if (m_meshExport)
        m_meshExport();
}

} // namespace kx::pre::ui
