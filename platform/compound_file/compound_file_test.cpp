// Storages and streams keep bytes, names and kinds across commit and reopen, as callers need.

#include "platform/compound_file/compound_file.h"

#include "platform/compound_file/cfb_layout.h"
#include "platform/compound_file/cfb_names.h"
#include "platform/compound_file/testing/cfb_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace kx::cfb::test {
namespace {

// kWrite carries STGM_CREATE, so it replaces an element or file of that name; kUpdate opens what
// exists and keeps its content. kRead denies writers, so two kRead opens of a file can coexist,
// but kRead and kUpdate cannot.
constexpr std::uint32_t kWrite = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr std::uint32_t kUpdate = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr std::uint32_t kRead = STGM_READ | STGM_SHARE_DENY_WRITE;

class CompoundFileTest : public ::testing::Test
{
protected:
    // Must stay declared before m_file, whose initializer calls m_dir.file; members are
    // initialized in declaration order. GoogleTest builds a new fixture for each test, so no test
    // sees another's files.
    TempDir m_dir;
    std::string m_file = m_dir.file("model.pmxl");
};

TEST_F(CompoundFileTest, StreamsOfEverySizeClassSurviveReopen)
{
    // Sizes around the mini-sector, sector and mini-stream cutoff boundaries.
    const std::vector<std::size_t> sizes = {0,   1,   63,   64,   65,   100,
                                            511, 512, 4095, 4096, 4097, 70000};
    {
        // The inner scope releases every handle before the file is opened again. The exclusive
        // create would otherwise make the second open fail with a share violation.
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgCreateDocfile(m_file, kWrite, root), S_OK);
        for (std::size_t i = 0; i < sizes.size(); ++i)
            ASSERT_EQ(putStream(*root, "s" + std::to_string(i), pattern(sizes[i], i)), S_OK);
        std::shared_ptr<Storage> step;
        ASSERT_EQ(root->CreateStorage("Step_1", kWrite, step), S_OK);
        ASSERT_EQ(putStream(*step, "KeyPoint.DAT", pattern(300, 99)), S_OK);
        std::shared_ptr<Storage> inner;
        ASSERT_EQ(step->CreateStorage("解析データ", kWrite, inner), S_OK);
        ASSERT_EQ(putStream(*inner, "節点", pattern(5000, 98)), S_OK);
        // One commit on the root stores the nested storages too, although step and inner are still
        // open here.
        ASSERT_EQ(root->Commit(), S_OK);
    }
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgOpenStorage(m_file, kRead, root), S_OK);
    for (std::size_t i = 0; i < sizes.size(); ++i)
        EXPECT_EQ(getStream(*root, "s" + std::to_string(i)), pattern(sizes[i], i)) << sizes[i];
    std::shared_ptr<Storage> step;
    ASSERT_EQ(root->OpenStorage("Step_1", STGM_READ, step), S_OK);
    EXPECT_EQ(getStream(*step, "KeyPoint.DAT"), pattern(300, 99));
    std::shared_ptr<Storage> inner;
    ASSERT_EQ(step->OpenStorage("解析データ", STGM_READ, inner), S_OK);
    EXPECT_EQ(getStream(*inner, "節点"), pattern(5000, 98));

    // The order counts UTF-16 units, not bytes: the Japanese name has 5 units against 12 for
    // KeyPoint.DAT and so comes first, though in UTF-8 it takes 15 bytes.
    std::vector<StatStg> items;
    ASSERT_EQ(step->EnumElements(items), S_OK);
    ASSERT_EQ(items.size(), 2u);
    // Directory order: shorter names first.
    EXPECT_EQ(items[0].name, "解析データ");
    EXPECT_EQ(items[0].type, STGTY_STORAGE);
    EXPECT_EQ(items[1].name, "KeyPoint.DAT");
    EXPECT_EQ(items[1].type, STGTY_STREAM);
    EXPECT_EQ(items[1].size, 300u);
}

TEST_F(CompoundFileTest, OpenIgnoresLetterCaseButFindElementDoesNot)
{
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfile(m_file, kWrite, root), S_OK);
    ASSERT_EQ(putStream(*root, "Quiva.DAT", pattern(10, 1)), S_OK);
    std::shared_ptr<Storage> step;
    ASSERT_EQ(root->CreateStorage("Step_1", kWrite, step), S_OK);
    step.reset();

    // Open finds the stream under another spelling, while FindElement below compares the name
    // exactly. Code that probes with FindElement before opening must therefore use the stored
    // spelling.
    EXPECT_EQ(getStream(*root, "QUIVA.dat"), pattern(10, 1));
    std::uint32_t type = 0;
    EXPECT_TRUE(root->FindElement(u"Quiva.DAT", &type));
    EXPECT_EQ(type, STGTY_STREAM);
    EXPECT_FALSE(root->FindElement(u"quiva.dat", &type));
    EXPECT_TRUE(root->FindElement(u"Step_1", &type));
    EXPECT_EQ(type, STGTY_STORAGE);

    // Creating without replace under another spelling still collides.
    std::shared_ptr<Stream> s;
    // The mode lacks STGM_CREATE, so an existing element is an error instead of being replaced.
    // The clash is found without regard to letter case, as for opening.
    EXPECT_EQ(root->CreateStream("QUIVA.DAT", STGM_READWRITE, s), STG_E_FILEALREADYEXISTS);
    // A stream is not opened as a storage, nor the reverse.
    std::shared_ptr<Storage> wrongKind;
    // A name held by an element of the other kind gives the same result as a name that does not
    // exist, so the caller cannot tell the two apart from the code alone.
    EXPECT_EQ(root->OpenStorage("Quiva.DAT", STGM_READ, wrongKind), STG_E_FILENOTFOUND);
    EXPECT_EQ(root->OpenStream("Step_1", STGM_READ, s), STG_E_FILENOTFOUND);
    EXPECT_EQ(root->OpenStream("Quiva.MSH", STGM_READ, s), STG_E_FILENOTFOUND);
}

