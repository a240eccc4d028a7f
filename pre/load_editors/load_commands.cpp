#include "pre/load_editors/load_commands.h"

#include "model/loads/load_ops.h"
#include "pre/core/geometry_ops/lookups.h"
#include "pre/core/loads/load_chain.h"
#include "pre/load_editors/condition_picks.h"

#include <algorithm>

namespace kx::pre::loadcmd {

namespace {

using conditions::endsPickableSegment;
using conditions::kRestraintOrPin;
using conditions::validKeyPoint;
using conditions::validSegment;

// The records the load list takes in the solver input's tables: point loads, segment records.
std::pair<int, int> listRecords(const ModelData &d)
{
    int points = d.pointLoadCount, segments = d.segmentLoadCount;
    for (const C2DQLoad &l : d.LoadList.loads) {
        const int shape = loads::GetShape(l);
        if (shape == loads::ShapePoint)
            ++points;
        else if (shape >= loads::ShapeLinear)
            segments += static_cast<int>(l.objects.size());
    }
    return {points, segments};
}

} // namespace

int canPickForLoad(const ModelData &d, const ObjRef &o, bool ctrlShift)
{
    if (o.kind == kObjKeyPoint) {
        if (!validKeyPoint(d, o.index))
            return -1;
        if (d.KeyPointTable[o.index].flags & (kpflag::Restraint | kpflag::Pin))
            return msg::RestrainedKeyPoint;
        if (ctrlShift && d.segmentCount > 0)
            return 0;
        return endsPickableSegment(d, o.index) ? 0 : -1;
    }
    if (o.kind == kObjSegment) {
        if (!validSegment(d, o.index))
            return -1;
        const segment &g = d.SegmentTable[o.index];
        if (g.regionUse >= 2 && !(g.flags & segflag::Beam))
            return ctrlShift && !(g.flags & kRestraintOrPin) ? 0 : -1;
        const bool usable = g.regionUse != 0 || (g.flags & segflag::MemberMask);
        return usable && !(g.flags & kRestraintOrPin) ? 0 : -1;
    }
    return 0;
}

bool isArbitraryLoadAllowed(const ModelData &d, int seg, bool ctrlShift)
{
    if (!validSegment(d, seg))
        return false;
    const segment &g = d.SegmentTable[seg];
    if (g.regionUse >= 2 && !ctrlShift)
        return false;
    return !(g.flags & (kRestraintOrPin | segflag::LinearLoad)) && !g.isCurve();
}

int loadMenuFor(const ModelData &d, const std::vector<ObjRef> &sel)
{
    if (sel.empty())
        return 0;
    const ObjRef &o = sel.front();
    if (o.kind == kObjKeyPoint)
        return loadOn(d, o) ? 1704 : 1707;
    if (loadOn(d, o))
        return 1705;
    if (validSegment(d, o.index) && (d.SegmentTable[o.index].flags & segflag::ArbitraryLoad))
        return 1711;
    return 1709;
}

bool pointLoadFits(const ModelData &d)
{
    return listRecords(d).first < d.M_0();
}

bool segmentLoadFits(const ModelData &d, int records)
{
    return listRecords(d).second + records <= d.M_1();
}

bool arbitraryLoadFits(const ModelData &d)
{
    return d.arbitraryLoadCount < d.M_x();
}

const C2DQLoad *loadOn(const ModelData &d, const ObjRef &o)
{
    return loads::FindLoadOn(const_cast<C2DQLoadList &>(d.LoadList), o);
}

Result setPointLoad(ModelData &d, int kp, double value1, double value2)
{
    if (!validKeyPoint(d, kp))
        return {};
    const ObjRef o{kObjKeyPoint, kp};
    C2DQLoad *l = loads::FindLoadOn(d.LoadList, o);
    if (!l) {
        if (!pointLoadFits(d))
            return {msg::LoadTableFull, false};
        d.LoadList.loads.push_back(loads::makeKeyPointLoad(kp));
        l = &d.LoadList.loads.back();
    }
    l->values.at(0).value1 = value1;
    l->values.at(0).value2 = value2;
    d.KeyPointTable[kp].flags |= kpflag::PointLoad;
    d.noteChange(ChangeKind::Geometry);
    return {0, true};
}

Result setLinearLoad(ModelData &d, int seg, const C2DQLoad &edited)
{
    if (!validSegment(d, seg))
        return {};
    C2DQLoad *l = loads::FindLoadOn(d.LoadList, ObjRef{kObjSegment, seg});
    if (!l) {
        if (!segmentLoadFits(d, 1))
            return {msg::LoadTableFull, false};
        d.LoadList.loads.push_back(loads::makeSegmentLoad(d, seg));
        l = &d.LoadList.loads.back();
    }
    loads::Assign(*l, edited);
    if (loads::coordinateMode(*l) == 0)
        loads::inclination(*l) = 0.0;
    d.SegmentTable[seg].flags |= segflag::LinearLoad;
    d.noteChange(ChangeKind::Geometry);
    return {0, true};
}

Result deletePointLoad(ModelData &d, const ObjRef &o)
{
    if (o.kind != kObjKeyPoint || !validKeyPoint(d, o.index))
        return {};
    const bool had = loadOn(d, o) || (d.KeyPointTable[o.index].flags & kpflag::PointLoad);
    RemovePointLoadAt(d, o.index);
    d.KeyPointTable[o.index].flags &= static_cast<uint16_t>(~kpflag::PointLoad);
    if (!had)
        return {};
    d.noteChange(ChangeKind::DataOnly);
    return {0, true};
}

Result deleteSegmentLoad(ModelData &d, const ObjRef &o)
{
    if (o.kind != kObjSegment || !validSegment(d, o.index))
        return {msg::NoSegmentLoad, false};
    const uint16_t bits = segflag::LinearLoad | segflag::ArbitraryLoad;
    if (!(d.SegmentTable[o.index].flags & bits) && !loadOn(d, o))
        return {msg::NoSegmentLoad, false};
    conditions::removeSegmentConditions(d, bits, o.index);
    d.noteChange(ChangeKind::DataOnly);
    return {0, true};
}

} // namespace kx::pre::loadcmd
