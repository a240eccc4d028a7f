// The pre-processor's 48-byte view record begins with the shared view: it converts to the shared
// record and back with every byte as it was, and a new record holds the new window's defaults.
#include "model/view_transform.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace kx::model {
namespace {

ViewTransform everyFieldSet()
{
    ViewTransform t;
    t.originX = -123456;
    t.originY = 654321;
    t.height = 480;
    t.width = 640;
    t.scale = 2.75f;
    t.grid1[0] = -1.5f;
    t.grid1[1] = 2.25f;
    t.grid2[0] = 7.0f;
    t.grid2[1] = 9.5f;
    t.gridSpacingX = 0.5f;
    t.gridSpacingY = 0.25f;
    t.gridFlag = 3;
    return t;
}

TEST(ViewTransform, ConvertsToTheSharedViewAndBackWithItsBytesUnchanged)
{
    const ViewTransform t = everyFieldSet();
    std::array<unsigned char, 48> bytes;
    static_assert(sizeof bytes == sizeof t);
    std::memcpy(bytes.data(), &t, sizeof t);

    // To the shared record: its fields are the record's first bytes.
    const view::View shared = t;
    EXPECT_EQ(std::memcmp(&shared, bytes.data(), sizeof shared), 0);

    // And back into a record whose view has moved since: every byte is the stored one again.
    ViewTransform moved = t;
    moved.originX = 5;
    moved.scale = 100.0f;
    moved.width = 1;
    static_cast<view::View &>(moved) = shared;
    EXPECT_EQ(std::memcmp(&moved, bytes.data(), sizeof moved), 0);
}

TEST(ViewTransform, ANewRecordHoldsTheDefaultViewAndGrid)
{
    const ViewTransform fresh;
    EXPECT_EQ(fresh.originX, 50);
    EXPECT_EQ(fresh.originY, 50);
    EXPECT_EQ(fresh.width, 0);
    EXPECT_EQ(fresh.height, 0);
    EXPECT_EQ(fresh.scale, 3.6f);
    EXPECT_EQ(fresh.grid2[0], 10.0f);
    EXPECT_EQ(fresh.gridSpacingX, 10.0f);
    EXPECT_EQ(fresh.gridSpacingY, 10.0f);
    EXPECT_EQ(fresh.gridFlag, 0);
}

} // namespace
} // namespace kx::model
