#include "post/views/ui/post_document.h"

namespace kx::post::ui {

PostDocument::PostDocument()
    : m_colours(defaultColourTable()), m_elementFlags(std::size_t(kMaxElements), 1),
      m_gaussFlags(std::size_t(kMaxElements) * kGaussSlots, 1)
{
    numericFont.setPixelSize(12);
    scaleFont.setPixelSize(12);
}

QColor PostDocument::colour(int entry) const
{
    if (entry < 0 || entry >= kColourEntries)
        return Qt::black;
    const Rgb &c = m_colours[std::size_t(entry)];
    return QColor(c.r, c.g, c.b);
}

void PostDocument::SetColourScheme(int scheme)
{
    m_schemes.setCurrent(scheme);
    m_palette = m_schemes.currentColours();
}

} // namespace kx::post::ui