TEST_F(CompoundFileTest, ElementNamesAreCheckedBeforeUse)
{
    struct Case
    {
        std::string name;
        HRESULT expected;
    };
    // The limit is 31 UTF-16 units. The 31-character Japanese name takes 93 bytes in UTF-8 and
    // still passes, which a limit on bytes would refuse; one more character fails.
    const std::vector<Case> cases = {
        {"", STG_E_INVALIDNAME},
        {std::string(31, 'a'), S_OK},
        {std::string(32, 'a'), STG_E_INVALIDNAME},
        {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一", S_OK}, // 31 units
        {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二", STG_E_INVALIDNAME},
        {"a/b", STG_E_INVALIDNAME},
        {"a\\b", STG_E_INVALIDNAME},
        {"a:b", STG_E_INVALIDNAME},
        {"a!b", STG_E_INVALIDNAME},
        {"\xff\xfe", STG_E_INVALIDNAME},  // not UTF-8
        {"\xc0\xaf", STG_E_INVALIDNAME},  // overlong '/'
        {"\x05SummaryInformation", S_OK}, // property-set names start with 5
    };
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfileInMemory(root), S_OK);
    for (const auto &c : cases) {
        std::shared_ptr<Stream> s;
        EXPECT_EQ(root->CreateStream(c.name, kWrite, s), c.expected) << c.name;
        // The stream must be released first: an element that is still open cannot be replaced, and
        // CreateStorage would return STG_E_ACCESSDENIED for the names that are valid.
        s.reset();
        std::shared_ptr<Storage> t;
        // Replaces the stream of the same name.
        EXPECT_EQ(root->CreateStorage(c.name, kWrite, t), c.expected) << c.name;
    }
}

TEST_F(CompoundFileTest, CreateReplacesAnExistingElementWithAnEmptyOne)
{
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfileInMemory(root), S_OK);
    // 900 bytes go in first, so the size of 0 checked below can only come from the replacement and
    // not from an element that was empty all along.
    ASSERT_EQ(putStream(*root, "FileVersion", pattern(900, 1)), S_OK);
    std::shared_ptr<Stream> s;
    ASSERT_EQ(root->CreateStream("FileVersion", kWrite, s), S_OK);
    EXPECT_EQ(s->Size(), 0u);
    s.reset();
    // A storage replaces a stream of the same name, and its elements go with it when replaced.
    std::shared_ptr<Storage> st;
    ASSERT_EQ(root->CreateStorage("FileVersion", kWrite, st), S_OK);
    ASSERT_EQ(putStream(*st, "inner", pattern(10, 2)), S_OK);
    // Without this release the next create would meet an open element and be refused.
    st.reset();
    ASSERT_EQ(root->CreateStorage("FileVersion", kWrite, st), S_OK);
    std::vector<StatStg> items;
    ASSERT_EQ(st->EnumElements(items), S_OK);
    EXPECT_TRUE(items.empty());
    // Three creates after the first stream have reused the one name, so the root must list a
    // single element: replacing does not add a second entry.
    ASSERT_EQ(root->EnumElements(items), S_OK);
    EXPECT_EQ(items.size(), 1u);
}

// Reopening an element for update and writing less than it holds keeps the tail; only an
// explicit SetSize shortens it. Both must survive commit and reopen.
TEST_F(CompoundFileTest, UpdateInPlaceKeepsTheTailUntilSetSize)
{
    // 6000 bytes lie above the 4096-byte mini-stream cutoff, and the 100 bytes left by the later
    // SetSize lie below it, so the test sees the stream stored both ways.
    const auto original = pattern(6000, 7);
    {
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgCreateDocfile(m_file, kWrite, root), S_OK);
        ASSERT_EQ(putStream(*root, "Quiva.DAT", original), S_OK);
        ASSERT_EQ(putStream(*root, "Header", pattern(4, 8)), S_OK);
        ASSERT_EQ(root->Commit(), S_OK);
    }
    const auto head = pattern(100, 9);
    {
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgOpenStorage(m_file, kUpdate, root), S_OK);
        std::shared_ptr<Stream> s;
        ASSERT_EQ(root->OpenStream("Quiva.DAT", kUpdate, s), S_OK);
        std::uint32_t done = 0;
        // Overwrites bytes 0 to 99 only; the other 5900 have to come from the file, which is why
        // the size stays at 6000.
        ASSERT_EQ(s->Write(head.data(), 100, &done), S_OK);
        EXPECT_EQ(done, 100u);
        EXPECT_EQ(s->Size(), 6000u);
        // The stream handle is still open here: a commit on the root takes in what was written
        // through it without a release first.
        ASSERT_EQ(root->Commit(), S_OK);
    }
    {
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgOpenStorage(m_file, kUpdate, root), S_OK);
        auto expected = original;
        std::copy(head.begin(), head.end(), expected.begin());
        EXPECT_EQ(getStream(*root, "Quiva.DAT"), expected);
        // The untouched neighbour is checked as well, since the commit also has to carry over
        // streams that nobody opened.
        EXPECT_EQ(getStream(*root, "Header"), pattern(4, 8));
        std::shared_ptr<Stream> s;
        ASSERT_EQ(root->OpenStream("Quiva.DAT", kUpdate, s), S_OK);
        // Shrinking crosses the mini-stream cutoff: the stream moves into the mini stream.
        ASSERT_EQ(s->SetSize(100), S_OK);
        s.reset();
        ASSERT_EQ(root->Commit(), S_OK);
    }
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgOpenStorage(m_file, kRead, root), S_OK);
    // The first 100 bytes were overwritten before the cut, so what remains is exactly head and
    // nothing of the original.
    EXPECT_EQ(getStream(*root, "Quiva.DAT"), head);
}

