/*
 * Decides what is drawn by mapping nodes and Gauss points to client pixels and asking the
 * ShownArea about them. The select functions fill a window's flags through a callback, which can
 * be one of the tests here. Gauss points depend on two flag vectors: the model-wide one says which
 * are selected, the window's one which are shown. Flag vectors may be shorter or longer than the
 * model, so the loops stop at the smaller size.
 */
#include "post/core/element_visibility.h"

#include <algorithm>
#include <cstdlib>

namespace kx::post {

namespace {

int continuumElements(const PostModel &m)
{
    return std::min(m.continuumCount, int(m.elements.size()));
}

bool inside(int index, const std::vector<std::uint8_t> &flags)
{
    return index >= 0 && index < int(flags.size());
}

} // namespace

std::optional<ScreenRect> elementScreenBox(const PostModel &m, int e, const ViewTransform &v)
{
    if (e < 0 || e >= int(m.elements.size()))
        return std::nullopt;
    const int corners = std::abs(m.element(e).type) == Quad8 ? kQuadCorners : kOtherCorners;
    std::optional<ScreenRect> box;
    for (int k = 0; k < corners; ++k) {
        const int n = m.node(e, k);
        // Node numbers start at 1. A missing corner is skipped and the box spans the remaining
        // ones; y is taken to be as long as x.
        if (n < 1 || n > int(m.x.size()))
            continue;
        const int x = WorldToScreenX(m.x[std::size_t(n - 1)], v);
        const int y = WorldToScreenY(m.y[std::size_t(n - 1)], v);
        if (!box)
            box = ScreenRect{x, y, x, y};
        box->left = std::min(box->left, x);
        box->right = std::max(box->right, x);
        box->top = std::min(box->top, y);
        box->bottom = std::max(box->bottom, y);
    }
    return box;
}

bool elementShown(const PostModel &m, int e, const ViewTransform &v, const ShownArea &area)
{
    if (area.everything())
        return true;
    const auto box = elementScreenBox(m, e, v);
    // The extra pixel lets a box ending at pixel 20 meet an area that starts at 21. Nothing is
    // added on the left or top.
    return box && area.meets({box->left, box->top, box->right + 1, box->bottom + 1});
}

bool gaussPointShown(const PostModel &m, const std::vector<std::uint8_t> &gaussFlags, int g,
                     const ViewTransform &v, const ShownArea &area)
{
    // This comes before the flag test, so a target that draws everything also gets unselected
    // points.
    if (area.everything())
        return true;
    if (!inside(g, gaussFlags) || gaussFlags[std::size_t(g)] == 0 || g >= int(m.gauss.size()))
        return false;
    const Record &p = m.gauss[std::size_t(g)];
    return area.shows(WorldToScreenX(p[0], v), WorldToScreenY(p[1], v));
}

int selectableGaussPoints(int type)
{
    return type == Quad8 || type == Tri6 ? gaussPointsOfType(type) : 0;
}

void selectShownElements(const PostModel &m, std::vector<std::uint8_t> &flags,
                         const std::function<bool(int e)> &shown)
{
    // The bound leaves out the size of m.elements, so the callback must cope with an element that
    // is missing, as elementShown does.
    const int n = std::min(m.continuumCount, int(flags.size()));
    for (int e = 0; e < n; ++e)
        flags[std::size_t(e)] = shown(e) ? 1 : 0;
}

void selectShownGaussPoints(const PostModel &m, const std::vector<std::uint8_t> &elementFlags,
                            std::vector<std::uint8_t> &gaussFlags, std::vector<std::uint8_t> &flags,
                            const std::function<bool(int g)> &shown)
{
    // The whole selection is rebuilt before the callback runs, since a callback such as
    // gaussPointShown reads these same flags.
    std::fill(gaussFlags.begin(), gaussFlags.end(), 0);
    const int n = continuumElements(m);
    for (int e = 0; e < n; ++e) {
        if (!elementSelected(elementFlags, e))
            continue;
        const int points = selectableGaussPoints(std::abs(m.element(e).type));
        for (int k = 0; k < points; ++k)
            if (inside(kGaussSlots * e + k, gaussFlags))
                gaussFlags[std::size_t(kGaussSlots * e + k)] = 1;
    }
    // Unselected elements are visited too, so that their old window flags get cleared. With a
    // quadrilateral selected and a triangle not, the callback gives 1 for the first one's visible
    // points and 0 for the triangle's.
    for (int e = 0; e < n; ++e) {
        const int points = selectableGaussPoints(std::abs(m.element(e).type));
        for (int k = 0; k < points; ++k) {
            const int g = kGaussSlots * e + k;
            if (inside(g, flags))
                flags[std::size_t(g)] = shown(g) ? 1 : 0;
        }
    }
}

void setAllFlags(const PostModel &m, std::vector<std::uint8_t> &flags, bool gaussPoints,
                 std::uint8_t value)
{
    const int perElement = gaussPoints ? kGaussSlots : 1;
    const int n = std::min(m.continuumCount * perElement, int(flags.size()));
    // Flags past the model's count keep their value: 3 elements with 4 slots set the first 12 of
    // 20. A negative count sets nothing.
    std::fill_n(flags.begin(), std::max(0, n), value);
}

bool elementSelected(const std::vector<std::uint8_t> &elementFlags, int e)
{
    return inside(e, elementFlags) && elementFlags[std::size_t(e)] != 0;
}

} // namespace kx::post
