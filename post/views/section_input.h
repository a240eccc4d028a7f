#pragma once
// The input of a section line in the section window, apart from the window: the kind chosen by
// its command, the points given by button releases in client pixels or by a typed coordinate,
// and the line in model coordinates that results. Horizontal and vertical lines span the client
// area; an inclined one runs from its first point to its second.

#include "post/core/view_control.h"
#include "post/views/section_sampling.h"

#include <algorithm>
#include <optional>

namespace kx::post {

class SectionInput
{
public:
    enum class Outcome { Ignored, FirstPoint, Defined };

    // HorizontalSection, VerticalSection, InclinedSection: a new kind, any section forgotten.
    void start(SectionKind kind);
    // AbortSection and a new file: no kind, no section.
    void abort();

    // A mouse move at a client point: input is in progress from the first move after a kind
    // was chosen.
    void moved(view::ScreenPoint p);
    // A button release at a client point of a client area `width` x `height`; points outside
    // it are ignored, as is everything once the section is defined.
    Outcome release(view::ScreenPoint p, int width, int height, const PostViewTransform &v);

    // What the numeric input asks for at the cursor: the model coordinate it proposes and the
    // range the client area shows (y for a horizontal line, x otherwise).
    struct Range
    {
        double proposed = 0, low = 0, high = 0;
    };
    std::optional<Range> numericRange(const PostViewTransform &v) const;
    // A typed coordinate: outside the range nothing happens (Ignored); else the input goes on as
    // a release at the point it stands for, and the line takes the typed value exactly.
    Outcome typed(double value, int width, int height, const PostViewTransform &v);

    // The view scrolled by (dx, dy) pixels: the first point stays on its model point.
    void scrolled(int dx, int dy);

    SectionKind kind() const { return m_kind; }
    bool defined() const { return m_defined; }
    bool inProgress() const { return m_inProgress; }
    bool firstSet() const { return m_firstSet; }
    view::ScreenPoint first() const { return m_first; }
    view::ScreenPoint current() const { return m_current; }
    const SectionLine &line() const { return m_line; }

private:
    SectionKind m_kind = SectionKind::None;
    bool m_defined = false, m_inProgress = false, m_firstSet = false;
    view::ScreenPoint m_first, m_current;
    SectionLine m_line;
    // Typed model coordinates of the first and second point (x of an inclined line, the line's
    // x or y otherwise); they replace the pixel-derived ones.
    std::optional<double> m_typedFirst, m_typedSecond;
};

} // namespace kx::post