// The first write into a stream still held in the file loads only the bytes it does not cover.
TEST_F(CompoundFileTest, FirstWriteIntoAStoredStreamKeepsEveryByteItDoesNotCover)
{
    const auto original = pattern(9000, 3);
    struct Case
    {
        const char *name;
        std::uint64_t at;
        std::uint32_t count;
    };
    // Against 9000 stored bytes, "tail" ends exactly at 9000 and does not grow the stream, "across
    // the end" reaches 10000, and "beyond the end" gives 9510 bytes with 9000 to 9499 as a zero
    // gap.
    const Case cases[] = {
        {"head", 0, 100},
        {"middle", 4000, 700},
        {"tail", 8900, 100},
        {"across the end", 8500, 1500},
        {"whole and more", 0, 12000},
        {"beyond the end", 9500, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::shared_ptr<Storage> root;
            // Each case starts from a newly created file, which replaces the one the case before
            // left behind. Closing and reopening matters: the stream's bytes must still be in the
            // file, not in memory, when the write arrives.
            ASSERT_EQ(StgCreateDocfile(m_file, kWrite, root), S_OK);
            ASSERT_EQ(putStream(*root, "s", original), S_OK);
            ASSERT_EQ(root->Commit(), S_OK);
        }
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgOpenStorage(m_file, kUpdate, root), S_OK);
        std::shared_ptr<Stream> s;
        ASSERT_EQ(root->OpenStream("s", kUpdate, s), S_OK);
        const auto data = pattern(c.count, 11);
        ASSERT_EQ(s->Seek(static_cast<std::int64_t>(c.at), STREAM_SEEK_SET, nullptr), S_OK);
        ASSERT_EQ(s->Write(data.data(), c.count, nullptr), S_OK);
        auto expected = original;
        // Growth is applied to the expected bytes only when the write passes the end: 4000 + 700
        // leaves 9000 as it is, while 0 + 12000 extends it to 12000.
        if (expected.size() < c.at + c.count)
            expected.resize(c.at + c.count); // a gap reads as zeros
        std::copy(data.begin(), data.end(), expected.begin() + static_cast<std::ptrdiff_t>(c.at));
        // getStream opens the stream again by name, which is refused while this handle is alive.
        // No commit comes before it, so the comparison is about the state in memory.
        s.reset();
        EXPECT_EQ(getStream(*root, "s"), expected);
    }
}

TEST_F(CompoundFileTest, SeekReadAndWriteFollowTheStreamRules)
{
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfileInMemory(root), S_OK);
    std::shared_ptr<Stream> s;
    ASSERT_EQ(root->CreateStream("a", kWrite, s), S_OK);
    const auto data = pattern(100, 3);
    ASSERT_EQ(s->Write(data.data(), 100, nullptr), S_OK);

    struct SeekCase
    {
        std::int64_t move;
        std::uint32_t origin;
        HRESULT result;
        std::uint64_t position; // expected afterwards
    };
    // The rows run in order on one handle, each from the position the last one left: 10, then 10 +
    // 5 = 15, then back to 0. From the end, 100 - 10 = 90 and 100 + 50 = 150. Failed seeks must
    // leave the position alone, hence 0 and 150 repeated; origin 3 is none of the three known
    // ones.
    const std::vector<SeekCase> seeks = {
        {10, STREAM_SEEK_SET, S_OK, 10},
        {5, STREAM_SEEK_CUR, S_OK, 15},
        {-15, STREAM_SEEK_CUR, S_OK, 0},
        {-1, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION, 0},
        {-10, STREAM_SEEK_END, S_OK, 90},
        {50, STREAM_SEEK_END, S_OK, 150},
        {-1, STREAM_SEEK_SET, STG_E_INVALIDFUNCTION, 150},
        {0, 3, STG_E_INVALIDFUNCTION, 150},
    };
    for (const auto &c : seeks) {
        std::uint64_t pos = 12345;
        EXPECT_EQ(s->Seek(c.move, c.origin, &pos), c.result) << c.move << " " << c.origin;
        EXPECT_EQ(s->position(), c.position);
        // The out value is compared only on success, because a failed Seek returns before it
        // writes to newPosition.
        if (c.result == S_OK) {
            EXPECT_EQ(pos, c.position);
        }
    }

    // Reading past the end gives what is there, then nothing.
    ASSERT_EQ(s->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
    // Larger than the 100 bytes stored, so the first read comes back short. The second starts at
    // the end and reports 0 bytes, also with S_OK.
    std::vector<std::byte> buf(200);
    std::uint32_t done = 0;
    ASSERT_EQ(s->Read(buf.data(), 200, &done), S_OK);
    EXPECT_EQ(done, 100u);
    ASSERT_EQ(s->Read(buf.data(), 200, &done), S_OK);
    EXPECT_EQ(done, 0u);

    // A write beyond the end leaves zeros in the gap.
    ASSERT_EQ(s->Seek(110, STREAM_SEEK_SET, nullptr), S_OK);
    // One byte at 110 makes the size 111. Reading 11 bytes from 100 then gives the ten gap bytes
    // in buf[0] to buf[9] and the written byte in buf[10].
    ASSERT_EQ(s->Write(data.data(), 1, nullptr), S_OK);
    EXPECT_EQ(s->Size(), 111u);
    ASSERT_EQ(s->Seek(100, STREAM_SEEK_SET, nullptr), S_OK);
    ASSERT_EQ(s->Read(buf.data(), 11, &done), S_OK);
    // buf still held bytes of the earlier read, so zeros here must have been delivered by this
    // read and are not just the buffer's initial content.
    EXPECT_EQ(std::count(buf.begin(), buf.begin() + 10, std::byte{0}), 10);
    EXPECT_EQ(buf[10], data[0]);

    // SetSize grows with zeros and leaves the position alone.
    ASSERT_EQ(s->SetSize(5000), S_OK);
    // The read above moved the position from 100 to 111, and growing the stream to 5000 must not
    // change that.
    EXPECT_EQ(s->position(), 111u);
    StatStg st;
    ASSERT_EQ(s->Stat(st), S_OK);
    EXPECT_EQ(st.size, 5000u);
    EXPECT_EQ(st.name, "a");
}

