// A malformed count, index, offset or length fails the open and leaves an empty store.

#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/file/model_file_layout.h"
#include "model/file/storage_access.h"
#include "model/file/testing/model_file_testing.h"
#include "platform/compound_file/compound_file.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace kx::model::file {
namespace {
using namespace testing;

Bytes fileBytes(Storage &root)
{
    std::vector<std::byte> b;
    EXPECT_EQ(root.saveToBytes(b), S_OK);
    Bytes out(b.size());
    std::memcpy(out.data(), b.data(), b.size());
    return out;
}

class DamagedFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model::ModelData st;
        buildSquareModel(st, true);
        path = dir.file("square.pmxl");
        writeOrFail(st, path, true);
        elements = readAllElements(path);
    }
    // The file with one stream replaced (storage/stream path with "/").
    Bytes withStream(const std::string &name, const Bytes &content)
    {
        auto root = loadForUpdate(path, false);
        std::shared_ptr<Storage> stg = root;
        std::string leaf = name;
        if (auto slash = name.find('/'); slash != std::string::npos) {
            stg = openOrCreateStorage(*root, name.substr(0, slash), path);
            leaf = name.substr(slash + 1);
        }
        writeStreamCreate(*stg, leaf, content, path);
        stg.reset();
        return fileBytes(*root);
    }
    // Opens the bytes and expects a failed open that leaves an empty model.
    void expectRefused(const Bytes &file, const std::string &what)
    {
        model::ModelData &st = scratch;
        OpenResult r = openModelBytes(st, file);
        EXPECT_FALSE(r.ok) << what;
        EXPECT_FALSE(r.message.empty()) << what;
        EXPECT_EQ(st.segmentCount, 0) << what;
        EXPECT_EQ(st.Doc.hasFile, 0) << what;
    }
    Bytes patched(const std::string &name, std::size_t at, std::initializer_list<std::uint8_t> v)
    {
        Bytes b = elements.at(name);
        std::size_t k = at;
        for (std::uint8_t x : v)
            b.at(k++) = x;
        return withStream(name, b);
    }
    TempDir dir;
    std::string path;
    std::map<std::string, Bytes> elements;
    model::ModelData scratch; // reused: every open resets it first
};

TEST_F(DamagedFile, EveryTruncationOfTheSolverInputIsRefused)
{
    for (const char *name : {"Quiva.DAT", "Quiva.MSH", "StepData_1/Segment.DAT", "Step_1/2DQ.EXT",
                             "Step_1/KeyPoint.DAT"}) {
        const Bytes &full = elements.at(name);
        // Every cut of the small streams; strides over the records of the large ones.
        const std::size_t step = full.size() > 1000 ? 11 : full.size() > 300 ? 3 : 1;
        for (std::size_t n = 0; n < full.size(); n += step) {
            expectRefused(withStream(name, Bytes(full.begin(), full.begin() + std::ptrdiff_t(n))),
                          std::string(name) + " cut at " + std::to_string(n));
        }
    }
}

TEST_F(DamagedFile, MalformedCountsIndicesAndLengthsAreRefused)
{
    const ByteWriter none;
    struct Case
    {
        const char *what;
        const char *stream;
        std::size_t at;
        std::initializer_list<std::uint8_t> bytes;
    } cases[] = {
        {"step count 0", "Quiva.MSH", 0, {0, 0, 0, 0}},
        {"step count 21", "Quiva.MSH", 0, {21, 0, 0, 0}},
        {"step offset beyond the data", "Quiva.MSH", 21 * 40, {0, 0, 0x80, 0x4b}},
        {"element records before the data", "Quiva.MSH", 40, {3, 0, 0, 0}},
        {"material count 121", "Quiva.DAT", 8, {121, 0}},
        {"node count above the table", "Quiva.DAT", 4, {0xe1, 0x2e}},
        {"pair count 11", "Quiva.DAT", 26, {11, 0}},
        {"key point count 1401", "Quiva.DAT", 306, {0x79, 0x05}},
        {"element node beyond the nodes", "Quiva.MSH", 41 * 40, {99, 0}},
        {"element of type 0, which uses no node", "Quiva.MSH", 41 * 40 + 18, {0, 0}},
        {"element of type 7", "Quiva.MSH", 41 * 40 + 18, {7, 0}},
        {"segment flag count above the segments", "Step_1/Segment.DAT", 0, {5, 0}},
        {"segment record size past the stream", "StepData_1/Segment.DAT", 8, {0xff, 0x7f}},
        {"segment division 24", "StepData_1/Segment.DAT", 16, {24, 0}},
        {"load list length beyond the stream", "Step_1/2DQ.EXT", 2, {0, 0, 1, 0}},
        {"material name length huge",
         "Extended Material Data/DataEntry.No0",
         4,
         {0xff, 0xff, 0xff, 0x7f}},
        {"division lock count 2001", "Divid locked Segment Info", 0, {0xd1, 0x07}},
    };
    for (const Case &c : cases)
        expectRefused(patched(c.stream, c.at, c.bytes), c.what);
}

