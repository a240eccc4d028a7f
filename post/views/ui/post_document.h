#pragma once
// The post-processor's document: the loaded model, the colour table and schemes, the element and
// Gauss-point selections, the fonts of the numbers and scales and the deformation mode the
// windows share. The frame owns one and hands it to every result window beside its services
// (frame_services.h); tests and the benchmark use a document alone.

#include "post/core/frame_commands.h"
#include "post/core/post_model.h"
#include "post/views/colour_schemes.h"
#include "post/views/window_rules.h"

#include <QColor>
#include <QFont>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kx::post::ui {

class PostDocument
{
public:
    PostDocument();

    PostModel &model() { return m_model; }
    const PostModel &model() const { return m_model; }
    bool isLoaded() const { return m_model.loaded; }

    // `PostColourTable`, by entry.
    std::array<Rgb, kColourEntries> &colourTable() { return m_colours; }
    QColor colour(int entry) const;

    // `PostColourSchemes`: the three schemes and the current one (the colour map keeps them
    // between runs).
    PostColourSchemes &colourSchemes() { return m_schemes; }
    const PostColourSchemes &colourSchemes() const { return m_schemes; }
    // The drawing palette: the 20 colours the colour map fills with, taken from the current
    // scheme by SetColourScheme alone, so that no dialog's draft reaches the drawing.
    const SchemeColours &palette() const { return m_palette; }
    // Makes scheme 0-2 current (another number keeps the current one) and builds the palette
    // from its colours.
    void SetColourScheme(int scheme);

    // `PostElementFlags` / `PostGaussFlags`: the model-wide selection (all set until a window
    // narrows it).
    std::vector<std::uint8_t> &elementFlags() { return m_elementFlags; }
    const std::vector<std::uint8_t> &elementFlags() const { return m_elementFlags; }
    std::vector<std::uint8_t> &gaussFlags() { return m_gaussFlags; }
    const std::vector<std::uint8_t> &gaussFlags() const { return m_gaussFlags; }
    // Every element and Gauss point shown again (after every load).
    void selectAll();

    // The fonts of the numbers and the scale bars (commands 442 and 443), with their text
    // colours.
    const QFont &numericFont() const { return m_numericFont; }
    const QFont &scaleFont() const { return m_scaleFont; }
    // The numeric or the scale font with the colour of its texts.
    void setFont(bool numeric, const QFont &font, const QColor &colour);
    const QColor &numericTextColour() const { return m_numericTextColour; }
    const QColor &scaleTextColour() const { return m_scaleTextColour; }

    // How the deformation window scales the displacements, its mode and value: the windows that
    // place nodes on its displaced mesh read the same.
    DeformationScaleMode &deformationMode() { return m_deformation; }
    const DeformationScaleMode &deformationMode() const { return m_deformation; }
    // The reference value of the principal-stress crosses.
    ScaleReference &principalScale() { return m_principalScale; }

    // The temporary file the axis-line window writes the samples of a band to (none: not
    // written).
    const std::string &bandSampleFile() const { return m_bandSampleFile; }
    void setBandSampleFile(std::string path) { m_bandSampleFile = std::move(path); }

private:
    PostModel m_model;
    std::array<Rgb, kColourEntries> m_colours;
    PostColourSchemes m_schemes;
    SchemeColours m_palette = standardScheme();
    std::vector<std::uint8_t> m_elementFlags, m_gaussFlags;
    QFont m_numericFont, m_scaleFont;
    QColor m_numericTextColour = Qt::black, m_scaleTextColour = Qt::black;
    DeformationScaleMode m_deformation;
    ScaleReference m_principalScale;
    std::string m_bandSampleFile;
};

} // namespace kx::post::ui