TEST_F(CompoundFileTest, AccessFlagsAreEnforced)
{
    {
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgCreateDocfile(m_file, kWrite, root), S_OK);
        ASSERT_EQ(putStream(*root, "a", pattern(10, 1)), S_OK);
        std::shared_ptr<Stream> wo;
        ASSERT_EQ(root->CreateStream("w", STGM_CREATE | STGM_WRITE, wo), S_OK);
        std::byte b[4];
        // Starts at a value other than 0 to show that a refused Read still resets the count.
        std::uint32_t done = 7;
        EXPECT_EQ(wo->Read(b, 4, &done), STG_E_ACCESSDENIED);
        EXPECT_EQ(done, 0u);
        EXPECT_EQ(wo->Write(b, 4, &done), S_OK);
        std::shared_ptr<Stream> bad;
        // The access values are 0 for read, 1 for write and 2 for both; 3 is none of them, so the
        // mode is rejected before an element is made.
        EXPECT_EQ(root->CreateStream("x", STGM_CREATE | 3, bad), STG_E_INVALIDFLAG);
    }
    std::shared_ptr<Storage> root;
    // With the file opened read-only, creating, destroying and renaming are refused, and so is
    // opening a child with more access than the file has. Only the STGM_READ open below succeeds.
    ASSERT_EQ(StgOpenStorage(m_file, kRead, root), S_OK);
    std::shared_ptr<Stream> s;
    EXPECT_EQ(root->CreateStream("b", kWrite, s), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->OpenStream("a", kUpdate, s), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->DestroyElement("a"), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->RenameElement("a", "c"), STG_E_ACCESSDENIED);
    ASSERT_EQ(root->OpenStream("a", STGM_READ, s), S_OK);
    std::byte b[4] = {};
    EXPECT_EQ(s->Write(b, 4, nullptr), STG_E_ACCESSDENIED);
    // SetSize needs write access just as Write does. The stream holds 10 bytes, so 0 would be a
    // real change.
    EXPECT_EQ(s->SetSize(0), STG_E_ACCESSDENIED);
    // Committing a read-only file is harmless (callers commit on every close).
    const auto before = readFileBytes(m_file);
    EXPECT_EQ(root->Commit(), S_OK);
    EXPECT_EQ(readFileBytes(m_file), before);
}

TEST_F(CompoundFileTest, AnOpenElementCannotBeOpenedTwiceAndDestroyRevertsIt)
{
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfileInMemory(root), S_OK);
    ASSERT_EQ(putStream(*root, "a", pattern(10, 1)), S_OK);
    std::shared_ptr<Stream> first;
    ASSERT_EQ(root->OpenStream("a", kUpdate, first), S_OK);
    std::shared_ptr<Stream> second;
    // One handle at a time: even a reader is refused while the first is open, and so is replacing
    // the element by a create.
    EXPECT_EQ(root->OpenStream("a", STGM_READ, second), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->CreateStream("a", kWrite, second), STG_E_ACCESSDENIED);

    std::shared_ptr<Storage> st;
    ASSERT_EQ(root->CreateStorage("s", kWrite, st), S_OK);
    std::shared_ptr<Storage> st2;
    EXPECT_EQ(root->OpenStorage("s", kUpdate, st2), STG_E_ACCESSDENIED);
    // Releasing the only handle is enough for the next open of the same storage to succeed.
    st.reset();
    EXPECT_EQ(root->OpenStorage("s", kUpdate, st2), S_OK);

    // Unlike a replacing create, destroying works on an element that is open, and it finds "a"
    // under the name "A". The handle in first stays usable as an object but answers STG_E_REVERTED
    // from then on.
    ASSERT_EQ(root->DestroyElement("A"), S_OK);
    std::byte b[4];
    EXPECT_EQ(first->Read(b, 4, nullptr), STG_E_REVERTED);
    EXPECT_EQ(first->Write(b, 4, nullptr), STG_E_REVERTED);
    EXPECT_EQ(root->DestroyElement("a"), STG_E_FILENOTFOUND);
    ASSERT_EQ(root->DestroyElement("s"), S_OK);
    // st2 was opened for update, so access is not what stops the create: the storage behind the
    // handle has been destroyed.
    EXPECT_EQ(st2->CreateStream("x", kWrite, second), STG_E_REVERTED);
    std::vector<StatStg> items;
    ASSERT_EQ(root->EnumElements(items), S_OK);
    EXPECT_TRUE(items.empty());
}

TEST_F(CompoundFileTest, RenameKeepsContentAndRefusesATakenName)
{
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfileInMemory(root), S_OK);
    ASSERT_EQ(putStream(*root, "a", pattern(10, 1)), S_OK);
    ASSERT_EQ(putStream(*root, "b", pattern(20, 2)), S_OK);
    // "B" counts as taken by "b", because names that differ only in letter case collide. The
    // rename a few lines down gives "b" that same spelling and succeeds, as the only clash is with
    // the element itself.
    EXPECT_EQ(root->RenameElement("a", "B"), STG_E_ACCESSDENIED);
    EXPECT_EQ(root->RenameElement("zz", "c"), STG_E_FILENOTFOUND);
    EXPECT_EQ(root->RenameElement("a", "c/d"), STG_E_INVALIDNAME);
    ASSERT_EQ(root->RenameElement("a", "ステップ"), S_OK);
    ASSERT_EQ(root->RenameElement("b", "B"), S_OK); // only the letter case changes
    EXPECT_TRUE(root->FindElement(u"B"));
    EXPECT_FALSE(root->FindElement(u"b"));
    EXPECT_EQ(getStream(*root, "ステップ"), pattern(10, 1));
}