// The square's four 8-node elements over 21 nodes, one row of 16-bit words per mesh record from
// record 41: a node an element uses must lie in 1..21, whichever slot and whatever sign it has,
// and the refusal says which step, element and node.
TEST_F(DamagedFile, AnElementNamingANodeOutsideTheNodesIsRefusedByStepElementAndNode)
{
    struct Case
    {
        const char *what;
        int element;
        int slot;
        std::int16_t node;
    } cases[] = {
        {"first node 0", 1, 0, 0},
        {"second node 0", 2, 1, 0},
        {"last used node 0", 4, 7, 0},
        {"corner node negative", 3, 2, -3},
        {"mid-side node beyond the nodes", 1, 5, 22},
    };
    for (const Case &c : cases) {
        const std::size_t at = std::size_t(40 + c.element) * 40 + std::size_t(c.slot) * 2;
        const auto word = std::uint16_t(c.node);
        const Bytes file =
            patched("Quiva.MSH", at, {std::uint8_t(word & 0xff), std::uint8_t(word >> 8)});
        expectRefused(file, c.what);
        const OpenResult r = openModelBytes(scratch, file);
        EXPECT_NE(r.detail.find("step 1: element " + std::to_string(c.element) + " names node " +
                                std::to_string(c.node) + " outside 1..21"),
                  std::string::npos)
            << c.what << ": " << r.detail;
    }
}

// The square with a wire in no region along its rising diagonal (chain 1, 11, 21): its element
// is made from the chain after the four solid records. A solid record whose type word says wire
// or beam (in the solver's sign for a restrained node, too) would stand for a member twice: it is
// refused by step and element, wherever it stands among the solid records.
TEST_F(DamagedFile, ALineElementAmongTheSolidRecordsIsRefusedByStepAndElement)
{
    model::ModelData st;
    buildSquareModel(st, true);
    segment &wire = st.SegmentTable[st.segmentCount++];
    wire.Init();
    wire.startKeyPoint = 1;
    wire.endKeyPoint = 3;
    wire.divisionCount = 1;
    wire.flags = segflag::Wire;
    wire.memberSet = 1;
    wire.refX = wire.refY = 5;
    wire.nodeChain[0] = 1, wire.nodeChain[1] = 11, wire.nodeChain[2] = 21;
    st.wireSetCount = 1;
    ++st.elementCount;
    writeOrFail(st, path, true);
    elements = readAllElements(path);
    struct Case
    {
        const char *what;
        int element;       // the solid record patched (1-based), 0 for none
        std::int16_t type; // its new type word
        const char *fault; // empty: read as written
    } cases[] = {
        {"as written", 0, 0, ""},
        {"wire on the first", 1, etype::Bolt,
         "step 1: element 1 of type 4 is a line element among the solid records"},
        {"beam in the middle", 3, etype::Beam,
         "step 1: element 3 of type 6 is a line element among the solid records"},
        {"restrained beam on the last", 4, -etype::Beam,
         "step 1: element 4 of type 6 is a line element among the solid records"},
    };
    for (const Case &c : cases) {
        const auto word = std::uint16_t(c.type);
        const Bytes file = c.element == 0
                               ? withStream("Quiva.MSH", elements.at("Quiva.MSH"))
                               : patched("Quiva.MSH", std::size_t(40 + c.element) * 40 + 18,
                                         {std::uint8_t(word & 0xff), std::uint8_t(word >> 8)});
        const OpenResult r = openModelBytes(scratch, file);
        if (!*c.fault) {
            ASSERT_TRUE(r.ok) << r.fullText();
            ASSERT_EQ(scratch.elementCount, 5);
            EXPECT_EQ(scratch.elementAt(4, 9), etype::Bolt);
            continue;
        }
        expectRefused(file, c.what);
        EXPECT_NE(r.detail.find(c.fault), std::string::npos) << c.what << ": " << r.detail;
    }
}

