// A memory file grows in whole steps of 16384 bytes strictly above every end it reached, never
// moves before its start, and a binary file's counter follows every transfer and seek.

#include "library/files/bin_file.h"
#include "library/files/mem_file.h"

#include "library/errors/testing/error_test_host.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace kx {
namespace {

using testing::ErrorScope;
using testing::ErrorTestHost;
using testing_support::readBytes;
using testing_support::TempDir;

TEST(MemFile, GrowsInStepsStrictlyAboveTheEnd)
{
    const struct
    {
        std::uint32_t bytes;
        std::uint32_t capacity;
    } writes[] = {{0, 0}, {1, 16384}, {100, 16384}, {16383, 16384}, {16384, 32768}, {40000, 49152}};
    for (const auto &w : writes) {
        CMemfile m;
        std::vector<char> data(w.bytes, 'q');
        EXPECT_EQ(m.Write(data.data(), 1, data.size()), w.bytes);
        EXPECT_EQ(m.capacity(), w.capacity) << w.bytes;
        EXPECT_EQ(m.GetLength(), w.bytes);
        EXPECT_EQ(m.Tell(), w.bytes);
    }
}

TEST(MemFile, SeekTable)
{
    const struct
    {
        const char *name;
        std::uint32_t size;     // bytes written first
        std::uint32_t position; // then sought to from the start
        std::int32_t offset;
        int origin;
        int negate;
        std::int64_t result;
        std::uint32_t position2, size2, capacity2;
    } cases[] = {
        {"BeyondEmpty", 0, 0, 20000, fseek::Begin, 0, 20000, 20000, 20000, 32768},
        {"ToTheCapacityDoesNotGrow", 100, 100, 16384, fseek::Begin, 0, 16384, 16384, 16384, 16384},
        {"FromTheEnd", 100, 10, 4, fseek::End, 1, 96, 96, 100, 16384},
        {"BackFromCurrent", 100, 50, 20, fseek::Current, 1, 30, 30, 100, 16384},
        {"NegativeOffsetFromCurrent", 100, 50, -20, fseek::Current, 0, 30, 30, 100, 16384},
        {"OtherOriginStays", 100, 50, 7, 9, 0, 50, 50, 100, 16384},
        // Before the start: refused, nothing changes (no wrap to a huge position).
        {"BelowZeroFromCurrent", 100, 2, 5, fseek::Current, 1, -1, 2, 100, 16384},
        {"BelowZeroFromEnd", 4, 4, -10, fseek::End, 0, -1, 4, 4, 16384},
        {"BelowZeroFromStart", 4, 1, -1, fseek::Begin, 0, -1, 1, 4, 16384},
        {"NegatedNegativeIsForward", 4, 0, -3, fseek::Begin, 1, 3, 3, 4, 16384},
    };
    for (const auto &c : cases) {
        CMemfile m;
        std::vector<char> data(c.size, 'd');
        m.Write(data.data(), 1, data.size());
        m.Seek(static_cast<std::int32_t>(c.position), fseek::Begin);
        EXPECT_EQ(m.Seek(c.offset, c.origin, c.negate), c.result) << c.name;
        EXPECT_EQ(m.Tell(), c.position2) << c.name;
        EXPECT_EQ(m.GetLength(), c.size2) << c.name;
        EXPECT_EQ(m.capacity(), c.capacity2) << c.name;
    }
}

TEST(MemFile, ReadsWhatIsLeftAndResets)
{
    CMemfile m;
    m << "0123456789"
      << "abcdef";
    m.Seek(4, fseek::End, 1);
    char buf[10] = {};
    EXPECT_EQ(m.ReadRaw(buf, 1, 10), 4u);
    EXPECT_EQ(std::string(buf, 4), "cdef");
    EXPECT_EQ(m.ReadRaw(buf, 1, 10), 0u);
    EXPECT_EQ(m.IsEOF(), 1);

    // Bytes a seek skipped over read as zeros, never as stale memory.
    m.Seek(100, fseek::Begin);
    m << 'z';
    m.Seek(50, fseek::Begin);
    char gap = 'x';
    m >> gap;
    EXPECT_EQ(gap, 0);

    ASSERT_NE(m.GetBuffer(), nullptr);
    EXPECT_EQ(0, std::memcmp(m.GetBuffer(), "0123456789abcdef", 16));
    m.Reset();
    EXPECT_EQ(m.GetLength(), 0u);
    EXPECT_EQ(m.GetBuffer(), nullptr);
    EXPECT_EQ(m.capacity(), 0u);
    EXPECT_EQ(m.Tell(), 0u);
}

TEST(MemFile, ReadLineStopsAtTheEndOfTheData)
{
    CMemfile m;
    m << "PKT4\nxy";
    m.Seek(0, fseek::Begin);
    char buf[10];
    EXPECT_EQ(m.ReadLine(buf, sizeof buf, '\n'), 3);
    EXPECT_STREQ(buf, "PKT4");
    EXPECT_EQ(m.ReadLine(buf, sizeof buf, '\n'), 1);
    EXPECT_STREQ(buf, "xy");
    EXPECT_EQ(m.ReadLine(buf, sizeof buf, '\n'), -1);
}

TEST(MemFile, OversizedWritesFailAsOutOfMemory)
{
    CMemfile m;
    char byte = 1;
    EXPECT_THROW(m.WriteRaw(&byte, 1, static_cast<std::size_t>(CMemfile::MaxSize) + 1),
                 std::bad_alloc);
    EXPECT_EQ(m.GetLength(), 0u);
    EXPECT_EQ(m.Seek(-1, fseek::Begin), -1); // and the largest seek target is bounded too
}

TEST(BinFile, CounterFollowsTransfersAndSeeks)
{
    TempDir dir;
    ErrorTestHost host;
    ErrorScope scope(host);
    std::string path = dir.file("work.bin");
    {
        CBinfile f(path, fmode::Write); // opened binary whatever the mode says
        f << 1.0 << 7;
        EXPECT_EQ(f.Tell(), 12u);
        EXPECT_EQ(f.Seek(4, fseek::Begin), 1);
        EXPECT_EQ(f.Tell(), 4u);
        f << static_cast<short>(-1) << endl;
        EXPECT_EQ(f.Tell(), 6u);
        // A move before the start is refused: nothing is reported, the counter holds -1.
        EXPECT_EQ(f.Seek(100, fseek::Current, 1), 1);
        EXPECT_EQ(f.Tell(), 0xFFFFFFFFu);
        EXPECT_TRUE(host.shown.empty());
    }
    EXPECT_EQ(readBytes(path).size(), 12u);
    CBinfile f(path, fmode::Read);
    double d = 0;
    f >> d;
    EXPECT_NE(d, 1.0); // bytes 4 and 5 were overwritten
    EXPECT_EQ(f.Tell(), 8u);
    EXPECT_EQ(f.IsEOF(), 0);
    int i = 0;
    f >> i;
    EXPECT_EQ(i, 7);
    EXPECT_EQ(f.IsEOF(), 1);
    EXPECT_TRUE(host.shown.empty());
    // Without a file a seek does nothing.
    CMemfile none;
    EXPECT_EQ(static_cast<CBinfile &>(none).CBinfile::Seek(0, fseek::Begin), 0);
}

} // namespace
} // namespace kx
