// Our files and gsf's files read the same, name for name and byte for byte, in every reader.

#include "platform/compound_file/cfb_layout.h"
#include "platform/compound_file/compound_file.h"
#include "platform/compound_file/testing/cfb_test_support.h"

#include <gtest/gtest.h>

#include "platform/testing/outside_tools.h"

#include <algorithm>
#include <sstream>
#include <unistd.h>

namespace kx::cfb::test {
namespace {

// writeTree passes this mode both to StgCreateDocfile for the file and to CreateStorage for each
// nested storage.
constexpr std::uint32_t kWrite = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr const char *kPython = "/usr/bin/python3";
constexpr const char *kGsf = "/usr/bin/gsf";
// KX_BIN_DIR must be a string literal, since the path is joined to it at compile time.
const std::string kKxstg = KX_BIN_DIR "/kxstg";

// One element of a test tree. The same list drives both the writing and the expected listings, so
// a change to the tree needs no second edit in the tests.
struct Element
{
    std::string path; // "/" between names
    bool storage;
    // Stays empty for a storage.
    std::vector<std::byte> bytes;
};

// The model-like tree: root streams across the size thresholds (the largest needs more than
// 109 FAT sectors, so the DIFAT is used), nested storages, Japanese names.
std::vector<Element> modelTree()
{
    // A storage must come before its children, because writeTree opens the parents and does not
    // create them. The sizes 4095, 4096 and 4097 sit just below, at and just above the mini-stream
    // cutoff. With 512-byte sectors the 10,000,000 bytes fill 19,532 sectors, and at 128 entries
    // per FAT sector that takes 153 FAT sectors, more than the 109 the header can list.
    return {
        {"CSelFileDlg.Header", false, pattern(0, 1)},
        {"FileVersion", false, pattern(100, 2)},
        {"Quiva.MSH", false, pattern(4095, 3)},
        {"Header", false, pattern(4096, 4)},
        {"Quiva.DAT", false, pattern(10'000'000, 5)},
        {"Step_1", true, {}},
        {"Step_1/KeyPoint.DAT", false, pattern(300, 6)},
        {"Step_1/Segment.DAT", false, pattern(5000, 7)},
        {"Step_1/材料データ", true, {}},
        {"Step_1/材料データ/DataEntry.No0", false, pattern(64, 8)},
        {"解析結果", false, pattern(4097, 9)},
    };
}

// Returns void because the ASSERT macros need it: a failed one leaves this function at once, and
// the rest of the tree is not written.
void writeTree(const std::string &file, const std::vector<Element> &tree)
{
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfile(file, kWrite, root), S_OK);
    for (const auto &e : tree) {
        // Walk to the parent storage.
        std::shared_ptr<Storage> parent = root;
        // Assigning `parent` lets go of the storage above it, so this list holds every storage on
        // the path until the element is written.
        std::vector<std::shared_ptr<Storage>> keep;
        std::string rest = e.path;
        // Each round opens one name and cuts it off. "Step_1/KeyPoint.DAT" takes one round and
        // leaves "KeyPoint.DAT" in `rest`; a root element takes none and keeps `root` as its
        // parent.
        for (std::size_t slash; (slash = rest.find('/')) != std::string::npos;) {
            std::shared_ptr<Storage> next;
            ASSERT_EQ(parent->OpenStorage(rest.substr(0, slash), STGM_READWRITE, next), S_OK);
            keep.push_back(next);
            parent = next;
            rest = rest.substr(slash + 1);
        }
        if (e.storage) {
            std::shared_ptr<Storage> s;
            ASSERT_EQ(parent->CreateStorage(rest, kWrite, s), S_OK);
        } else {
            ASSERT_EQ(putStream(*parent, rest, e.bytes), S_OK);
        }
    }
    // One commit on the root, after the whole tree is in place; the nested storages get no commit
    // of their own.
    ASSERT_EQ(root->Commit(), S_OK);
}

// Makes listings comparable when the tools walk the tree in different orders. Repeated lines are
// kept, so an element listed twice still fails the comparison.
std::vector<std::string> sortedLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty())
            lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Padded to eight digits to match the %08x of the Python script; without the leading zeros a small