// The square with two members in no region: a wire along its rising diagonal (element 5, three
// nodes from the segment's node chain 1, 11, 21) and a beam along its falling one (elements 6 and
// 7, two nodes each from 5, 11, 17). The reader makes these elements from the chains, and a chain
// node outside the nodes is refused like a solid row's, by the element it makes.
TEST(ModelReader, ALineElementFromAChainNodeOutsideTheNodesIsRefusedByStepElementAndNode)
{
    struct Case
    {
        const char *what;
        bool beam;
        int chainAt;
        std::uint16_t node;
        const char *fault; // empty: the chains as meshed
    } cases[] = {
        {"sound chains", false, 0, 1, ""},
        {"wire middle node 0", false, 1, 0, "step 1: element 5 names node 0 outside 1..21"},
        {"wire end node beyond the nodes", false, 2, 22,
         "step 1: element 5 names node 22 outside 1..21"},
        {"beam first node 0", true, 0, 0, "step 1: element 6 names node 0 outside 1..21"},
        {"beam last node beyond the nodes", true, 2, 30,
         "step 1: element 7 names node 30 outside 1..21"},
    };
    TempDir dir;
    for (const Case &c : cases) {
        model::ModelData st;
        buildSquareModel(st, true);
        auto member = [&](int from, int to, std::initializer_list<std::uint16_t> chain,
                          std::uint16_t kind) -> segment & {
            segment &s = st.SegmentTable[st.segmentCount++];
            s = segment{};
            s.startKeyPoint = std::int16_t(from);
            s.endKeyPoint = std::int16_t(to);
            s.divisionCount = 1;
            s.flags = kind;
            s.memberSet = 1;
            s.refX = s.refY = 5;
            int k = 0;
            for (std::uint16_t n : chain)
                s.nodeChain[k++] = n;
            return s;
        };
        segment &wire = member(1, 3, {1, 11, 21}, segflag::Wire);
        segment &beam = member(2, 4, {5, 11, 17}, segflag::Beam);
        st.wireSetCount = st.beamSetCount = 1;
        st.elementCount += 3;
        if (*c.fault)
            (c.beam ? beam : wire).nodeChain[c.chainAt] = c.node;
        const std::string path = dir.file(std::string(c.what) + ".pmxl");
        writeOrFail(st, path, true);
        model::ModelData back;
        const OpenResult r = openModelFile(back, path);
        if (!*c.fault) {
            ASSERT_TRUE(r.ok) << r.fullText();
            ASSERT_EQ(back.elementCount, 7);
            EXPECT_EQ(back.elementAt(4, 9), etype::Bolt);
            EXPECT_EQ(back.elementAt(6, 9), etype::Beam);
            EXPECT_EQ(back.elementAt(6, 1), 17);
            continue;
        }
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(back.elementCount, 0) << c.what;
        EXPECT_NE(r.detail.find(c.fault), std::string::npos) << c.what << ": " << r.detail;
    }
}

// A contact row carries its region's material number past its nodes, in its eighth slot (here
// above the node count). Such a sound row is read as it is.
TEST(ModelReader, AContactRowKeepsTheValuesPastItsNodes)
{
    const std::array<std::int16_t, 10> row = {1, 2, 3, 11, 10, 9, 1, 30, 1, etype::Joint};
    TempDir dir;
    model::ModelData st;
    buildSquareModel(st, true);
    const int e = st.elementCount++;
    for (int k = 0; k < 10; ++k)
        st.elementAt(e, k) = row[std::size_t(k)];
    const std::string path = dir.file("contact.pmxl");
    writeOrFail(st, path, true);
    model::ModelData back;
    const OpenResult r = openModelFile(back, path);
    ASSERT_TRUE(r.ok) << r.fullText();
    ASSERT_EQ(back.elementCount, 5);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(back.elementAt(4, k), row[std::size_t(k)]) << "slot " << k;
}

TEST_F(DamagedFile, ARequestedStepIsClampedToTheStepsOfTheFile)
{
    model::ModelData st;
    OpenResult r = openModelFile(st, path, ReadOptions{7, false});
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(st.CurrentStep, 1);
}

TEST(ModelReader, ArbitraryBytesAreNotAModel)
{
    for (const Bytes &b : {Bytes{}, Bytes(512, 0), Bytes{0xd0, 0xcf, 0x11, 0xe0}}) {
        model::ModelData st;
        EXPECT_FALSE(openModelBytes(st, b).ok);
    }
    model::ModelData st;
    EXPECT_FALSE(openModelFile(st, "/nonexistent/model.pmxl").ok);
}

} // namespace
} // namespace kx::model::file