// The print file's storage copy: a whole file's tree copied into a storage of another file.
TEST_F(CompoundFileTest, CopyToCopiesAWholeTreeBetweenFiles)
{
    const std::string printFile = m_dir.file("print.tmp");
    {
        std::shared_ptr<Storage> p;
        ASSERT_EQ(StgCreateDocfile(printFile, kWrite, p), S_OK);
        ASSERT_EQ(putStream(*p, "Contents", pattern(5000, 1)), S_OK);
        std::shared_ptr<Storage> item;
        ASSERT_EQ(p->CreateStorage("Item1", kWrite, item), S_OK);
        ASSERT_EQ(putStream(*item, "Ole", pattern(20, 2)), S_OK);
        // item is still open; committing the root storage includes the elements below it.
        ASSERT_EQ(p->Commit(), S_OK);
    }
    {
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgCreateDocfile(m_file, kWrite, root), S_OK);
        std::shared_ptr<Storage> dest;
        ASSERT_EQ(root->CreateStorage("PrnOleDoc.PRE", kWrite, dest), S_OK);
        ASSERT_EQ(putStream(*dest, "Contents", pattern(3, 3)), S_OK); // replaced by the copy
        std::shared_ptr<Storage> p;
        ASSERT_EQ(StgOpenStorage(printFile, kRead, p), S_OK);
        ASSERT_EQ(p->CopyTo(*dest), S_OK);
        // Into its own descendant is refused.
        std::shared_ptr<Storage> sub;
        // After the copy "Item1" exists inside dest, so sub lies within the tree that would be
        // copied. A copy there would have to include its own target.
        ASSERT_EQ(dest->OpenStorage("Item1", kUpdate, sub), S_OK);
        EXPECT_EQ(dest->CopyTo(*sub), STG_E_ACCESSDENIED);
        // Here the element to copy and the storage that is to receive it are one and the same, a
        // narrower form of the refusal above.
        EXPECT_EQ(dest->MoveElementTo("Item1", *sub, "x", STGMOVE_COPY), STG_E_ACCESSDENIED);
        ASSERT_EQ(root->Commit(), S_OK);
    }
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgOpenStorage(m_file, kUpdate, root), S_OK);
    std::shared_ptr<Storage> dest;
    ASSERT_EQ(root->OpenStorage("PrnOleDoc.PRE", kUpdate, dest), S_OK);
    EXPECT_EQ(getStream(*dest, "Contents"), pattern(5000, 1));
    std::shared_ptr<Storage> item;
    ASSERT_EQ(dest->OpenStorage("Item1", STGM_READ, item), S_OK);
    EXPECT_EQ(getStream(*item, "Ole"), pattern(20, 2));
    item.reset();

    // One element copied and moved inside the file; a copy into an ancestor terminates.
    ASSERT_EQ(dest->MoveElementTo("Contents", *root, "Copy", STGMOVE_COPY), S_OK);
    // A move takes the element out of its old parent, as the check on the next line shows, whereas
    // the STGMOVE_COPY above leaves "Contents" in dest for the later copy.
    ASSERT_EQ(dest->MoveElementTo("Item1", *root, "Moved", STGMOVE_MOVE), S_OK);
    EXPECT_FALSE(dest->FindElement(u"Item1"));
    // A copy that would replace an open element (here the source itself) is refused whole.
    ASSERT_EQ(putStream(*dest, "PrnOleDoc.PRE", pattern(30, 4)), S_OK);
    EXPECT_EQ(dest->CopyTo(*root), STG_E_ACCESSDENIED);
    // "Contents" could have been copied without a clash, so its absence shows that the refusal
    // came before anything in root was changed.
    EXPECT_FALSE(root->FindElement(u"Contents"));
    ASSERT_EQ(dest->DestroyElement("PrnOleDoc.PRE"), S_OK);
    // With the clashing child gone the same call succeeds. Its target is the parent of its source,
    // and root then holds "Contents" beside the "Copy" and "Moved" made earlier.
    ASSERT_EQ(dest->CopyTo(*root), S_OK);
    EXPECT_EQ(getStream(*root, "Copy"), pattern(5000, 1));
    EXPECT_EQ(getStream(*root, "Contents"), pattern(5000, 1));
    std::shared_ptr<Storage> moved;
    ASSERT_EQ(root->OpenStorage("Moved", STGM_READ, moved), S_OK);
    EXPECT_EQ(getStream(*moved, "Ole"), pattern(20, 2));
}

TEST_F(CompoundFileTest, StreamCopyToCopiesFromThePosition)
{
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfileInMemory(root), S_OK);
    ASSERT_EQ(putStream(*root, "a", pattern(200000, 1)), S_OK);
    std::shared_ptr<Stream> a;
    std::shared_ptr<Stream> b;
    ASSERT_EQ(root->OpenStream("a", STGM_READ, a), S_OK);
    ASSERT_EQ(root->CreateStream("b", kWrite, b), S_OK);
    ASSERT_EQ(a->Seek(1000, STREAM_SEEK_SET, nullptr), S_OK);
    std::uint64_t read = 0;
    std::uint64_t written = 0;
    // Asks for far more than is left: from 1000 to the end of 200000 there are 199000 bytes.
    // Reaching the end early is a success, and only the two totals tell how much was copied.
    ASSERT_EQ(a->CopyTo(*b, 1'000'000, &read, &written), S_OK);
    EXPECT_EQ(read, 199000u);
    EXPECT_EQ(written, 199000u);
    // b is released so that getStream can open it; a may stay open, as it is another element.
    b.reset();
    const auto all = pattern(200000, 1);
    EXPECT_EQ(getStream(*root, "b"), std::vector<std::byte>(all.begin() + 1000, all.end()));
}

