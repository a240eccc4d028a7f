#pragma once
// The boundary conditions of the analysis model: point restraints on key points, surface
// restraints on segments, pin connections at the ends of beams, the automatic restraint of the
// outer sides and their release. Every operation keeps the restraint bits of the flags and the
// records of the restraint tables in step (bits 0-1 set exactly when a record exists, records a
// dense prefix, a freed slot zeroed) and never writes a table past its capacity: a command that
// would need more records than are free is refused whole and changes nothing.

#include "model/model_data.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/core/refusal.h"
#include "pre/resources/pre_string_ids.h"

#include <array>
#include <optional>
#include <vector>

namespace kx::pre::conditions {

// Restraint codes: bit 0 x fixed, bit 1 y fixed.
constexpr int kRestrainX = 1;
constexpr int kRestrainY = 2;
constexpr int kRestrainXY = 3;

// Whether a segment may carry a surface restraint: never with a load; a free segment when it is
// a member; one on the outer boundary; an inner one when it is a beam or Ctrl and Shift are held.
bool isRestrainableSegment(const model::ModelData &d, int seg, bool ctrlShift);
// The pick rule of the boundary-condition window.
bool canPickForRestraint(const model::ModelData &d, const model::ObjRef &o, bool ctrlShift);

// What the selection holds, for the right-button menu.
namespace menubit {
constexpr unsigned Segment = 1;
constexpr unsigned Beam = 2;
constexpr unsigned KeyPoint = 4;
constexpr unsigned Restrained = 8;
} // namespace menubit
unsigned restraintMenuBits(const model::ModelData &d, const std::vector<model::ObjRef> &sel);

// Update rules of the commands.
bool hasRestrainableSegment(const model::ModelData &d, const std::vector<model::ObjRef> &sel,
                            bool ctrlShift);
bool hasUnpinnedKeyPoint(const model::ModelData &d, const std::vector<model::ObjRef> &sel);
// The beams among the selected segments: the pin command is enabled while there is one and pins
// the only one (with two or more it does nothing).
struct BeamChoice
{
    int first = -1; // the first selected beam
    int count = 0;
    bool any() const { return count > 0; }
    int only() const { return count == 1 ? first : -1; }
};
BeamChoice chosenBeams(const model::ModelData &d, const std::vector<model::ObjRef> &sel);
bool canRelease(const model::ModelData &d, const std::vector<model::ObjRef> &sel, bool ctrlShift);

// Prescribed displacements of a point restraint (Ux, Uy).
using PointValues = std::array<float, 2>;
// Prescribed displacements of a surface restraint at end 1 and end 2.
struct SurfaceValues
{
    float ux1 = 0.0f;
    float uy1 = 0.0f;
    float ux2 = 0.0f;
    float uy2 = 0.0f;
    friend bool operator==(const SurfaceValues &, const SurfaceValues &) = default;
};

// The values a dialog opens with: those of the first selected key point (segment) that has a
// record, zeros when none has.
PointValues initialPointValues(const model::ModelData &d, const std::vector<model::ObjRef> &sel);
SurfaceValues initialSurfaceValues(const model::ModelData &d, int seg);

// Result of a command: done, or the message to show (nothing was changed).
struct Result
{
    Refusal refusal;
    bool changed = false;
    bool ok() const { return refusal.done(); }
};

// Restrains every selected key point that carries no point load (a pinned end too) with code
// `code`, and notes a change even when none was restrained. `values` are the dialog's; without
// them (no dialog was shown) a restrained point keeps its own values and a new one gets zeros.
// The direction not restrained is stored as 0.
Result setPointRestraint(model::ModelData &d, const std::vector<model::ObjRef> &sel, int code,
                         std::optional<PointValues> values);
// Restrains every selected segment that isRestrainableSegment allows; a pin is released first.
// Values as for the point restraint.
Result setSurfaceRestraint(model::ModelData &d, const std::vector<model::ObjRef> &sel, int code,
                           std::optional<SurfaceValues> values, bool ctrlShift);
// Pins a beam at its start and/or end key point; with neither, releases the segment's pin and
// surface restraint. A surface restraint of the beam and point restraints of both ends go.
Result setPin(model::ModelData &d, int seg, bool pinStart, bool pinEnd);
// Releases the point restraints and the segment restraints and pins of the selection; selected
// objects without one are passed over.
Result releaseRestraints(model::ModelData &d, const std::vector<model::ObjRef> &sel);
using pre::removeSegmentConditions;
// Restrains x on the outer segments whose ends differ by less than 0.0001 in x and lie at the
// smallest or largest x, and y on those whose ends differ by less than 0.0001 in y at the smallest
// y; the extremes are taken from the start point of every segment.
Result autoRestrain(model::ModelData &d);

} // namespace kx::pre::conditions
