#include "pre/core/testing/store_snapshot.h"

#include <cstring>
#include <stdexcept>
#include <type_traits>

#include "model/file/testing/model_members.h"
#include "pre/core/geometry_ops/arc_construction.h"
#include "pre/core/geometry_ops/lookups.h"

namespace kx::pre::testing {

namespace {

class Writer
{
public:
    explicit Writer(std::vector<uint8_t> &out) : m_out(out) {}
    template <class T> Writer &operator<<(const T &v)
    {
        static_assert(std::is_arithmetic_v<T>);
        const auto *p = reinterpret_cast<const uint8_t *>(&v);
        m_out.insert(m_out.end(), p, p + sizeof(T));
        return *this;
    }
    Writer &operator<<(const std::string &s)
    {
        *this << static_cast<uint64_t>(s.size());
        m_out.insert(m_out.end(), s.begin(), s.end());
        return *this;
    }
    template <class T, std::size_t N> Writer &operator<<(const std::array<T, N> &a)
    {
        for (const T &v : a)
            *this << v;
        return *this;
    }
    template <class T> Writer &operator<<(const std::vector<T> &a)
    {
        *this << static_cast<uint64_t>(a.size());
        if constexpr (std::is_arithmetic_v<T>) {
            const auto *p = reinterpret_cast<const uint8_t *>(a.data());
            m_out.insert(m_out.end(), p, p + a.size() * sizeof(T));
        } else {
            for (const T &v : a)
                *this << v;
        }
        return *this;
    }
    Writer &operator<<(const model::CKeyPoint &k)
    {
        return *this << k.work << k.x << k.y << k.nodeNumber << k.flags;
    }
    Writer &operator<<(const model::CurveRef &c) { return *this << c.kind << c.index; }
    Writer &operator<<(const model::segment &g)
    {
        return *this << g.work << g.regionUse << g.memberSet << g.type << g.divisionCount
                     << g.memberNumber << g.startKeyPoint << g.endKeyPoint << g.nodeChain << g.refX
                     << g.refY << g.divisionLock << g.flags << g.styleObject << g.curve;
    }
    Writer &operator<<(const model::CCircle &c)
    {
        return *this << c.work << c.owner << c.wrap << c.cx << c.cy;
    }
    Writer &operator<<(const model::CEllipse &e)
    {
        return *this << e.work << e.owner << e.wrap << e.cx << e.cy << e.axisX << e.axisY << e.ratio
                     << e.cachedLength;
    }
    Writer &operator<<(const model::fukur &r)
    {
        *this << r.work << r.turningSense << r.firstElement << r.lastElement << r.materialNumber
              << r.regionNumber << r.loopLength;
        for (const auto &l : r.loops)
            *this << l;
        return *this << r.labelX << r.labelY << r.flags << r.materialObject;
    }
    Writer &operator<<(const model::PointRestraintRecord &r)
    {
        return *this << r.keyPoint << r.value1 << r.value2;
    }
    Writer &operator<<(const model::PointLoadRecord &r)
    {
        return *this << r.keyPoint << r.fx << r.fy;
    }
    Writer &operator<<(const model::SurfaceRestraintRecord &r)
    {
        return *this << r.segment << r.v1Start << r.v1End << r.v2Start << r.v2End;
    }
    Writer &operator<<(const model::SegmentLoadRecord &r)
    {
        return *this << r.segment << r.v1Start << r.v1End << r.v2Start << r.v2End << r.extra1
                     << r.extra2;
    }
    Writer &operator<<(const model::ArbitraryLoadRecord &r)
    {
        return *this << r.segment << r.pointCount << r.x << r.y << r.value1 << r.value2;
    }
    Writer &operator<<(const model::ObjRef &o) { return *this << o.kind << o.index; }
    Writer &operator<<(const model::C2DQLoadValue &v)
    {
        return *this << v.position << v.value1 << v.value2 << v.value3;
    }
    Writer &operator<<(const model::C2DQLoad &l)
    {
        return *this << l.objects << l.reserved1 << l.reserved2 << l.reserved3 << l.firstKeyPoint
                     << l.lastKeyPoint << l.kindMask << l.heldKind << l.reserved4 << l.values
                     << l.setting1 << l.setting2 << l.setting3;
    }
    Writer &operator<<(const model::MaterialName &m) { return *this << m.name << m.brushIndex; }
    Writer &operator<<(const model::C2DQLoadList &l)
    {
        return *this << l.name << l.factor << l.loads;
    }
    Writer &operator<<(const model::StoreLimits &l) { return *this << l.M_0 << l.M_1 << l.M_x; }
    Writer &operator<<(const model::CPreDoc &d)
    {
        return *this << d.hasFile << d.modified << d.printModified << d.path << d.fileVersion
                     << d.printFile << d.pageDocument
                     << reinterpret_cast<std::uintptr_t>(d.opened.get());
    }

private:
    std::vector<uint8_t> &m_out;
};

} // namespace

std::vector<uint8_t> Snapshot(const model::ModelData &s, const Selection &selection)
{
    std::vector<uint8_t> out;
    out.reserve(1 << 20);
    Writer w(out);
    w << s.limits();
#define KX_WRITE(member) w << s.member;
    KX_MODEL_MEMBERS(KX_WRITE)
#undef KX_WRITE
    w << selection.segments << selection.keyPoints;
    return out;
}

int point(model::ModelData &s, float x, float y)
{
    const int n = AddKeyPoint(s, {x, y});
    if (n < 0)
        throw std::runtime_error("key-point table full");
    return n - 1;
}

int Line(model::ModelData &s, int a, int b)
{
    if (!addStraightSegment(s, a, b).ok())
        throw std::runtime_error("segment refused");
    return s.segmentCount - 1;
}

} // namespace kx::pre::testing
