#include "library/layout/layout_settings.h"

namespace kx::layout {

LogFont LayoutSettings::textFont() const
{
    const LogFont fallback = defaultTextFont();
    LogFont f;
    profile().ReadFont("DefaultLogFont", f, &fallback);
    // A stored face name that fills its field has no end of its own.
    f.faceName.back() = '\0';
    return f;
}

void LayoutSettings::setTextFont(const LogFont &font) const
{
    profile().WriteFont("DefaultLogFont", font);
}

} // namespace kx::layout