// checksum would compare as different text.
std::string hex8(std::uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

bool haveTool(const char *path)
{
    return access(path, X_OK) == 0;
}

// The large model file is written once and shared by all tests of the suite, so a test must not
// change it. Those that need a changed or damaged file write their own under another name in the
// same directory.
class InteropTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        m_dir = new TempDir();
        m_file = m_dir->file("model.pmxl");
        writeTree(m_file, modelTree());
    }
    static void TearDownTestSuite()
    {
        delete m_dir;
        m_dir = nullptr;
    }
    // Created in SetUpTestSuite and deleted after the last test of the suite, so it is valid only
    // while these tests run.
    static TempDir *m_dir;
    static std::string m_file;
};

TempDir *InteropTest::m_dir = nullptr;
std::string InteropTest::m_file;

TEST_F(InteropTest, TheLargeStreamNeedsTheDifat)
{
    const auto bytes = readFileBytes(m_file);
    ASSERT_GE(bytes.size(), kHeaderSize);
    // This proves that the model file really exercises the DIFAT. If the big stream shrank so far
    // that 109 FAT sectors were enough, the other tests would still pass but no longer cover that
    // path.
    EXPECT_GT(readLe32(bytes, kOffFatSectorCount), kHeaderDifatCount);
    EXPECT_GT(readLe32(bytes, kOffDifatSectorCount), 0u);
    EXPECT_EQ(bytes.size() % 512, 0u);
}

// olefile's view of a file: one line per element, "path<TAB>storage" or
// "path<TAB>stream<TAB>size<TAB>crc32".
RunResult olefileListing(const std::string &file)
{
    // In the raw string, \t and \n reach Python as escapes and are decoded there. The lines go out
    // as UTF-8 bytes through sys.stdout.buffer, so the Japanese names do not depend on the
    // locale's encoding.
    const char *script = R"(import sys, zlib
import olefile
# Strict: any defect olefile notices fails the run.
o = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
for e in o.listdir(streams=True, storages=True):
    p = "/".join(e)
    if o.get_type(e) == olefile.STGTY_STREAM:
        d = o.openstream(e).read()
        line = "%s\tstream\t%d\t%08x\n" % (p, len(d), zlib.crc32(d))
    else:
        line = "%s\tstorage\n" % p
    sys.stdout.buffer.write(line.encode("utf-8"))
)";
    return runProgram({kPython, "-c", script, file});
}

// Must produce the same line format as the script in olefileListing. The checksum is taken from
// the bytes handed to the writer, so a match covers content as well as name and size.
std::string expectedListing(const std::vector<Element> &tree)
{
    std::string expected;
    for (const auto &e : tree) {
        expected += e.storage ? e.path + "\tstorage\n"
                              : e.path + "\tstream\t" + std::to_string(e.bytes.size()) + "\t" +
                                    hex8(crc32(e.bytes.data(), e.bytes.size())) + "\n";
    }
    return expected;
}

TEST_F(InteropTest, OlefileSeesTheSameTree)
{
    KX_REQUIRE_OUTSIDE_TOOL(haveTool(kPython), "python3 with olefile");
    const RunResult r = olefileListing(m_file);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(sortedLines(r.out), sortedLines(expectedListing(modelTree())));
}