TEST_F(CompoundFileTest, ShareModesKeepASecondWriterOut)
{
    {
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgCreateDocfile(m_file, kWrite, root), S_OK);
    }
    struct Case
    {
        std::uint32_t first;
        std::uint32_t second;
        HRESULT expected;
    };
    // Sharing is judged both ways: the second open fails if either side denies what the other has.
    // A reader with DENY_NONE neither blocks a writer nor is blocked by one, even an exclusive
    // one, whereas an exclusive reader also keeps out a reader that denies writing.
    const std::vector<Case> cases = {
        {kUpdate, kUpdate, STG_E_SHAREVIOLATION},
        {kUpdate, STGM_READ | STGM_SHARE_DENY_WRITE, STG_E_SHAREVIOLATION},
        {kUpdate, STGM_READ | STGM_SHARE_DENY_NONE, S_OK},
        {STGM_READ | STGM_SHARE_DENY_WRITE, kUpdate, STG_E_SHAREVIOLATION},
        {STGM_READ | STGM_SHARE_DENY_WRITE, STGM_READ | STGM_SHARE_DENY_WRITE, S_OK},
        {STGM_READ | STGM_SHARE_EXCLUSIVE, STGM_READ | STGM_SHARE_DENY_WRITE, STG_E_SHAREVIOLATION},
        {STGM_READ | STGM_SHARE_DENY_NONE, kUpdate, S_OK},
    };
    for (const auto &c : cases) {
        // a and b live inside the loop body, so each row starts with the locks of the row before
        // released.
        std::shared_ptr<Storage> a;
        ASSERT_EQ(StgOpenStorage(m_file, c.first, a), S_OK);
        std::shared_ptr<Storage> b;
        EXPECT_EQ(StgOpenStorage(m_file, c.second, b), c.expected)
            << std::hex << c.first << " then " << c.second;
        std::shared_ptr<Storage> created;
        // A first handle with DENY_NONE keeps nobody out, as its row shows, so the create is tried
        // only where the first handle itself has to prevent it.
        if (c.first != (STGM_READ | STGM_SHARE_DENY_NONE)) {
            EXPECT_EQ(StgCreateDocfile(m_file, kWrite, created), STG_E_SHAREVIOLATION);
        }
    }
    // The lock follows the file across a save (the save renames a new file into place).
    std::shared_ptr<Storage> a;
    ASSERT_EQ(StgOpenStorage(m_file, kUpdate, a), S_OK);
    ASSERT_EQ(putStream(*a, "x", pattern(10, 1)), S_OK);
    // Opening again after this commit is the point of the check: a lock left on the old file would
    // no longer guard the path once the new file has taken its place.
    ASSERT_EQ(a->Commit(), S_OK);
    std::shared_ptr<Storage> b;
    EXPECT_EQ(StgOpenStorage(m_file, kUpdate, b), STG_E_SHAREVIOLATION);
    // Releasing a ends the lock, so the refusal above came from that handle and not from something
    // the commit left behind.
    a.reset();
    EXPECT_EQ(StgOpenStorage(m_file, kUpdate, b), S_OK);
}

// An update in memory neither keeps the file locked (its mapping would keep the lock of the
// read alive) nor changes it before commitAs; the commit over the file it was read from keeps
// what it did not change.
TEST_F(CompoundFileTest, UpdateInMemoryLeavesTheFileFreeUntilCommit)
{
    {
        // There is no explicit commit in this block; releasing the last handle at its end saves
        // the file.
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgCreateDocfile(m_file, kWrite, root), S_OK);
        ASSERT_EQ(putStream(*root, "kept", pattern(5000, 3)), S_OK);
        ASSERT_EQ(putStream(*root, "changed", pattern(10, 1)), S_OK);
    }
    const std::vector<std::byte> before = readFileBytes(m_file);
    std::shared_ptr<Storage> update;
    ASSERT_EQ(StgOpenStorageForUpdate(m_file, update), S_OK);
    // Replaces 10 bytes by 70000 in memory only. The file is compared with its earlier bytes
    // below, after another handle has opened and closed it.
    ASSERT_EQ(putStream(*update, "changed", pattern(70000, 2)), S_OK);
    {
        std::shared_ptr<Storage> other;
        EXPECT_EQ(StgOpenStorage(m_file, kUpdate, other), S_OK) << "the read left a lock";
    }
    EXPECT_EQ(readFileBytes(m_file), before);
    ASSERT_EQ(update->commitAs(m_file), S_OK);
    update.reset();
    std::shared_ptr<Storage> back;
    ASSERT_EQ(StgOpenStorage(m_file, kRead, back), S_OK);
    // "kept" was never opened through the update, so its 5000 bytes have to be carried from the
    // file into the new one by commitAs.
    EXPECT_EQ(getStream(*back, "kept"), pattern(5000, 3));
    EXPECT_EQ(getStream(*back, "changed"), pattern(70000, 2));
    std::shared_ptr<Storage> missing;
    EXPECT_EQ(StgOpenStorageForUpdate(m_dir.file("none.pmxl"), missing), STG_E_FILENOTFOUND);
}

