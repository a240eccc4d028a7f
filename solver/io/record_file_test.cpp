// A record file held in memory behaves on disk as one written record by record: what was written
// is there after a flush or a close (and not before a flush), gaps read as zero records, a
// partial last record is dropped when the file grows, and a file closed for deletion leaves
// nothing behind.

#include "solver/io/record_file.h"
#include "solver/testing/program_run.h"
#include "solver/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

namespace kx::solver::io {
namespace {

using testing::TempDir;

std::array<std::byte, 8> bytes(unsigned char v)
{
    std::array<std::byte, 8> b{};
    b.fill(std::byte{v});
    return b;
}

TEST(RecordFile, WritesReachTheDiskAtFlushAndClose)
{
    TempDir dir;
    const std::string path = dir.file("a.bin");
    RecordFile f;
    ASSERT_TRUE(f.open(path, 8));
    ASSERT_TRUE(f.write(3, bytes(7)));
    EXPECT_EQ(std::filesystem::file_size(path), 0u) << "written before the flush";
    ASSERT_TRUE(f.flush());
    std::vector<char> disk = testing::readFileBytes(path);
    ASSERT_EQ(disk.size(), 24u);
    EXPECT_EQ(disk[0], 0) << "the gap is zero records";
    EXPECT_EQ(disk[16], 7);
    ASSERT_TRUE(
        f.write(1, std::span<const std::byte>(bytes(5)).first(4))); // a short write keeps the rest
    f.close();
    disk = testing::readFileBytes(path);
    ASSERT_EQ(disk.size(), 24u);
    EXPECT_EQ(disk[3], 5);
    EXPECT_EQ(disk[4], 0);

    RecordFile again;
    ASSERT_TRUE(again.open(path, 8, false));
    std::array<std::byte, 8> rec{};
    EXPECT_TRUE(again.read(3, rec));
    EXPECT_EQ(rec[7], std::byte{7});
    EXPECT_FALSE(again.read(4, rec));
    EXPECT_EQ(again.recordCount(), 3);
}

TEST(RecordFile, PartialLastRecordIsDroppedWhenTheFileGrows)
{
    TempDir dir;
    const std::string path = dir.file("b.bin");
    {
        std::ofstream out(path, std::ios::binary);
        out.write("\x01\x01\x01\x01\x01\x01\x01\x01\x02\x02\x02", 11);
    }
    RecordFile f;
    ASSERT_TRUE(f.open(path, 8, false));
    EXPECT_EQ(f.recordCount(), 1);
    std::array<std::byte, 8> rec{};
    EXPECT_FALSE(f.read(2, rec));
    ASSERT_TRUE(f.write(3, bytes(9)));
    f.close();
    const std::vector<char> disk = testing::readFileBytes(path);
    ASSERT_EQ(disk.size(), 24u);
    EXPECT_EQ(disk[0], 1);
    EXPECT_EQ(disk[8], 0) << "the partial record became a zero record";
    EXPECT_EQ(disk[16], 9);
}

TEST(RecordFile, CloseForDeletionLeavesNoFile)
{
    TempDir dir;
    const std::string path = dir.file("c.bin");
    RecordFile f;
    ASSERT_TRUE(f.open(path, 4));
    ASSERT_TRUE(f.write(1000, std::span<const std::byte>(bytes(1)).first(4)));
    f.close(true);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(f.isOpen());
}

} // namespace
} // namespace kx::solver::io
