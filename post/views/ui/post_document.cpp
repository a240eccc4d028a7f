/*
 * Builds the shared document with its whole selection switched on, and holds the drawing palette
 * as its own copy of the current scheme's colours.
 */
#include "post/views/ui/post_document.h"

#include <algorithm>

namespace kx::post::ui {

// Both flag arrays get their full size here, with kGaussSlots entries per element; selectAll only
// refills them.
PostDocument::PostDocument()
    : m_colours(defaultColourTable()), m_elementFlags(std::size_t(kMaxElements), 1),
      m_gaussFlags(std::size_t(kMaxElements) * kGaussSlots, 1)
{
    m_numericFont.setPixelSize(12);
    m_scaleFont.setPixelSize(12);
}

QColor PostDocument::colour(int entry) const
{
    // Entries outside 0 to kColourEntries - 1 give black instead of indexing past the table.
    if (entry < 0 || entry >= kColourEntries)
        return Qt::black;
    const Rgb &c = m_colours[std::size_t(entry)];
    return QColor(c.r, c.g, c.b);
}

void PostDocument::SetColourScheme(int scheme)
{
    m_schemes.setCurrent(scheme);
    // Copied after setCurrent; the other order would take the previous scheme's colours.
    m_palette = m_schemes.currentColours();
}

void PostDocument::selectAll()
{
    std::fill(m_elementFlags.begin(), m_elementFlags.end(), std::uint8_t(1));
    std::fill(m_gaussFlags.begin(), m_gaussFlags.end(), std::uint8_t(1));
}

void PostDocument::setFont(bool numeric, const QFont &font, const QColor &colour)
{
    (numeric ? m_numericFont : m_scaleFont) = font;
    (numeric ? m_numericTextColour : m_scaleTextColour) = colour;
}

} // namespace kx::post::ui
