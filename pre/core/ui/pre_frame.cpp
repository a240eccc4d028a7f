#include "pre/core/ui/pre_frame.h"

namespace kx::pre::ui {

bool PreFrame::importDrawing(const std::string &path) const
{
    if (!m_drawingImport)
        return false;
    m_drawingImport(path);
    return true;
}

std::string PreFrame::chooseMeshExportFile(QWidget *parent, MeshExportForm form,
                                           MeshExportFormats &formats) const
{
    return m_chooseMeshExport ? m_chooseMeshExport(parent, form, formats) : std::string();
}

bool PreFrame::showMeshGeneration() const
{
    if (!m_meshGeneration)
        return false;
    m_meshGeneration();
    return true;
}

bool PreFrame::showMeshExport() const
{
    if (!m_meshExport)
        return false;
    m_meshExport();
    return true;
}

} // namespace kx::pre::ui
