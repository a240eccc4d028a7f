// A later step's stress block holds one zeroed record per stress point after its node map, and
// the directory entry points at its end.

#include "solver/excavation/stress_block.h"

#include "solver/io/byte_order.h"
#include "solver/io/result_file.h"
#include "solver/testing/temp_dir.h"

#include <gtest/gtest.h>

namespace kx::solver {
namespace {

TEST(StressBlock, OneZeroRecordPerPointAfterTheNodeMap)
{
    SolverModel m;
    m.resizeNodes(8);
    m.resizeElements(3);
    const int types[3] = {etype::Quad8, etype::Joint, etype::Beam};
    for (int e = 1; e <= 3; ++e)
        m.elements(e).word(10) = static_cast<int16_t>(types[e - 1]);
    testing::TempDir dir;
    io::RecordFile rst;
    ASSERT_TRUE(rst.open(dir.file("r.RST"), 44));
    // Stale bytes where the block goes, as a restarted run finds them.
    std::vector<std::byte> stale(44, std::byte{0x5a});
    for (int32_t r = 50; r <= 60; ++r)
        ASSERT_TRUE(rst.write(r, stale));
    ASSERT_TRUE(io::writeResultEntry(rst, 2, {45, 48, 49, 0, 0}));
    ASSERT_TRUE(layOutStressBlock(rst, 2, m));
    io::ResultEntry entry{};
    ASSERT_TRUE(io::readResultEntry(rst, 2, entry));
    EXPECT_EQ(entry, (io::ResultEntry{45, 48, 49, 49 + 4 + 2 + 1, 49 + 4 + 2 + 1}));
    std::vector<std::byte> rec(44);
    for (int32_t r = 50; r <= 56; ++r) {
        ASSERT_TRUE(rst.read(r, rec));
        for (std::byte b : rec)
            EXPECT_EQ(b, std::byte{0}) << "record " << r;
    }
    ASSERT_TRUE(rst.read(57, rec));
    EXPECT_EQ(rec[0], std::byte{0x5a}); // beyond the block: untouched
    rst.close(true);
}

} // namespace
} // namespace kx::solver