// The save pattern of the model file: overwrite from the start without shortening, cut one
// stream with SetSize (across the mini-stream cutoff), and commit.
TEST_F(InteropTest, OlefileReadsAFileUpdatedInPlace)
{
    KX_REQUIRE_OUTSIDE_TOOL(haveTool(kPython), "python3 with olefile");
    const std::string copy = m_dir->file("updated.pmxl");
    // Works on a copy, because the other tests compare m_file with the unchanged tree.
    writeFileBytes(copy, readFileBytes(m_file));
    auto tree = modelTree();
    const auto head = pattern(100, 50);
    {
        // The inner scope drops the exclusively opened root before olefile reads the copy.
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgOpenStorage(copy, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root), S_OK);
        std::shared_ptr<Stream> s;
        ASSERT_EQ(root->OpenStream("Quiva.DAT", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, s), S_OK);
        // Only the first 100 of 10,000,000 bytes are replaced; the size and all later bytes must
        // survive.
        ASSERT_EQ(s->Write(head.data(), 100, nullptr), S_OK);
        s.reset();
        ASSERT_EQ(root->OpenStream("Header", STGM_READWRITE | STGM_SHARE_EXCLUSIVE, s), S_OK);
        // From 4096 bytes down to 10, the data has to move from ordinary sectors into the mini
        // stream.
        ASSERT_EQ(s->SetSize(10), S_OK);
        s.reset();
        ASSERT_EQ(root->Commit(), S_OK);
    }
    // Applies the same two changes to the expected tree: "Quiva.DAT" keeps its length, "Header"
    // keeps its first 10 bytes.
    for (auto &e : tree) {
        if (e.path == "Quiva.DAT")
            std::copy(head.begin(), head.end(), e.bytes.begin());
        if (e.path == "Header")
            e.bytes.resize(10);
    }
    const RunResult r = olefileListing(copy);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(sortedLines(r.out), sortedLines(expectedListing(tree)));
}

TEST_F(InteropTest, GsfListsAndCatsTheSameStreams)
{
    KX_REQUIRE_OUTSIDE_TOOL(haveTool(kGsf), "gsf");
    const RunResult list = runProgram({kGsf, "list", m_file});
    ASSERT_EQ(list.status, 0) << list.err;
    for (const auto &e : modelTree()) {
        const std::string name = e.path.substr(e.path.rfind('/') + 1);
        if (!e.storage) {
            // "f  <date> <size> <name>": the size column right before the name.
            const std::string sizeAndName = std::to_string(e.bytes.size()) + " " + e.path;
            // A substring search, so it does not depend on the date column. The exact length is
            // settled by the cat below.
            EXPECT_NE(list.out.find(sizeAndName), std::string::npos) << e.path << "\n" << list.out;
            const RunResult cat = runProgram({kGsf, "cat", m_file, e.path});
            ASSERT_EQ(cat.status, 0) << e.path << ": " << cat.err;
            // Has to stop the test on a mismatch: std::equal below takes its length from cat.out
            // and would read past the end of a shorter e.bytes.
            ASSERT_EQ(cat.out.size(), e.bytes.size()) << e.path;
            EXPECT_TRUE(
                std::equal(cat.out.begin(), cat.out.end(), e.bytes.begin(),
                           [](char a, std::byte b) { return static_cast<std::byte>(a) == b; }))
                << e.path;
        } else {
            EXPECT_NE(list.out.find(e.path), std::string::npos) << e.path;
        }
    }
}

TEST_F(InteropTest, KxstgListsAndCatsTheTree)
{
    const RunResult ls = runProgram({kKxstg, "ls", m_file});
    ASSERT_EQ(ls.status, 0) << ls.err;
    std::string expected;
    // The listing of kxstg has a size column for storages too, and it is 0.
    for (const auto &e : modelTree())
        expected += e.path + (e.storage ? "\tstorage\t0\n"
                                        : "\tstream\t" + std::to_string(e.bytes.size()) + "\n");
    EXPECT_EQ(sortedLines(ls.out), sortedLines(expected));
    for (const auto &e : modelTree()) {
        // Leaves out the 10,000,000-byte stream; the largest one still read here has 5000 bytes.
        if (e.storage || e.bytes.size() > 10000)
            continue;
        const RunResult cat = runProgram({kKxstg, "cat", m_file, e.path});
        ASSERT_EQ(cat.status, 0) << e.path << cat.err;
        EXPECT_EQ(cat.out.size(), e.bytes.size());
        EXPECT_EQ(crc32(cat.out.data(), cat.out.size()), crc32(e.bytes.data(), e.bytes.size()))
            << e.path;
    }
}

