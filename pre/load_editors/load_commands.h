#pragma once
// The loads of the current construction step as the load window lays them: point loads on key
// points and linear loads on segments (loads of the load list), arbitrary loads on straight
// segments (records of the arbitrary-load table), their pick and menu rules and their removal.
// The commands act on the selected object. Each append checks the capacity that the solver input
// gives the load (point loads M_0, segment records M_1, arbitrary loads M_x) when the load is
// made, so that a load once accepted can always be written; a refused command changes nothing.

#include "model/model_data.h"
#include "pre/load_editors/restraint_commands.h"
#include "pre/resources/pre_string_ids.h"

#include <optional>
#include <vector>

namespace kx::pre::loadcmd {

using conditions::Result;

// The pick rule of the load window: kNoRefusal accepted, kRefusedSilently refused silently,
// otherwise refused with that message.
Refusal canPickForLoad(const model::ModelData &d, const model::ObjRef &o, bool ctrlShift);
// Whether an arbitrary load may go on segment `seg`: straight, without restraint, pin or linear
// load; an inner segment only while Ctrl and Shift are held.
bool isArbitraryLoadAllowed(const model::ModelData &d, int seg, bool ctrlShift);

// The right-button menu of the selection (menu resource id), 0 for an empty selection.
int loadMenuFor(const model::ModelData &d, const std::vector<model::ObjRef> &sel);

// Whether one more point load, one more segment record or one more arbitrary-load record fits.
bool pointLoadFits(const model::ModelData &d);
bool segmentLoadFits(const model::ModelData &d, int records);
bool arbitraryLoadFits(const model::ModelData &d);

// Whether segment `seg` carries a linear or an arbitrary load (its flags say so): the unload
// command's rule and the segment-load deletion ask it.
bool segmentHasLoad(const model::ModelData &d, int seg);

// The load of the list on `o`, null when none.
const model::C2DQLoad *loadOn(const model::ModelData &d, const model::ObjRef &o);

// Sets the point load of key point `kp` to (value 1, value 2), creating it when it has none.
Result setPointLoad(model::ModelData &d, int kp, double value1, double value2);
// Puts `edited` (value points, mode, interpolation, inclination) on segment `seg`: into its load,
// or a new one.
Result setLinearLoad(model::ModelData &d, int seg, const model::C2DQLoad &edited);
// Deletes the point load of the selected key point; anything else is not a point load's.
Result deletePointLoad(model::ModelData &d, const model::ObjRef &o);
// Deletes the linear or arbitrary load of the selected segment; 1607 when it has none.
Result deleteSegmentLoad(model::ModelData &d, const model::ObjRef &o);

} // namespace kx::pre::loadcmd
