#pragma once
// The frame's zoom commands: zoom in and out arm the zoom mode across the step windows (its
// clicks come back from the mode as actions), back to the previous view, the shared scale of all
// step windows, the view range, and the keys that scroll or zoom the active window at its centre.

#include "pre/core/window/frame_commands.h"
#include "pre/core/window/zoom_mode.h"

#include <cstdint>
#include <span>

namespace kx::pre {

class ZoomShell;

enum class ZoomRule : uint8_t {
    None,       // always enabled
    ZoomingIn,  // checked while the mode zooms in (armed, button held or rubber band)
    ZoomingOut, // checked while the mode zooms out
    CanGoBack,  // the active step window has a previous view
    TrueUp,     // checked while every step window follows the active one's scale
};

struct ZoomFacts
{
    ZoomMode::Mode mode = ZoomMode::Idle;
    bool canGoBack = false;
    bool trueUp = false;
};

CommandState evaluateZoomRule(ZoomRule rule, const ZoomFacts &f);

class ZoomCommands
{
public:
    using Row = CommandRow<ZoomCommands, ZoomRule>;

    // Reads whether the step windows share one scale.
    explicit ZoomCommands(ZoomShell &shell);

    static std::span<const Row> commands();
    ZoomFacts facts() const;
    CommandState state(const Row &row) const { return evaluateZoomRule(row.rule, facts()); }

    ZoomMode &mode() { return m_zoom; }
    const ZoomMode &mode() const { return m_zoom; }

    // Arms zooming in or out; switching between the two keeps the mode and changes the cursor.
    void arm(bool in);
    // Ends the mode (from any state, also after a click that ended the mode itself) and gives the
    // prompt, the clicks, the cursor and the keys back.
    void end();
    // The mode holds the clicks and the cursor (from the first arm to the end).
    bool capturing() const { return m_capturing; }
    void back();
    void toggleTrueUp();
    void viewRange();

    // Every step window takes the active one's scale and origin (settings "TrueUpZoomRate").
    bool trueUp = true;

private:
    ZoomShell &m_shell;
    ZoomMode m_zoom;
    bool m_capturing = false;
};

} // namespace kx::pre