TEST_F(InteropTest, KxstgReportsFailuresOnStandardError)
{
    const std::string damaged = m_dir->file("damaged.pmxl");
    auto bytes = readFileBytes(m_file);
    // Keeps the 512-byte header and three sectors of 512 bytes. The header still looks right, but
    // its tables describe a file of about 10 MB.
    bytes.resize(2048);
    writeFileBytes(damaged, bytes);
    struct Case
    {
        std::vector<std::string> args;
    };
    // In order: no such file, a file cut short, a missing stream in an existing storage, a missing
    // storage on the path, and a cat without the element name.
    const std::vector<Case> cases = {
        {{kKxstg, "ls", m_dir->file("missing.pmxl")}},
        {{kKxstg, "ls", damaged}},
        {{kKxstg, "cat", m_file, "Step_1/Missing.DAT"}},
        {{kKxstg, "cat", m_file, "Nowhere/KeyPoint.DAT"}},
        {{kKxstg, "cat", m_file}},
    };
    // A failure must show in the exit status and on standard error, and leave standard output
    // empty so that a caller cannot take part of a result for data.
    for (const auto &c : cases) {
        const RunResult r = runProgram(c.args);
        EXPECT_NE(r.status, 0) << c.args.back();
        EXPECT_FALSE(r.err.empty()) << c.args.back();
        EXPECT_TRUE(r.out.empty()) << c.args.back();
    }
}

// The opposite direction: gsf writes and our reader reads. It builds its own small file and so
// does not use the shared fixture.
TEST(GsfInteropTest, AFileMadeByGsfIsReadByteForByte)
{
    KX_REQUIRE_OUTSIDE_TOOL(haveTool(kGsf), "gsf");
    TempDir dir;
    // 5 and 5000 bytes lie on either side of the 4096-byte cutoff, so one stream is stored in the
    // mini stream and the other in ordinary sectors.
    const auto small = pattern(5, 1);
    const auto large = pattern(5000, 2);
    writeFileBytes(dir.file("small"), small);
    writeFileBytes(dir.file("large"), large);
    const std::string file = dir.file("made.cfb");
    const RunResult made =
        runProgram({kGsf, "createole", file, dir.file("small"), dir.file("large")});
    ASSERT_EQ(made.status, 0) << made.err;

    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgOpenStorage(file, STGM_READ | STGM_SHARE_DENY_WRITE, root), S_OK);
    std::vector<StatStg> items;
    ASSERT_EQ(root->EnumElements(items), S_OK);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, "large"); // same length: upper-case order
    EXPECT_EQ(items[0].size, 5000u);
    EXPECT_EQ(items[1].name, "small");
    EXPECT_EQ(items[1].size, 5u);
    EXPECT_EQ(getStream(*root, "small"), small);
    EXPECT_EQ(getStream(*root, "large"), large);

    // `root` is still open here with STGM_SHARE_DENY_WRITE, so this also shows that a second
    // reader is let in beside it.
    const RunResult cat = runProgram({kKxstg, "cat", file, "large"});
    ASSERT_EQ(cat.status, 0) << cat.err;
    EXPECT_EQ(crc32(cat.out.data(), cat.out.size()), crc32(large.data(), large.size()));

    // Rewriting the gsf file through our layer keeps it readable by gsf.
    root.reset();
    ASSERT_EQ(StgOpenStorage(file, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root), S_OK);
    ASSERT_EQ(putStream(*root, "added", pattern(7, 3)), S_OK);
    ASSERT_EQ(root->Commit(), S_OK);
    root.reset();
    // Reads a stream that the update did not touch, which shows that adding "added" left the old
    // data reachable for gsf.
    const RunResult again = runProgram({kGsf, "cat", file, "large"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(crc32(again.out.data(), again.out.size()), crc32(large.data(), large.size()));
}

} // namespace
} // namespace kx::cfb::test
