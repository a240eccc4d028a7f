#pragma once
// Which elements and Gauss points a result window draws: those that lie in the part of the
// client area a drawing target shows and, for the Gauss points, only those of the elements the
// user selected. A target that draws everything (a vector copy) shows them all.

#include "post/core/post_model.h"
#include "post/core/view_geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kx::post {

// The outline's corners an element's box spans: the first four node rows of a quadrilateral,
// the first three of any other element.
inline constexpr int kQuadCorners = 4;
inline constexpr int kOtherCorners = 3;

// What a drawing target shows of the client area, in client pixels.
class ShownArea
{
public:
    virtual ~ShownArea() = default;
    // The target draws everything, wherever it lies.
    virtual bool everything() const { return false; }
    // Some pixel of `box` (corners included) is shown.
    virtual bool meets(const ScreenRect &box) const = 0;
    virtual bool shows(int x, int y) const = 0;
};

// The screen box of element `e`'s corner nodes under `v`, corners included; none when the
// element or all its corner nodes are missing.
std::optional<ScreenRect> elementScreenBox(const PostModel &model, int e, const ViewTransform &v);

// Element `e` is drawn: its box, grown by a pixel to the right and down so that a box without
// width or height still counts where it lies, meets the shown area.
bool elementShown(const PostModel &model, int e, const ViewTransform &v, const ShownArea &area);

// Gauss point `g` (kGaussSlots per element) is drawn: it is selected in `gaussFlags` and its
// point lies in the shown area.
bool gaussPointShown(const PostModel &model, const std::vector<std::uint8_t> &gaussFlags, int g,
                     const ViewTransform &v, const ShownArea &area);

// Gauss points of an element type a window selects by: those of the quadrilaterals and the
// triangles; none of other elements.
int selectableGaussPoints(int type);

// A window's element flags: flag e := shown(e) for each continuum element the flags hold.
void selectShownElements(const PostModel &model, std::vector<std::uint8_t> &flags,
                         const std::function<bool(int e)> &shown);

// A window's Gauss-point flags: first the model-wide `gaussFlags` become the selectable points
// of the elements selected in `elementFlags`; then flag g := shown(g) for each selectable point
// of every continuum element (the others keep theirs).
void selectShownGaussPoints(const PostModel &model, const std::vector<std::uint8_t> &elementFlags,
                            std::vector<std::uint8_t> &gaussFlags, std::vector<std::uint8_t> &flags,
                            const std::function<bool(int g)> &shown);

// Every flag of a window on (or off): one per continuum element, or kGaussSlots per element.
void setAllFlags(const PostModel &model, std::vector<std::uint8_t> &flags, bool gaussPoints,
                 std::uint8_t value);

// Element `e` is selected in the model-wide element flags.
bool elementSelected(const std::vector<std::uint8_t> &elementFlags, int e);

} // namespace kx::post
