// Guards: the store's snapshot and the model comparison of tests see every member of the model,
// so a test that a refused edit left the store as it was cannot miss a changed setting.
#include "pre/core/testing/store_snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "model/file/testing/model_difference.h"
#include "model/file/testing/model_members.h"

namespace kx::pre {
namespace {

// One row of the member test. The change must alter that member alone and leave it different from
// its default, since the test applies it to a copy of a default model and expects the comparison
// to answer with exactly this name.
struct MemberCase
{
    std::string name; // the member as ModelData names it
    std::function<void(model::ModelData &)> change;
};

// The table is built on the first call and then shared: the parameterised test runs once per row,
// and HasItsRow checks the same rows against the model's member list. A new model member needs a
// row here.
const std::vector<MemberCase> &memberCases()
{
    using D = model::ModelData;
    static const std::vector<MemberCase> cases = {
        {"KeyPointTable", [](D &d) { d.KeyPointTable[3].x = 1.5f; }},
        {"SegmentTable", [](D &d) { d.SegmentTable[3].divisionCount = 4; }},
        {"CircleTable", [](D &d) { d.CircleTable[3].cx = 1.5f; }},
        {"EllipseTable", [](D &d) { d.EllipseTable[3].ratio = 0.5f; }},
        {"RegionTable", [](D &d) { d.RegionTable[3].materialNumber = 2; }},
        {"keyPointCount", [](D &d) { d.keyPointCount = 1; }},
        {"segmentCount", [](D &d) { d.segmentCount = 1; }},
        {"circleCount", [](D &d) { d.circleCount = 1; }},
        {"ellipseCount", [](D &d) { d.ellipseCount = 1; }},
        {"regionCount", [](D &d) { d.regionCount = 1; }},
        {"ElementTable", [](D &d) { d.ElementTable[5] = 2; }},
        {"NodeCoordTable", [](D &d) { d.NodeCoordTable[5] = 2.0f; }},
        {"elementCount", [](D &d) { d.elementCount = 1; }},
        {"nodeCount", [](D &d) { d.nodeCount = 1; }},
        {"meshGenerated", [](D &d) { d.meshGenerated = 1; }},
        {"meshRegionCounter", [](D &d) { d.meshRegionCounter = 2; }},
        {"meshCounter", [](D &d) { d.meshCounter = 2; }},
        {"GroupCountTable", [](D &d) { d.GroupCountTable[1] = 3; }},
        {"GroupValueTable", [](D &d) { d.GroupValueTable[1] = 3; }},
        {"GroupMemberTable", [](D &d) { d.GroupMemberTable[1] = 3; }},
        {"groupCount", [](D &d) { d.groupCount = 1; }},
        {"MaterialTable", [](D &d) { d.MaterialTable[2] = 7.0f; }},
        {"MaterialExtraTable", [](D &d) { d.MaterialExtraTable[2] = 7.0f; }},
        {"materialCount", [](D &d) { d.materialCount = 1; }},
        {"MaterialNames",
         [](D &d) {
             // Appending makes the list longer, which is a difference whatever it held before.
             d.MaterialNames.push_back({"sand", 2});
         }},
        {"PairTable", [](D &d) { d.PairTable[1] = 4; }},
        {"pairCount", [](D &d) { d.pairCount = 1; }},
        {"WireSetTable", [](D &d) { d.WireSetTable[1][0] = 2.0f; }},
        {"BeamSetTable", [](D &d) { d.BeamSetTable[1][0] = 2.0f; }},
        {"ContactSetTable", [](D &d) { d.ContactSetTable[1][0] = 2.0f; }},
        {"wireSetCount", [](D &d) { d.wireSetCount = 1; }},
        {"beamSetCount", [](D &d) { d.beamSetCount = 1; }},
        {"contactSetCount", [](D &d) { d.contactSetCount = 1; }},
        {"PointLoadTable", [](D &d) { d.PointLoadTable[0].fx = 3.0f; }},
        {"PointRestraintTable", [](D &d) { d.PointRestraintTable[0].value1 = 3.0f; }},
        {"SurfaceRestraintTable", [](D &d) { d.SurfaceRestraintTable[0].v1Start = 3.0f; }},
        {"SegmentLoadTable", [](D &d) { d.SegmentLoadTable[0].v1Start = 3.0f; }},
        {"ArbitraryLoadTable", [](D &d) { d.ArbitraryLoadTable[0].pointCount = 3; }},
        {"pointRestraintCount", [](D &d) { d.pointRestraintCount = 1; }},
        {"surfaceRestraintCount", [](D &d) { d.surfaceRestraintCount = 1; }},
        {"pointLoadCount", [](D &d) { d.pointLoadCount = 1; }},
        {"segmentLoadCount", [](D &d) { d.segmentLoadCount = 1; }},
        {"arbitraryLoadCount", [](D &d) { d.arbitraryLoadCount = 1; }},
        {"sixthConditionCount", [](D &d) { d.sixthConditionCount = 1; }},
        {"LoadList", [](D &d) { d.LoadList.factor = 2.0; }},
        {"stepKindBits", [](D &d) { d.stepKindBits = 1; }},
        {"ProblemType", [](D &d) { d.ProblemType = 2; }},
        {"MaterialModel", [](D &d) { d.MaterialModel = 1; }},
        {"NonlinearModel", [](D &d) { d.NonlinearModel = 1; }},
        {"MaxIterations", [](D &d) { d.MaxIterations = 31; }},
        {"NormPercent", [](D &d) { d.NormPercent = 2; }},
        {"IncrementCount", [](D &d) { d.IncrementCount = 2; }},
        {"LoadIncrementRatios", [](D &d) { d.LoadIncrementRatios.push_back(0.5f); }},
        {"StepCount", [](D &d) { d.StepCount = 2; }},
        {"CurrentStep", [](D &d) { d.CurrentStep = 2; }},
        {"STEP_0", [](D &d) { d.STEP_0 = 2; }},
        {"openFlag", [](D &d) { d.openFlag = 0; }},
        {"T_open", [](D &d) { d.T_open = 50.0f; }},
        {"T_open0", [](D &d) { d.T_open0 = 50.0f; }},
        {"ropen", [](D &d) { d.ropen = 50.0f; }},
        {"extendedModel", [](D &d) { d.extendedModel[1] = 1; }},
        {"meshRecordCursor", [](D &d) { d.meshRecordCursor = 1; }},
        {"Doc", [](D &d) { d.Doc.modified = 1; }},
    };
    return cases;
}

// Carries the row to the test body. The plain TEST further down shares the suite name but does not
// use this fixture; the parameterised runs are reported under the prefix Members.
class EveryMember : public ::testing::TestWithParam<MemberCase>
{
};

TEST_P(EveryMember, IsSeenByTheSnapshotAndTheComparison)
{
    const model::ModelData before;
    model::ModelData after = before;
    GetParam().change(after);
    // The two models differ in one member, so equal snapshots mean that the snapshot does not hold
    // it or its == passes over it.
    EXPECT_FALSE(testing::Snapshot(before) == testing::Snapshot(after));
    // The exact name is asked for, not just some difference, so a change reported under a
    // neighbouring member fails too.
    EXPECT_EQ(model::file::testing::modelDifference(before, after), GetParam().name);
}

// GoogleTest accepts letters, digits and underscores in these names and refuses duplicates. Member
// names are C++ identifiers, so they fit, but each may have one row only.
INSTANTIATE_TEST_SUITE_P(Members, EveryMember, ::testing::ValuesIn(memberCases()),
                         [](const auto &info) { return info.param.name; });

// Keeps the table complete in both directions: a listed member without a row fails, and so does a
// row whose name has left the list.
TEST(EveryMember, HasItsRow)
{
    std::set<std::string> listed;
// KX_MODEL_MEMBERS applies the macro to each member, and # turns the member into its text, so
// keyPointCount is inserted as "keyPointCount".
#define KX_NAME(member) listed.insert(#member);
    KX_MODEL_MEMBERS(KX_NAME)
#undef KX_NAME
    std::set<std::string> rows;
    for (const MemberCase &c : memberCases())
        rows.insert(c.name);
    EXPECT_EQ(rows, listed);
}

// A record of every kind the model holds, found in a model: every byte of the record is flipped in
// turn, and only as many bytes as the record has padding may go unseen, so a field that the
// comparisons leave out is found without naming the fields here. (The padding is counted, not
// located: this compiler's count is right where its places are not, in arrays of arrays.)
struct RecordCase
{
    std::string name;
    std::size_t size = 0;
    std::size_t padding = 0;
    // Returns the first byte of the record inside the model it is given. It is called on the
    // original and again on its copy, so the set-up must give the same content when repeated.
    std::function<unsigned char *(model::ModelData &)> record; // also sets up its surroundings
};

// GoogleTest finds this by argument-dependent lookup and prints the name; without it a failure
// would show the raw bytes of the case.
void PrintTo(const RecordCase &c, std::ostream *os)
{
    *os << c.name;
}

// Counts the bytes of T that belong to no field. A struct of a char followed by a 4-byte int
// aligned to 4 takes 8 bytes, 3 of them padding, and gives 3. A byte that is only partly padding
// keeps some of its bits and is not counted.
template <class T> std::size_t paddingBytes()
{
    static_assert(std::is_trivially_copyable_v<T>);
    alignas(T) unsigned char bytes[sizeof(T)];
    // With every bit set first, a byte that is zero after the padding is cleared can only be
    // padding.
    std::memset(bytes, 0xff, sizeof(T));
    __builtin_clear_padding(reinterpret_cast<T *>(bytes));
    return static_cast<std::size_t>(std::count(bytes, bytes + sizeof(T), 0));
}

// Hides the record's type behind a byte pointer, so that records of different types share one
// table. The accessor is captured by value because the case outlives this call.
template <class T, class Where> RecordCase recordCase(std::string name, Where where)
{
    return {std::move(name), sizeof(T), paddingBytes<T>(), [where](model::ModelData &d) {
                T &record = where(d);
                return reinterpret_cast<unsigned char *>(&record);
            }};
}

// Each row says how to reach one record in a model. The accessors spell out a reference as their
// return type: a plain auto return would hand back a copy, and flipping its bytes would leave the
// model unchanged.
std::vector<RecordCase> recordCases()
{
    using D = model::ModelData;
    namespace m = model;
    // Gives the model exactly one load with one object and one value, so that there is a record to
    // reach. On a model already set up the resizes do nothing, which lets the test call it on the
    // copy as well.
    const auto firstLoad = [](D &d) -> m::C2DQLoad & {
        d.LoadList.loads.resize(1);
        d.LoadList.loads[0].objects.resize(1);
        d.LoadList.loads[0].values.resize(1);
        return d.LoadList.loads[0];
    };
    return {
        recordCase<m::ModelScalars>("ModelScalars", [](D &d) -> m::ModelScalars & { return d; }),
        recordCase<m::StoreLimits>(
            "StoreLimits",
            [](D &d) -> m::StoreLimits & { return const_cast<m::StoreLimits &>(d.limits()); }),
        recordCase<m::CKeyPoint>("CKeyPoint",
                                 [](D &d) -> m::CKeyPoint & { return d.KeyPointTable[3]; }),
        // A curve's number counts only when there is a curve.
        recordCase<m::segment>("segment",
                               [](D &d) -> m::segment & {
                                   // Without a curve kind, flips in the curve's number would go
                                   // unseen and push the count above the padding.
                                   d.SegmentTable[3].curve.kind = m::CurveRef::Circle;
                                   return d.SegmentTable[3];
                               }),
        recordCase<m::CCircle>("CCircle", [](D &d) -> m::CCircle & { return d.CircleTable[3]; }),
        recordCase<m::CEllipse>("CEllipse",
                                [](D &d) -> m::CEllipse & { return d.EllipseTable[3]; }),
        recordCase<m::fukur>("fukur", [](D &d) -> m::fukur & { return d.RegionTable[3]; }),
        recordCase<m::PointRestraintRecord>(
            "PointRestraintRecord",
            [](D &d) -> m::PointRestraintRecord & { return d.PointRestraintTable[0]; }),
        recordCase<m::PointLoadRecord>(
            "PointLoadRecord", [](D &d) -> m::PointLoadRecord & { return d.PointLoadTable[0]; }),
        recordCase<m::SurfaceRestraintRecord>(
            "SurfaceRestraintRecord",
            [](D &d) -> m::SurfaceRestraintRecord & { return d.SurfaceRestraintTable[0]; }),
        recordCase<m::SegmentLoadRecord>(
            "SegmentLoadRecord",
            [](D &d) -> m::SegmentLoadRecord & { return d.SegmentLoadTable[0]; }),
        recordCase<m::ArbitraryLoadRecord>(
            "ArbitraryLoadRecord",
            [](D &d) -> m::ArbitraryLoadRecord & { return d.ArbitraryLoadTable[0]; }),
        recordCase<m::ObjRef>("ObjRef",
                              [firstLoad](D &d) -> m::ObjRef & { return firstLoad(d).objects[0]; }),
        recordCase<m::C2DQLoadValue>(
            "C2DQLoadValue",
            [firstLoad](D &d) -> m::C2DQLoadValue & { return firstLoad(d).values[0]; }),
    };
}

class EveryRecordField : public ::testing::TestWithParam<RecordCase>
{
};

// Flips one byte at a time in a copy and asks both comparisons about it. Bytes the snapshot misses
// are counted against the padding; for the others modelDifference must name a member.
TEST_P(EveryRecordField, IsSeenByTheSnapshotAndTheComparison)
{
    const RecordCase &c = GetParam();
    model::ModelData before;
    // The set-up runs before the snapshot and the copy are taken, so that it does not itself count
    // as a difference.
    c.record(before);
    const testing::StoreSnapshot original = testing::Snapshot(before);
    model::ModelData after = before;
    unsigned char *record = c.record(after);
    std::string unseen;
    std::size_t unseenCount = 0;
    for (std::size_t byte = 0; byte < c.size; ++byte) {
        // The low bit is enough in any byte of a float: zero becomes a tiny nonzero number.
        // Flipping the sign bit instead would give -0, which compares equal to 0 and would look
        // unseen.
        record[byte] ^= 0x01;
        if (testing::Snapshot(after) == original) {
            unseen += " " + std::to_string(byte);
            ++unseenCount;
        } else {
            const std::string named = model::file::testing::modelDifference(before, after);
            EXPECT_NE(named, "") << "byte " << byte;
            EXPECT_NE(named, "ModelScalars")
                << "byte " << byte << " has no name in the member list";
        }
        // The same XOR restores the byte. Otherwise the first visible change would stay, and every
        // later byte would appear to be seen.
        record[byte] ^= 0x01;
    }
    // The count must match exactly. With 3 bytes of padding and a 4-byte field left out of the
    // comparison, 7 bytes go unseen instead of 3, and the message lists their offsets.
    EXPECT_EQ(unseenCount, c.padding) << "bytes the snapshot does not see:" << unseen;
}

INSTANTIATE_TEST_SUITE_P(Records, EveryRecordField, ::testing::ValuesIn(recordCases()),
                         [](const auto &info) { return info.param.name; });

} // namespace
} // namespace kx::pre
