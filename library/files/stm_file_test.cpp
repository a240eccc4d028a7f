// A compound-file stream behind its 8192-byte buffer reaches the stream in whole blocks, moves
// inside the loaded block without touching the stream, and names the element in every report.

#include "library/files/stg_file.h"
#include "library/files/stm_file.h"

#include "library/errors/testing/error_test_host.h"
#include "library/strings/string_table.h"
#include "platform/files/atomic_replace.h"
#include "platform/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx {
namespace {

using testing::ErrorScope;
using testing::ErrorTestHost;
using testing_support::TempDir;
using testing_support::writeBytes;

// Builds expected report texts from the string resources, so the tests need not spell out the
// wording.
std::string lib(int id)
{
    return LoadStringFrom(id, GetResourceModule());
}

// Counts the transfers that reach the stream.
class CountingStream : public CStmfile
{
public:
    using CStmfile::CStmfile;
    int seeks = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> writes; // position, bytes
    int reads = 0;

    int StreamSeek(std::uint32_t offset, int origin, int negate) override
    {
        ++seeks;
        return CStmfile::StreamSeek(offset, origin, negate);
    }
    std::uint32_t StreamWrite(const void *buffer, std::uint32_t count) override
    {
        // The position is taken before the base call, because the write moves it. The stream must
        // be open here, as stream() is used without a check.
        writes.emplace_back(static_cast<std::uint32_t>(stream()->position()), count);
        return CStmfile::StreamWrite(buffer, count);
    }
    std::uint32_t StreamRead(void *buffer, std::uint32_t count) override
    {
        ++reads;
        return CStmfile::StreamRead(buffer, count);
    }
};

class StreamFile : public ::testing::Test
{
protected:
    // The order of these members matters: path is built from dir, and scope from host. Destruction
    // runs backwards, so scope ends while host still exists, and the folder goes last.
    TempDir dir;
    std::string path = dir.file("model.pmxl");
    ErrorTestHost host;
    ErrorScope scope{host};
};

TEST_F(StreamFile, WritesReachTheStreamInWholeBlocks)
{
    std::vector<char> data(10000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7);
    {
        CStgfile root(path, 4, fshare::Exclusive);
        CountingStream s(root, "Quiva.DAT", 1, fshare::Exclusive);
        // The first 8192 bytes fill the buffer and go out at once; the other 1808 wait for Close.
        EXPECT_EQ(s.WriteRaw(data.data(), 1, data.size()), 10000u);
        ASSERT_EQ(s.writes.size(), 1u);
        EXPECT_EQ(s.writes[0], std::make_pair(0u, 8192u));
        EXPECT_EQ(s.reads, 0); // a write-only stream never reads
        EXPECT_EQ(s.Tell(), 10000u);
        EXPECT_EQ(s.GetLength(), 8192u); // the buffered 1808 bytes are not yet in the stream
        // Closed by hand, because from the base destructor the counting overrides would no longer
        // be called and the second write would go unrecorded.
        s.Close();
        EXPECT_EQ(s.writes.size(), 2u);
        EXPECT_EQ(s.writes[1], std::make_pair(8192u, 1808u));
        EXPECT_EQ(root.Close(), S_OK);
    }
    CStgfile root(path, 0, fshare::Exclusive);
    CStmfile s(root, "Quiva.DAT", 0, fshare::Exclusive);
    EXPECT_EQ(s.GetLength(), 10000u);
    std::vector<char> back(12000);
    // Asks for more than there is: the first block gives 8192 bytes, the second 1808, and that
    // short block ends the read.
    EXPECT_EQ(s.ReadRaw(back.data(), 1, back.size()), 10000u);
    back.resize(10000);
    EXPECT_EQ(back, data);
    EXPECT_EQ(s.ReadRaw(back.data(), 1, 10), 0u);
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(StreamFile, SeeksInsideTheBlockTouchNothing)
{
    CStgfile root(path, 4, fshare::Exclusive);
    {
        // 3000 ints of 4 bytes span two blocks, and int i lies at offset 4 * i. The end of the
        // scope flushes the last 3808 bytes before the stream is opened again.
        CStmfile w(root, "Quiva.MSH", 1, fshare::Exclusive);
        for (int i = 0; i < 3000; ++i)
            w << i; // 12000 bytes
    }
    CountingStream s(root, "Quiva.MSH", 3, fshare::Exclusive);
    int v = -1;
    s >> v;
    EXPECT_EQ(v, 0);
    // The first read has loaded bytes 0 to 8191. From here the counts must stand still until a
    // seek leaves that block.
    int seeks = s.seeks;
    int reads = s.reads;
    // Offset 400 holds int 100, and reading it leaves the position at 404; 8 back is 396, which is
    // int 99.
    EXPECT_EQ(s.Seek(400, fseek::Begin), 1);
    s >> v;
    EXPECT_EQ(v, 100);
    EXPECT_EQ(s.Seek(8, fseek::Current, 1), 1); // backwards inside the block
    s >> v;
    EXPECT_EQ(v, 99);
    EXPECT_EQ(s.seeks, seeks);
    EXPECT_EQ(s.reads, reads);

    // Outside the block: flush, then a stream seek; backwards across blocks too.
    EXPECT_EQ(s.Seek(10000, fseek::Begin), 1);
    // 10000 / 4 = 2500. The read ends at 10004, and 9004 back gives 1000, which is int 250.
    s >> v;
    EXPECT_EQ(v, 2500);
    EXPECT_GT(s.seeks, seeks);
    EXPECT_EQ(s.Seek(9004, fseek::Current, 1), 1);
    s >> v;
    EXPECT_EQ(v, 250);
    // 4 before the end of 12000 is 11996, the last int; reading it brings Tell up to the length,
    // so IsEOF gives 1.
    EXPECT_EQ(s.Seek(4, fseek::End, 1), 1);
    s >> v;
    EXPECT_EQ(v, 2999);
    EXPECT_EQ(s.IsEOF(), 1);

    // Overwriting in place keeps the bytes around it.
    s.Seek(8, fseek::Begin);
    // The seek to 8 started a new block there, so m_high is only 4 after this write and Close
    // sends just bytes 8 to 11.
    s << -5;
    s.Close();
    CStmfile r(root, "Quiva.MSH", 0, fshare::Exclusive);
    int a = 0, b = 0, c = 0;
    r >> a >> b >> c;
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, -5);
    EXPECT_EQ(r.GetLength(), 12000u);
    EXPECT_TRUE(host.shown.empty());
}

TEST_F(StreamFile, CreateReplacesAnExistingStream)
{
    CStgfile root(path, 4, fshare::Exclusive);
    {
        CStmfile s(root, "PrintDoc.PRE", 1, fshare::Exclusive);
        s << "a long old content";
    }
    {
        CStmfile s(root, "PrintDoc.PRE", 1, fshare::Exclusive);
        s << "new";
    }
    CStmfile s(root, "PrintDoc.PRE", 0, fshare::Exclusive);
    // 3, not the 18 of the first text: creating drops the old bytes instead of overwriting their
    // start.
    EXPECT_EQ(s.GetLength(), 3u);
}

TEST_F(StreamFile, AMissingStreamIsReportedWithItsPath)
{
    CStgfile root(path, 4, fshare::Exclusive);
    CStgfile step(root, "Step_1", 4, fshare::Exclusive);
    host.errorAnswers = {errans::Continue};
    CStmfile s;
    EXPECT_EQ(s.Open(step, "Quiva.MSH", 3, fshare::Exclusive), STG_E_FILENOTFOUND);
    EXPECT_FALSE(s.isOpen());
    ASSERT_EQ(host.errorDialogCount(), 1);
    // The flags appear as 12 in hexadecimal: read/write 2 plus exclusive share 0x10. The position
    // is 0, as nothing was transferred.
    EXPECT_EQ(host.lastError()->text,
              lib(35) + lib(51) + path + " / Step_1 / Quiva.MSH" + lib(52) + "12" + lib(53) + "0");
    EXPECT_EQ(host.lastError()->style, 14u);
    // Transfers on the unopened stream report instead of crashing.
    host.errorAnswers = {errans::Continue, errans::Continue, errans::Continue};
    // The seek and the read in FillBuffer both fail and report, no byte arrives, and v keeps its
    // value.
    int v = 3;
    s >> v;
    EXPECT_EQ(v, 3);
}

TEST_F(StreamFile, AFailedSeekOffersNoRetry)
{
    CStgfile root(path, 4, fshare::Exclusive);
    CStmfile s(root, "Quiva.DAT", 4, fshare::Exclusive);
    s << 1.0;
    host.errorAnswers = {errans::Continue};
    // 100 before the start is a negative position. It lies outside the block, so the 8 buffered
    // bytes are flushed before the seek that fails.
    EXPECT_EQ(s.Seek(100, fseek::Begin, 1), 0);
    ASSERT_EQ(host.errorDialogCount(), 1);
    EXPECT_EQ(host.lastError()->style, 13u);
}

TEST_F(StreamFile, FindElementIsExact)
{
    CStgfile root(path, 4, fshare::Exclusive);
    {
        CStgfile step(root, "Step_1", 4, fshare::Exclusive);
        CStmfile s(root, "Quiva.DAT", 1, fshare::Exclusive);
    }
    const struct
    {
        const char *name;
        int found;
        std::uint32_t kind;
    } cases[] = {{"Quiva.DAT", 1, STGTY_STREAM},
                 {"Step_1", 1, STGTY_STORAGE},
                 {"QUIVA.DAT", 0, 0},
                 {"step_1", 0, 0},
                 {"Quiva", 0, 0}};
    for (const auto &c : cases) {
        // Reset for each case, so the kind of an earlier hit cannot leak into a miss.
        std::uint32_t kind = 0;
        EXPECT_EQ(root.FindElement(c.name, &kind), c.found) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
    }
}

TEST(StorageAccess, FlagsFromModeAndShare)
{
    // Of the modes tried, 1, 3 and 4 give write access and the rest only read; 1 and 4 also
    // create.
    const struct
    {
        unsigned mode, share;
        std::uint32_t flags;
    } cases[] = {
        {0, 0, STGM_READ},
        {1, 16, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE},
        {2, 32, STGM_READ | STGM_SHARE_DENY_WRITE},
        {3, 16, 0x12},
        {4, 48, STGM_CREATE | STGM_READWRITE | STGM_SHARE_DENY_READ},
        {5, 64, STGM_READ | STGM_SHARE_DENY_NONE},
        {0x103, 20, STGM_READWRITE}, // only mode & 7 counts; share 20 adds nothing
        {7, 0, STGM_READ},
    };
    for (const auto &c : cases)
        EXPECT_EQ(storageAccessFlags(c.mode, c.share), c.flags) << c.mode << "/" << c.share;
}

TEST_F(StreamFile, RetryRepeatsARootOpenUntilTheFileExists)
{
    host.errorAnswers = {errans::Retry, errans::Continue};
    // Runs before the first report gets its answer. The file is created and closed here, so the
    // Retry that follows finds it; the Continue answer is left for the damaged file.
    host.beforeAnswer = [&](int call) {
        if (call == 1) {
            CStgfile create(path, 4, fshare::Exclusive);
        }
    };
    CStgfile root(path, 0, fshare::Exclusive);
    EXPECT_TRUE(root.isOpen());
    EXPECT_EQ(host.errorDialogCount(), 1);
    EXPECT_EQ(root.elementPath(), path);

    // A damaged file: Continue returns the failure and leaves the record closed.
    std::string bad = dir.file("bad.pmxl");
    writeBytes(bad, "not a compound file");
    CStgfile damaged;
    EXPECT_TRUE(Failed(damaged.OpenFile(bad, 0, fshare::Exclusive)));
    EXPECT_FALSE(damaged.isOpen());
    EXPECT_EQ(host.errorDialogCount(), 2);
}

TEST_F(StreamFile, AFailedSaveIsReportedByClose)
{
    CStgfile root(path, 4, fshare::Exclusive);
    {
        CStmfile s(root, "Quiva.DAT", 1, fshare::Exclusive);
        s << "content";
    }
    platform::testing::injectReplaceFault(platform::testing::ReplaceFault::WriteError);
    host.errorAnswers = {errans::Retry}; // the second commit succeeds
    EXPECT_EQ(root.Close(), S_OK);
    EXPECT_EQ(host.errorDialogCount(), 1);
    EXPECT_FALSE(root.isOpen());

    // Mode 3 does not create, so this open also shows that the retried save left a file.
    CStgfile again(path, 3, fshare::Exclusive);
    {
        CStmfile s(again, "Quiva.DAT", 3, fshare::Exclusive);
        s << "X";
    }
    platform::testing::injectReplaceFault(platform::testing::ReplaceFault::RenameError);
    // Cancel turns the report into an exception, yet Close must still release the record.
    host.errorAnswers = {errans::Cancel};
    EXPECT_THROW(again.Close(), UserException);
    EXPECT_FALSE(again.isOpen());
}

} // namespace
} // namespace kx
