#pragma once
// What a result window asks of the program that shows it: the loaded model, the colour table,
// the element and Gauss-point selections, the fonts of the numbers and scales, and the frame's
// services (overview notice, status bar, the active window). The post-processor's frame is one;
// tests and the benchmark use PostDocument itself, whose services do nothing.

#include "post/core/frame_commands.h"
#include "post/core/post_model.h"
#include "post/views/colour_schemes.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kx::post::ui {

class CPostWnd;

// Private notices between the windows, the frame and the overview.
namespace notice {
inline constexpr int ModelChanged = 0x7E8;
inline constexpr int FileOpened = 0x7E9;
inline constexpr int ZoomIn = 0x7EC;
inline constexpr int ZoomOut = 0x7ED;
inline constexpr int ViewChanged = 0x7EE;
inline constexpr int WndActivated = 0x7EF;
inline constexpr int FrameMoved = 0x7F0;
inline constexpr int ModeChanged = 0x7F1;
inline constexpr int Repaint = 0x7F3;
} // namespace notice

class PostDocument
{
public:
    PostDocument();
    virtual ~PostDocument() = default;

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
    // from its colours; the frame then redraws the colour map.
    virtual void SetColourScheme(int scheme);

    // `PostElementFlags` / `PostGaussFlags`: the model-wide selection (all set until a window
    // narrows it).
    std::vector<std::uint8_t> &elementFlags() { return m_elementFlags; }
    const std::vector<std::uint8_t> &elementFlags() const { return m_elementFlags; }
    std::vector<std::uint8_t> &gaussFlags() { return m_gaussFlags; }
    const std::vector<std::uint8_t> &gaussFlags() const { return m_gaussFlags; }

    // The fonts of the numbers and the scale bars, with their text colours.
    QFont numericFont, scaleFont;
    QColor numericTextColour = Qt::black, scaleTextColour = Qt::black;
    // The temporary file the axis-line window writes the samples of a band to (none: not
    // written).
    std::string bandSampleFile;

    // Frame services; a document without a frame does nothing.
    virtual void NotifyOverview(int /*message*/) {}
    virtual void UpdateStatusBar() {}
    virtual void setStatusPane(int /*pane*/, const QString & /*text*/) {}
    virtual CPostWnd *GetActiveResultWnd() const { return nullptr; }
    virtual bool IsModalScreenActive() const { return false; }
    virtual void closeFrame() {}
    // Sends a notice to the eight result windows (and the overview).
    virtual void BroadcastToResultWnds(int /*message*/) {}
    // Pick tolerance of the result windows in pixels.
    virtual int PickTolerance() const { return 8; }
    // The model file shown (empty without one).
    virtual std::string modelPath() const { return {}; }

private:
    PostModel m_model;
    std::array<Rgb, kColourEntries> m_colours;
    PostColourSchemes m_schemes;
    SchemeColours m_palette = standardScheme();
    std::vector<std::uint8_t> m_elementFlags, m_gaussFlags;
};

} // namespace kx::post::ui
