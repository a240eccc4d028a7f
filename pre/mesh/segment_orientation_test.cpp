// Normalising segment directions makes every first appearance positive and is undone exactly by
// the restore, node chains included.
#include "pre/mesh/segment_orientation.h"
#include "pre/mesh/testing/model_builder.h"

#include "library/utilities/debug_trace.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

namespace kx::mesh {
namespace {
using kx::testing_support::operator<<;

using testing::ModelBuilder;

// What the restore has to bring back exactly: the segment ends and the signed region entries. Node
// chains are left out, because the test compares them separately.
struct Snapshot
{
    std::vector<std::pair<int, int>> ends;
    std::vector<int> entries;
    bool operator==(const Snapshot &) const = default;
};

// Entries are flattened in region, side and index order, so a sign that differs at one place makes
// two snapshots unequal.
Snapshot snap(const model::ModelData &store)
{
    Snapshot s;
    for (int i = 0; i < store.segmentCount; ++i)
        s.ends.push_back({store.SegmentTable[i].startKeyPoint, store.SegmentTable[i].endKeyPoint});
    for (int r = 0; r < store.regionCount; ++r)
        for (int side = 0; side < 4; ++side)
            for (int i = 0; i < store.RegionTable[r].loopLength[side]; ++i)
                s.entries.push_back(store.RegionTable[r].loops[side][i]);
    return s;
}

struct OrientationCase
{
    const char *name;
    bool firstNegative; // region 1 uses its right side backwards
    bool shared;        // a second region shares that side
    size_t records;
    // Holds a single sign when the side is not shared; the test reads the second one only for
    // shared cases.
    std::vector<int> signs; // of the shared side's entries in region 1 and region 2
};

class OrientationTest : public ::testing::TestWithParam<OrientationCase>
{
};

TEST_P(OrientationTest, NormaliseAndRestore)
{
    const OrientationCase &c = GetParam();
    model::ModelData store;
    ModelBuilder b(store);
    int k0 = b.kp(0, 0), k1 = b.kp(2, 0), k2 = b.kp(2, 2), k3 = b.kp(0, 2);
    int bottom = b.seg(k0, k1, 1), top = b.seg(k2, k3, 1), left = b.seg(k3, k0, 1);
    // In the negative cases the side is drawn downwards, from (2, 2) to (2, 0), and entered as
    // -right, so region 1 still walks its boundary counter-clockwise.
    int right = c.firstNegative ? b.seg(k2, k1, 3) : b.seg(k1, k2, 3);
    b.region({{{bottom}, {c.firstNegative ? -right : right}, {top}, {left}}});
    if (c.shared) {
        // The second region lies to the right and walks the common side downwards, against region
        // 1, so its entry always has the opposite sign.
        int k4 = b.kp(4, 0), k5 = b.kp(4, 2);
        b.region({{{b.seg(k1, k4, 1)},
                   {b.seg(k4, k5, 3)},
                   {b.seg(k5, k2, 1)},
                   {c.firstNegative ? right : -right}}});
    }
    // Taken before normalising, which changes ends and signs in place.
    Snapshot original = snap(store);
    std::vector<CSegDirInf> changes;
    NormalizeSegmentDirections(store, changes);
    EXPECT_EQ(changes.size(), c.records);
    // Segment numbers are 1-based and carry the direction as their sign, so the expected entry is
    // the sign times the number.
    EXPECT_EQ(store.RegionTable[0].loops[1][0], c.signs[0] * right);
    if (c.shared) {
        EXPECT_EQ(store.RegionTable[1].loops[3][0], c.signs[1] * right);
    }
    // Whichever way the side was drawn, it must now run upwards from k1, because region 1 meets it
    // first.
    EXPECT_EQ(store.SegmentTable[right - 1].startKeyPoint, k1);
    EXPECT_EQ(store.SegmentTable[right - 1].regionUse, c.shared ? 2 : 1);
    EXPECT_EQ(store.RegionTable[0].turningSense, 1);
    // A chain written along the normalised direction is reversed by the restore.
    for (int k = 0; k < 7; ++k)
        store.SegmentTable[right - 1].nodeChain[k] = static_cast<uint16_t>(k + 1);
    RestoreSegmentDirections(store, changes);
    EXPECT_EQ(snap(store), original);
    // With 3 divisions the chain has 7 positions. One record means the segment was turned, so
    // position 0 holds 7 after the restore; with no record it still holds 1.
    const auto &chain = store.SegmentTable[right - 1].nodeChain;
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(chain[k], c.records ? 7 - k : k + 1);
}

// The last case needs no record although region 2 enters the side negatively: region 1 has already
// met it as positive.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrientationTest,
    ::testing::Values(OrientationCase{"alreadyPositive", false, false, 0, {1}},
                      OrientationCase{"singleNegative", true, false, 1, {1}},
                      OrientationCase{"sharedFirstNegative", true, true, 1, {1, -1}},
                      OrientationCase{"sharedFirstPositive", false, true, 0, {1, -1}}),
    kx::testing_support::CaseName{});

TEST(TurningSense, AWrongStoredSenseIsCorrectedAndTraced)
{
    model::ModelData store;
    ModelBuilder b(store);
    b.quad({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, {1, 1, 1, 1});
    b.quad({{{2, 0}, {4, 0}, {4, 2}, {2, 2}}}, {1, 1, 1, 1});
    store.RegionTable[1].turningSense = -1; // counter-clockwise, stored the other way
    testing_support::EnvScope trace(DebugTraceVariable, "1");
    ::testing::internal::CaptureStderr();
    std::vector<CSegDirInf> changes;
    NormalizeSegmentDirections(store, changes);
    // The whole output is compared, so region 0, whose sense was right, must not be traced. The
    // message gives the 0-based region index 1, the stored sense -1 and the corrected sense 1.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "副領域1の回転方向が不正(-1)ですので、補正しました(1).\n");
    EXPECT_EQ(store.RegionTable[0].turningSense, 1);
    EXPECT_EQ(store.RegionTable[1].turningSense, 1);
}

} // namespace
} // namespace kx::mesh