TEST_F(CompoundFileTest, FileLevelOpenAndCreateResults)
{
    std::shared_ptr<Storage> root;
    // A missing file in an existing folder and a missing folder give different codes, so a caller
    // can tell a wrong name from a wrong path.
    EXPECT_EQ(StgOpenStorage(m_dir.file("missing.pmxl"), kRead, root), STG_E_FILENOTFOUND);
    EXPECT_EQ(StgOpenStorage(m_dir.file("no/such/folder.pmxl"), kRead, root), STG_E_PATHNOTFOUND);
    EXPECT_EQ(StgCreateDocfile(m_dir.file("no/folder.pmxl"), kWrite, root), STG_E_PATHNOTFOUND);
    // Creating needs write access; with read access the flags are refused, and m_file is not
    // created, so the create below still meets no file.
    EXPECT_EQ(StgCreateDocfile(m_file, STGM_READ | STGM_CREATE, root), STG_E_INVALIDFLAG);
    EXPECT_EQ(StgIsStorageFile(m_dir.file("missing.pmxl")), STG_E_FILENOTFOUND);

    // A new file is a valid, empty compound file at once.
    ASSERT_EQ(StgCreateDocfile(m_file, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, root),
              S_OK);
    EXPECT_EQ(StgIsStorageFile(m_file), S_OK);
    root.reset();
    // Without STGM_CREATE an existing file is an error. The handle was released just before, so it
    // is the file's existence that is reported and not a share violation.
    EXPECT_EQ(StgCreateDocfile(m_file, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root),
              STG_E_FILEALREADYEXISTS);
    ASSERT_EQ(StgOpenStorage(m_file, kRead, root), S_OK);
    std::vector<StatStg> items;
    ASSERT_EQ(root->EnumElements(items), S_OK);
    EXPECT_TRUE(items.empty());
    root.reset();

    const std::string text = m_dir.file("notes.txt");
    writeFileBytes(text, pattern(1000, 1));
    // S_FALSE is a success code in COM, so a test for failure alone would take this text file for
    // a compound file; callers have to compare with S_OK. Opening the same file is a real error.
    EXPECT_EQ(StgIsStorageFile(text), S_FALSE);
    EXPECT_EQ(StgOpenStorage(text, kRead, root), STG_E_INVALIDHEADER);
}

TEST_F(CompoundFileTest, ReleasingTheLastHandleSavesAndReplaceWaitsForCommit)
{
    {
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgCreateDocfile(m_file, kWrite, root), S_OK);
        std::shared_ptr<Stream> s;
        ASSERT_EQ(root->CreateStream("a", kWrite, s), S_OK);
        // The stream shares ownership of the document, so it can still be written after the root
        // handle is gone. The save comes when s, now the last handle, is released at the end of
        // the block.
        root.reset();
        ASSERT_EQ(s->Write("abc", 3, nullptr), S_OK);
    }
    const auto saved = readFileBytes(m_file);
    {
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgOpenStorage(m_file, kRead, root), S_OK);
        EXPECT_EQ(getStream(*root, "a").size(), 3u);
    }
    // Replacing an existing file leaves it untouched until the first commit.
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfile(m_file, kWrite, root), S_OK);
    ASSERT_EQ(putStream(*root, "b", pattern(10, 1)), S_OK);
    // The new content so far exists only in memory, so the file still has the bytes saved by the
    // first block. After the commit the old stream "a" is gone: the create started empty and did
    // not merge.
    EXPECT_EQ(readFileBytes(m_file), saved);
    ASSERT_EQ(root->Commit(), S_OK);
    root.reset();
    ASSERT_EQ(StgOpenStorage(m_file, kRead, root), S_OK);
    EXPECT_FALSE(root->FindElement(u"a"));
    EXPECT_TRUE(root->FindElement(u"b"));
}

TEST_F(CompoundFileTest, TheWriterIsDeterministic)
{
    // Returns its result through a reference because the ASSERT macros need a function that
    // returns void. A failure leaves only the lambda, not the test.
    auto build = [](std::vector<std::byte> &out) {
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgCreateDocfileInMemory(root), S_OK);
        // Sizes run from 0 to 11700 in steps of 300, so streams fall on both sides of the
        // 4096-byte cutoff: number 13 has 3900 bytes, number 14 has 4200.
        for (int i = 0; i < 40; ++i)
            ASSERT_EQ(putStream(*root, "s" + std::to_string(i), pattern(i * 300, i)), S_OK);
        ASSERT_EQ(root->saveToBytes(out), S_OK);
    };
    std::vector<std::byte> a;
    std::vector<std::byte> b;
    build(a);
    build(b);
    EXPECT_EQ(a, b);
    std::shared_ptr<Storage> again;
    ASSERT_EQ(StgOpenStorageOnMemory(a, kRead, again), S_OK);
    std::vector<std::byte> c;
    ASSERT_EQ(again->saveToBytes(c), S_OK);
    // Saving a document read back from the bytes gives the same bytes again, so the layout depends
    // on the content and not on whether it was built or loaded.
    EXPECT_EQ(a, c);
}

// Other readers search the directory as a binary tree: each storage's children must form a
// search tree in directory order with valid red-black colours.
TEST_F(CompoundFileTest, DirectoryTreesAreOrderedRedBlackTrees)
{
    // Every count from 1 to 40 is tried because the tree's shape, and with it the colouring,
    // changes with the number of entries.
    for (int n = 1; n <= 40; ++n) {
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgCreateDocfileInMemory(root), S_OK);
        std::vector<std::u16string> names;
        for (int i = 0; i < n; ++i) {
            // Mixed lengths and letter case so that length-first, upper-case order matters.
            std::string name = (i % 3 == 0 ? "b" : "A") +
                               std::string(static_cast<std::size_t>(i % 5), 'x') +
                               std::to_string(i);
            std::shared_ptr<Stream> s;
            ASSERT_EQ(root->CreateStream(name, kWrite, s), S_OK);
        }
        std::vector<std::byte> bytes;
        ASSERT_EQ(root->saveToBytes(bytes), S_OK);
        const std::span<const std::byte> b(bytes);
        const std::uint32_t dirSector = readLe32(b, kOffFirstDirSector);
        auto entry = [&](std::uint32_t id) {
            // Small files keep the directory contiguous.
            return b.subspan((dirSector + 1) * 512 + id * kDirEntrySize, kDirEntrySize);
        };
        auto name = [&](std::uint32_t id) {
            std::u16string s;
            // The stored length is in bytes and includes the terminator. For "b0" it is 6, so 3
            // units, and the loop takes k = 0 and 1.
            for (std::size_t k = 0; k + 1 < readLe16(entry(id), kOffDeNameLength) / 2u; ++k)
                s.push_back(static_cast<char16_t>(readLe16(entry(id), 2 * k)));
            return s;
        };
        // In-order walk with black heights.
        int count = 0;
        std::u16string last;
        // -1 means that no path has ended yet. The first empty link sets the height, and each
        // later one must match it.
        int blackHeight = -1;
        bool ok = true;
        struct Frame
        {
            std::uint32_t id;
            int blacks;
            bool parentRed;
        };
        // A std::function, because a lambda cannot call itself by name. The results gather in ok,
        // count and last, so one wrong node anywhere fails the whole tree.
        std::function<void(Frame)> walk = [&](Frame f) {
            if (f.id == kNoStream) {
                if (blackHeight < 0)
                    blackHeight = f.blacks;
                ok = ok && blackHeight == f.blacks;
                return;
            }
            const bool red = entry(f.id)[kOffDeColor] == std::byte{kColorRed};
            // A red node below a red parent breaks the colouring rule.
            ok = ok && !(red && f.parentRed);
            // Counts the black nodes on the way down. With n = 1 the single black entry makes both
            // empty links report 1, so the heights agree.
            const int blacks = f.blacks + (red ? 0 : 1);
            // Left subtree, then the node, then the right one: this order makes the names come out
            // sorted if the tree is a valid search tree, which the comparison with last relies on.
            walk({readLe32(entry(f.id), kOffDeLeft), blacks, red});
            const auto nm = name(f.id);
            // The first name has no predecessor to compare with. Strictly less also rules out two
            // equal names.
            ok = ok && (count == 0 || compareNames(last, nm) < 0);
            last = nm;
            ++count;
            walk({readLe32(entry(f.id), kOffDeRight), blacks, red});
        };
        // Entry 0 is the root storage; its child link leads to the top of the tree of its
        // elements, which must be black.
        const std::uint32_t top = readLe32(entry(0), kOffDeChild);
        EXPECT_EQ(entry(top)[kOffDeColor], std::byte{kColorBlack}) << n;
        walk({top, 0, false});
        EXPECT_TRUE(ok) << n;
        // Catches entries that no link reaches, which the order and colour checks alone would
        // miss.
        EXPECT_EQ(count, n);
    }
}

} // namespace
} // namespace kx::cfb::test

