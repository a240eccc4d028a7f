#pragma once
// What the layout screen keeps between runs, in the "Print" key below a program's own key: the
// zoom, the grid size and whether the grid is shown and snapped to, and the font and colour
// new text boxes get. The bounds keep a damaged
// value from giving a zoom outside the combo's reach or a grid of nothing.

#include "library/layout/page_layout.h"
#include "library/settings/typed_setting.h"

#include <string>

namespace kx::layout {

// Bits of "PersistFlag".
inline constexpr int kPersistSnap = 0x0002;
inline constexpr int kPersistShowGrid = 0x0004;

class LayoutSettings : public SettingsGroup
{
public:
    explicit LayoutSettings(const std::string &programKey)
        : SettingsGroup(RegRoot::CurrentUser, programKey + "\\Print")
    {}

    IntSetting zoom{this, "Preview Mag", 50, kMinZoom, kMaxZoom};
    IntSetting gridWidth{this, "GridWidth", 10, kMinGridMm, kMaxGridMm};
    IntSetting gridHeight{this, "GridHeight", 10, kMinGridMm, kMaxGridMm};
    IntSetting persistFlag{this, "PersistFlag", 0};
    // The font and colour of the last text box whose font was chosen: new boxes take them.
    IntSetting textColour{this, "Text color", 0};
    LogFont textFont() const;
    void setTextFont(const LogFont &font) const;
};

} // namespace kx::layout
