/*
 * Checks readMemberResults against models whose result bytes a fixture lays out. One parameterized
 * test runs beam records through sound and damaged variants: a case's damage function alters the
 * built model before the read, and the test then compares the outcome and the first values. Two
 * further tests cover contact surfaces, whose records follow the chains in chainsAsRead rather
 * than segment order.
 */
#include "post/core/member_results.h"

#include "platform/formats/result_layout.h"
#include "platform/testing/case_names.h"
#include "post/core/testing/stored_members.h"

#include <gtest/gtest.h>

#include <limits>

namespace kx::post {
namespace {

using testing::StoredBeams;
using testing::StoredContacts;

struct ReadCase
{
    const char *name;
    int recordLength;
    std::vector<int> solids;
    // Null leaves the model as StoredBeams built it.
    void (*damage)(StoredBeams &);
    bool read;
    float shear; // of the first record
};

const ReadCase kReadCases[] = {
    {"forty_byte_records_have_no_shear", 40, {Quad8}, nullptr, true, 0.0f},
    {"forty_four_byte_records_carry_the_shear", 44, {Quad8}, nullptr, true, 30.0f},
    {"records_cut_short",
     40,
     {Quad8},
     [](StoredBeams &s) { s.m.resultData.resize(s.m.resultData.size() - 40); },
     false,
     0},
    {"a_value_that_is_not_a_number",
     40,
     {Quad8},
     [](StoredBeams &s) {
         // The NaN goes into the record after the one at beamsAt, so a check of the first beam
         // record alone would not notice it.
         s.put(std::size_t(s.beamsAt + 1) * 40 + rst::BeamMoment,
               std::numeric_limits<float>::quiet_NaN());
     },
     false,
     0},
    {"more_divisions_than_beam_elements",
     40,
     {Quad8},
     [](StoredBeams &s) { s.m.segments[0].divisions = 2; },
     false,
     0},
    {"fewer_divisions_than_beam_elements",
     40,
     {Quad8},
     [](StoredBeams &s) {
         // The result data grows by one 40-byte record along with the element, so the byte count
         // still fits the mesh and only the segment's divisions disagree.
         s.m.elements.push_back(Element{{}, 1, Beam});
         ++s.m.elementCount;
         s.m.resultData.resize(s.m.resultData.size() + 40);
     },
     false,
     0},
    {"infinite_elements_have_four_records_and_triangles_three",
     40,
     {Tri6, Infinite5, Tri6},
     nullptr,
     true,
     0.0f},
    {"no_results", 40, {Quad8}, [](StoredBeams &s) { s.m.resultData.clear(); }, false, 0},
};

class StoredMemberRecords : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(StoredMemberRecords, AreReadOnlyWhenTheyMatchTheMembers)
{
    const ReadCase &c = GetParam();
    StoredBeams s(c.recordLength, c.solids);
    if (c.damage)
        c.damage(s);
    const auto r = readMemberResults(s.m, kMemberBeam);
    ASSERT_EQ(r.has_value(), c.read);
    if (!r)
        return;
    // One segment of one division with two elements gives two values, 20 and 21 in v[1]. Records
    // counted wrongly ahead of the beams would shift the read and change these numbers.
    ASSERT_EQ(r->size(), 1u);
    ASSERT_EQ((*r)[0].values.size(), 2u);
    const MemberValue &v = (*r)[0].values[0];
    EXPECT_EQ(v.x, 0.5f);
    EXPECT_EQ(v.v[0], 10.0f);
    EXPECT_EQ(v.v[1], 20.0f);
    EXPECT_EQ(v.v[2], c.shear);
    EXPECT_EQ((*r)[0].values[1].v[1], 21.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredMemberRecords, ::testing::ValuesIn(kReadCases),
                         testing_support::CaseName{});

TEST(ContactSurfaceRecords, FollowTheMeshedChainsEachSegmentFromItsStart)
{
    StoredContacts s;
    const auto r = readMemberResults(s.m, kMemberContact);
    ASSERT_TRUE(r.has_value());
    ASSERT_EQ(r->size(), 2u);
    // Segment indexes count from 0 and chain entries from 1; segment 1 comes first because its
    // chain entry does.
    EXPECT_EQ((*r)[0].segment, 1);
    EXPECT_EQ((*r)[1].segment, 0);
    ASSERT_EQ((*r)[1].values.size(), 2u);
    EXPECT_EQ((*r)[1].values[0].x, 0.25f);
    EXPECT_EQ((*r)[1].values[0].v[0], 3.0f);
    EXPECT_EQ((*r)[1].values[0].v[1], -12.0f);
}

TEST(ContactSurfaceRecords, ThatDoNotMatchTheChainsAreNotRead)
{
    {
        StoredContacts s(2); // two divisions a segment: eight records wanted, four stored
        EXPECT_FALSE(readMemberResults(s.m, kMemberContact).has_value());
    }
    {
        StoredContacts s;
        s.m.chainsAsRead = {{0, {2, 4}}}; // no segment 4
        EXPECT_FALSE(readMemberResults(s.m, kMemberContact).has_value());
    }
    {
        StoredContacts s;
        s.m.chainsAsRead = {{0, {2}}}; // a segment left out: records to spare
        EXPECT_FALSE(readMemberResults(s.m, kMemberContact).has_value());
    }
}

} // namespace
} // namespace kx::post