namespace kx::cfb::test {
namespace {

// A file with a large and a small stream in a storage, committed to `path`.
void writeSample(const std::string &path)
{
    // The ASSERT macros leave only this helper on failure; the calling test is marked as failed
    // but goes on. The root is released on return, so callers can open the file at once.
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfile(path, kWrite, root), S_OK);
    ASSERT_EQ(putStream(*root, "big", pattern(70000, 1)), S_OK);
    std::shared_ptr<Storage> step;
    ASSERT_EQ(root->CreateStorage("Step_1", kWrite, step), S_OK);
    ASSERT_EQ(putStream(*step, "small", pattern(100, 2)), S_OK);
    step.reset();
    ASSERT_EQ(root->Commit(), S_OK);
}

TEST_F(CompoundFileTest, AMemoryCopyWritesTheSameFileAndNeverChangesItsOriginal)
{
    writeSample(m_file);
    const auto original = readFileBytes(m_file);
    std::shared_ptr<Storage> kept;
    platform::FileIdentity identity;
    ASSERT_EQ(readStorageFile(m_file, kept, &identity), S_OK);
    EXPECT_EQ(identity, platform::identityAt(m_file));
    std::shared_ptr<Stream> s;
    EXPECT_EQ(kept->OpenStream("big", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, s),
              STG_E_ACCESSDENIED); // read-only: the kept bytes are never edited

    std::shared_ptr<Storage> copy;
    ASSERT_EQ(kept->cloneInMemory(copy), S_OK);
    std::vector<std::byte> same;
    ASSERT_EQ(copy->saveToBytes(same), S_OK);
    // The copy has not been changed yet, so saving it must reproduce the file byte for byte.
    EXPECT_EQ(same, original);

    // Shrinks "big" from 70000 to 5000 bytes in the copy. The next line reads it through kept, so
    // an edit that reached shared bytes would show there.
    ASSERT_EQ(putStream(*copy, "big", pattern(5000, 9)), S_OK);
    EXPECT_EQ(getStream(*kept, "big"), pattern(70000, 1));
    platform::FileIdentity written;
    // Replaces the very file that kept was read from. The identity handed back must match what is
    // now at the path and differ from the first one, which lets a holder of kept notice the
    // change.
    ASSERT_EQ(copy->commitAs(m_file, &written), S_OK);
    EXPECT_EQ(written, platform::identityAt(m_file));
    EXPECT_NE(written, identity);
    // The original's bytes stay readable after the file was replaced.
    EXPECT_EQ(getStream(*kept, "big"), pattern(70000, 1));
    std::shared_ptr<Storage> reread;
    ASSERT_EQ(readStorageFile(m_file, reread), S_OK);
    EXPECT_EQ(getStream(*reread, "big"), pattern(5000, 9));
}

TEST_F(CompoundFileTest, AStreamInOnePieceIsSeenWithoutACopy)
{
    writeSample(m_file);
    std::shared_ptr<Storage> root;
    ASSERT_EQ(readStorageFile(m_file, root), S_OK);
    // Gives the bytes without opening the stream. An empty result stands for a name that does not
    // match exactly or belongs to a storage, as the two checks further down show.
    const auto view = root->streamView(u"big");
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(std::vector<std::byte>(view->begin(), view->end()), pattern(70000, 1));
    EXPECT_FALSE(root->streamView(u"BIG").has_value()); // exact names
    EXPECT_FALSE(root->streamView(u"Step_1").has_value());
    std::shared_ptr<Storage> step;
    ASSERT_EQ(root->OpenStorage("Step_1", STGM_READ | STGM_SHARE_EXCLUSIVE, step), S_OK);
    // 100 bytes lie below the cutoff and take two 64-byte mini sectors, so this covers a view into
    // the mini stream, while "big" with 70000 bytes covers ordinary sectors.
    const auto small = step->streamView(u"small");
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(std::vector<std::byte>(small->begin(), small->end()), pattern(100, 2));
}

} // namespace
} // namespace kx::cfb::test
