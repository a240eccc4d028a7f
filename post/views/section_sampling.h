#pragma once
// The samples of a result component along a section line and the curve drawn through them: the
// crossings of the line with the element edges (displacements) or with a net of Gauss points
// and corner nodes (stresses and strains), sorted along the section and thinned; a cubic spline
// through them evaluated at 100 equal steps, scaled so that the largest value stands a fixed
// number of pixels off the line.

#include "post/core/post_model.h"

#include <optional>
#include <vector>

namespace kx::post {

// How the section was laid: horizontal and vertical lines span the window; an inclined one runs
// between two points.
enum class SectionKind : int { None = 0, Horizontal = 1, Vertical = 2, Inclined = 3 };

// Components of the section window: 0-5 the stress or strain components of records 2-7, 6 and 7
// the horizontal and vertical nodal displacement.
inline constexpr int kSectionComponents = 8;
inline constexpr int kSectionUx = 6;
inline constexpr int kSectionUy = 7;
// Samples kept at a time; a full set is thinned before sampling goes on.
inline constexpr int kSectionCapacity = 7200;
// The largest value stands this many pixels off the section line.
inline constexpr int kGraphHeight = 171;

struct SectionLine
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct SectionSample
{
    double x = 0, y = 0, value = 0;
    // Along the section: x, y or (inclined) the distance from the first sample plus its x.
    double position = 0;
};

enum class SectionStatus { Ok, NoCrossing, TooMany, BadComponent };

struct SectionSamples
{
    SectionStatus status = SectionStatus::NoCrossing;
    // Laid out along screen x (else along screen y): horizontal sections, and inclined ones
    // that run more across than up.
    bool horizontalLayout = true;
    bool inclined = false;
    std::vector<SectionSample> samples; // sorted along the section, coincident ones removed
};

// The crossings of `line` with the continuum elements (quadrilaterals and triangles) and the
// component's value there. Crossings of edges parallel to the line are none; a crossing must lie
// on its edge (a small share of the edge's length beyond its ends is taken as on it).
SectionSamples sampleSection(const PostModel &model, const SectionLine &line, SectionKind kind,
                             int component);

// The curve of a section in graph coordinates, pixels: `along` from the first sample along the
// section, `across` the value times the scale (positive to the left of the direction of travel,
// that is upwards on a horizontal section).
struct GraphPoint
{
    double along = 0, across = 0;
};

struct SectionGraph
{
    std::vector<GraphPoint> curve;   // the spline at 100 steps, then the last sample
    std::vector<GraphPoint> markers; // the samples
    double maximum = 0;              // the value drawn kGraphHeight pixels off the line
    double valueScale = 0;           // pixels per unit of value; 0 for a flat curve
    double first = 0, last = 0;      // positions of the first and the last sample
};

// `scale`: pixels per model unit along the section. `fixedMaximum`: the user's maximum, else
// the largest absolute value of the evaluated curve. A maximum of 0 (every value 0) gives a
// flat curve; fewer than two samples give markers only.
SectionGraph sectionGraph(const SectionSamples &s, double scale,
                          std::optional<double> fixedMaximum);

// Steps of the scale bar and the axes: a fifth of the sampled range and of the maximum, and
// their lengths in pixels (at least 1).
struct GraphSteps
{
    double along = 0, value = 0;
    int alongPixels = 1, valuePixels = 1;
};
GraphSteps graphSteps(const SectionGraph &g, double scale);
// The pixel lengths of given steps.
GraphSteps graphStepPixels(const SectionGraph &g, double scale, double along, double value);

} // namespace kx::post
