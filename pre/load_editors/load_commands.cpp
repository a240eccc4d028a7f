/*
 * Decides what a load may be put on and which menu a selection gets, and makes, edits and removes
 * the loads in the model data. A set command validates its index, looks for a load of the list on
 * that object and asks the capacity only when it has to append one; then it writes the values,
 * sets the flag and notes the change. A load therefore shows in two places, the list and a flag
 * bit of its object, and both must change together. Setting a load notes a Geometry change,
 * deleting one a DataOnly change.
 */
#include "pre/load_editors/load_commands.h"

#include "model/loads/load_ops.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/core/loads/load_chain.h"
#include "pre/load_editors/condition_picks.h"
#include "pre/resources/pre_string_ids.h"

#include <algorithm>

namespace kx::pre::loadcmd {

namespace {

using conditions::endsPickableSegment;
using conditions::kRestraintOrPin;
using conditions::validKeyPoint;
using conditions::validSegment;

// The records the load list takes in the solver input's tables: point loads, segment records.
std::pair<int, int> listRecords(const model::ModelData &d)
{
    // The list's loads come on top of these two counts, so both share one limit: a pointLoadCount
    // of 2 and three point loads in the list give 5.
    int points = d.pointLoadCount, segments = d.segmentLoadCount;
    for (const model::C2DQLoad &l : d.LoadList.loads) {
        // A point load takes one record; a load of linear or higher shape takes one for each of
        // its objects, so one load on three segments adds 3.
        const int shape = model::loads::GetShape(l);
        if (shape == model::loads::ShapePoint)
            ++points;
        else if (shape >= model::loads::ShapeLinear)
            segments += static_cast<int>(l.objects.size());
    }
    return {points, segments};
}

} // namespace

Refusal canPickForLoad(const model::ModelData &d, const model::ObjRef &o, bool ctrlShift)
{
    if (o.kind == model::kObjKeyPoint) {
        if (!validKeyPoint(d, o.index))
            return kRefusedSilently;
        // Tested before the keys are looked at, so Ctrl and Shift cannot override a restraint or
        // pin.
        if (d.KeyPointTable[o.index].flags & (model::kpflag::Restraint | model::kpflag::Pin))
            return prestr::RestrainedKeyPoint;
        // With the keys held the key point need not end a pickable segment, but the model must
        // have at least one segment.
        if (ctrlShift && d.segmentCount > 0)
            return kNoRefusal;
        return endsPickableSegment(d, o.index) ? kNoRefusal : kRefusedSilently;
    }
    if (o.kind == model::kObjSegment) {
        if (!validSegment(d, o.index))
            return kRefusedSilently;
        const model::segment &g = d.SegmentTable[o.index];
        // An inner segment needs the keys unless it is a beam; an inner beam goes on to the
        // ordinary test below.
        if (g.regionUse >= 2 && !(g.flags & model::segflag::Beam))
            return ctrlShift && !(g.flags & kRestraintOrPin) ? kNoRefusal : kRefusedSilently;
        // A segment that borders no region passes only with a member bit, as a free beam has.
        const bool usable = g.regionUse != 0 || (g.flags & model::segflag::MemberMask);
        return usable && !(g.flags & kRestraintOrPin) ? kNoRefusal : kRefusedSilently;
    }
    return kNoRefusal;
}

bool isArbitraryLoadAllowed(const model::ModelData &d, int seg, bool ctrlShift)
{
    if (!validSegment(d, seg))
        return false;
    const model::segment &g = d.SegmentTable[seg];
    // Stricter than canPickForLoad: an inner beam needs the keys here too.
    if (g.regionUse >= 2 && !ctrlShift)
        return false;
    // The ArbitraryLoad bit is not in the mask, so a segment that already has such a load is still
    // allowed.
    return !(g.flags & (kRestraintOrPin | model::segflag::LinearLoad)) && !g.isCurve();
}

int loadMenuFor(const model::ModelData &d, const std::vector<model::ObjRef> &sel)
{
    if (sel.empty())
        return 0;
    const model::ObjRef &o = sel.front();
    if (o.kind == model::kObjKeyPoint)
        return loadOn(d, o) ? 1704 : 1707;
    // The list is asked before the flag: a segment with a list load gets 1705 even if its
    // ArbitraryLoad bit is set.
    if (loadOn(d, o))
        return 1705;
    if (validSegment(d, o.index) && (d.SegmentTable[o.index].flags & model::segflag::ArbitraryLoad))
        return 1711;
    return 1709;
}

bool pointLoadFits(const model::ModelData &d)
{
    return listRecords(d).first < d.M_0();
}

bool segmentLoadFits(const model::ModelData &d, int records)
{
    // The new records are already in the sum, hence <= here and < for a single point load: with
    // M_1 = 1 and one record present, 1 + 1 <= 1 refuses.
    return listRecords(d).second + records <= d.M_1();
}

bool arbitraryLoadFits(const model::ModelData &d)
{
    return d.arbitraryLoadCount < d.M_x();
}

bool segmentHasLoad(const model::ModelData &d, int seg)
{
    return validSegment(d, seg) && (d.SegmentTable[seg].flags &
                                    (model::segflag::LinearLoad | model::segflag::ArbitraryLoad));
}

const model::C2DQLoad *loadOn(const model::ModelData &d, const model::ObjRef &o)
{
    return loads::FindLoadOn(const_cast<model::C2DQLoadList &>(d.LoadList), o);
}

Result setPointLoad(model::ModelData &d, int kp, double value1, double value2)
{
    if (!validKeyPoint(d, kp))
        return {};
    const model::ObjRef o{model::kObjKeyPoint, kp};
    model::C2DQLoad *l = loads::FindLoadOn(d.LoadList, o);
    // Only a new load needs room, so an existing one can be edited while the table is full. The
    // refusal returns before anything is written.
    if (!l) {
        if (!pointLoadFits(d))
            return {prestr::LoadTableFull, false};
        d.LoadList.loads.push_back(model::loads::makeKeyPointLoad(kp));
        l = &d.LoadList.loads.back();
    }
    l->values.at(0).value1 = value1;
    l->values.at(0).value2 = value2;
    d.KeyPointTable[kp].flags |= model::kpflag::PointLoad;
    d.noteChange(model::ChangeKind::Geometry);
    return {kNoRefusal, true};
}

Result setLinearLoad(model::ModelData &d, int seg, const model::C2DQLoad &edited)
{
    if (!validSegment(d, seg))
        return {};
    model::C2DQLoad *l = loads::FindLoadOn(d.LoadList, model::ObjRef{model::kObjSegment, seg});
    if (!l) {
        if (!segmentLoadFits(d, 1))
            return {prestr::LoadTableFull, false};
        d.LoadList.loads.push_back(model::loads::makeSegmentLoad(d, seg));
        l = &d.LoadList.loads.back();
    }
    loads::Assign(*l, edited);
    // Read after Assign, so the new mode decides. A load in mode 0 keeps no inclination, even if
    // the caller's `edited` holds one.
    if (model::loads::coordinateMode(*l) == 0)
        model::loads::inclination(*l) = 0.0;
    d.SegmentTable[seg].flags |= model::segflag::LinearLoad;
    d.noteChange(model::ChangeKind::Geometry);
    return {kNoRefusal, true};
}

Result deletePointLoad(model::ModelData &d, const model::ObjRef &o)
{
    if (o.kind != model::kObjKeyPoint || !validKeyPoint(d, o.index))
        return {};
    // Taken before the removal, which would destroy the evidence. A flag without a list load
    // counts too, so clearing it is reported as a change.
    const bool had = loadOn(d, o) || (d.KeyPointTable[o.index].flags & model::kpflag::PointLoad);
    RemovePointLoadAt(d, o.index);
    d.KeyPointTable[o.index].flags &= static_cast<uint16_t>(~model::kpflag::PointLoad);
    if (!had)
        return {};
    d.noteChange(model::ChangeKind::DataOnly);
    return {kNoRefusal, true};
}

Result deleteSegmentLoad(model::ModelData &d, const model::ObjRef &o)
{
    if (o.kind != model::kObjSegment || !segmentHasLoad(d, o.index))
        return {prestr::NoSegmentLoad, false};
    conditions::removeSegmentConditions(
        d, model::segflag::LinearLoad | model::segflag::ArbitraryLoad, o.index);
    d.noteChange(model::ChangeKind::DataOnly);
    return {kNoRefusal, true};
}

} // namespace kx::pre::loadcmd
