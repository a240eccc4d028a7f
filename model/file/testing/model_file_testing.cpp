/*
 * Gives the model file tests their inputs and their comparisons. Text fixtures and written
 * compound files both become maps from element path to bytes, so an expected file can be set
 * against a real one entry by entry, with firstDifference naming the spot where two entries part.
 * Models are written through writeOrFail, usually into a TempDir, and compared field by field with
 * expectSameModel. The gtest assertions in these helpers report into the running test, while
 * fixture and file access errors are thrown as exceptions.
 */
#include "model/file/testing/model_file_testing.h"

#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "platform/compound_file/compound_file.h"
#include "platform/formats/solver_input_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <random>
#include <sstream>

namespace kx::model::file::testing {

namespace {

// Appends one fixture file to `out` and calls itself for includes. `current` names the element
// that receives bytes and is passed by reference, so an included file starts in the caller's
// element. Files must not include each other in a circle, as nothing here ends such a recursion.
void parseInto(const std::string &name, std::map<std::string, Bytes> &out, std::string &current)
{
    std::ifstream f(std::string(KX_SOURCE_DIR "/model/file/testdata/") + name);
    if (!f)
        throw std::runtime_error("fixture missing: " + name);
    std::string line;
    int lineNo = 0;
    while (std::getline(f, line)) {
        ++lineNo;
        // The cut is made before the line is split into words, so a "text" word cannot contain
        // '#'. Lines left blank are skipped but still counted, which keeps the line numbers in
        // messages right.
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        std::string kind;
        if (!(in >> kind))
            continue;
        if (kind == "==") {
            std::string rest;
            std::getline(in, rest);
            // Trims spaces at both ends and keeps those inside the name. An empty name clears
            // `current`, so bytes that follow it are refused below.
            rest.erase(0, rest.find_first_not_of(' '));
            rest.erase(rest.find_last_not_of(' ') + 1);
            current = rest;
            // The lookup alone creates the entry, so an element without bytes still appears in the
            // map. Naming an element again continues it, since its earlier bytes stay.
            out[current];
            continue;
        }
        if (kind == "include") {
            std::string other;
            in >> other;
            std::string saved = current;
            parseInto(other, out, current);
            // Headers in the included file have moved `current`; restoring it lets the lines after
            // the include go on filling the element that was open before.
            current = saved;
            continue;
        }
        if (current.empty())
            throw std::runtime_error(name + ":" + std::to_string(lineNo) + ": bytes before ==");
        // The writer takes over the bytes gathered so far and must be moved to their end, so that
        // this line's values are appended instead of overwriting the start.
        ByteWriter w(out[current]);
        w.seek(out[current].size());
        std::string tok;
        while (in >> tok) {
            // Base 0 lets the integer kinds take decimal and 0x notation, and a leading zero means
            // octal: 16, 0x10 and 020 are the same value. The "hex" kind reads base 16 without a
            // prefix, so 10 there is the byte 16.
            if (kind == "i16")
                w.i16(std::int16_t(std::stol(tok, nullptr, 0)));
            else if (kind == "u16")
                w.u16(std::uint16_t(std::stoul(tok, nullptr, 0)));
            else if (kind == "i32")
                w.i32(std::int32_t(std::stol(tok, nullptr, 0)));
            else if (kind == "u32")
                w.u32(std::uint32_t(std::stoul(tok, nullptr, 0)));
            else if (kind == "f32")
                w.f32(std::stof(tok));
            else if (kind == "f64")
                w.f64(std::stod(tok));
            else if (kind == "hex")
                w.u8(std::uint8_t(std::stoul(tok, nullptr, 16)));
            else if (kind == "text")
                w.bytes(tok.data(), tok.size());
            else if (kind == "zero")
                w.zeros(std::stoul(tok));
            else
                throw std::runtime_error(name + ":" + std::to_string(lineNo) + ": " + kind);
        }
        out[current] = w.take();
    }
}

} // namespace

std::map<std::string, Bytes> readFixture(const std::string &name)
{
    std::map<std::string, Bytes> out;
    std::string current;
    parseInto(name, out, current);
    return out;
}

// Walks the storages breadth first through a queue. Each entry pairs an open storage with its path
// prefix, which is empty for the root and otherwise ends in "/", so that a name can be appended
// directly.
std::map<std::string, Bytes> readAllElements(const std::string &path)
{
    std::map<std::string, Bytes> out;
    std::shared_ptr<Storage> root;
    if (Failed(StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, root)))
        throw std::runtime_error("cannot open " + path);
    std::deque<std::pair<std::string, std::shared_ptr<Storage>>> work{{"", root}};
    while (!work.empty()) {
        // `auto` copies the pair, which keeps the prefix and the storage alive after pop_front
        // destroys the queue entry.
        auto [prefix, stg] = work.front();
        work.pop_front();
        std::vector<StatStg> list;
        if (Failed(stg->EnumElements(list)))
            throw std::runtime_error("cannot list " + prefix);
        for (const StatStg &e : list) {
            std::string full = prefix + e.name;
            if (e.type == STGTY_STORAGE) {
                std::shared_ptr<Storage> sub;
                if (Failed(stg->OpenStorage(e.name, STGM_READ | STGM_SHARE_EXCLUSIVE, sub)))
                    throw std::runtime_error("cannot open storage " + full);
                // The trailing "/" records the storage even when it is empty and keeps it apart
                // from a stream without bytes.
                out[full + "/"];
                work.push_back({full + "/", sub});
            } else {
                std::shared_ptr<Stream> s;
                if (Failed(stg->OpenStream(e.name, STGM_READ | STGM_SHARE_EXCLUSIVE, s)))
                    throw std::runtime_error("cannot open stream " + full);
                Bytes b(s->Size());
                std::uint32_t done = 0;
                // An empty stream skips the read, as there is no buffer to fill, and is entered
                // with no bytes.
                if (!b.empty() && Failed(s->Read(b.data(), std::uint32_t(b.size()), &done)))
                    throw std::runtime_error("cannot read stream " + full);
                out[full] = b;
            }
        }
    }
    return out;
}

// Compares the common length first, so a differing byte is reported before a differing size.
// Expected 01 02 03 against 01 05 gives "byte 1: expected 02, written 05"; 01 02 against 01 02 03
// gives "size: expected 2, written 3".
std::string firstDifference(const Bytes &e, const Bytes &a)
{
    for (std::size_t i = 0; i < std::min(e.size(), a.size()); ++i)
        if (e[i] != a[i]) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "byte %zu: expected %02x, written %02x", i, e[i], a[i]);
            return buf;
        }
    if (e.size() != a.size())
        return "size: expected " + std::to_string(e.size()) + ", written " +
               std::to_string(a.size());
    return {};
}

// Two random numbers in the name make it unlikely that test runs side by side share a folder.
TempDir::TempDir()
{
    std::random_device rd;
    m_path = std::filesystem::temp_directory_path() /
             ("kx_model_file_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir()
{
    // A failed test keeps its folder too, so the written files can be examined. The leading :: is
    // needed because plain `testing` would find this file's own namespace. Removal with an error
    // code reports trouble there instead of throwing out of the destructor.
    if (!keep && !::testing::Test::HasFailure()) {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
}

// Sets the path and the file flag in the caller's model before writing, so `st` is changed.
// ASSERT_TRUE ends this function alone: a caller that must not go on after a failed write has to
// check for the fatal failure itself.
void writeOrFail(model::ModelData &st, const std::string &path, bool create)
{
    st.Doc.path = path;
    st.Doc.hasFile = create ? 0 : 1;
    WriteOptions o;
    o.view = exampleView();
    o.create = create;
    WriteResult r = writeModelFile(st, path, o);
    ASSERT_TRUE(r.ok) << r.message;
}

// Counts that bound a loop are asserted, because a mismatch would compare entries that one model
// does not have; the function then returns and later tables stay unchecked. Fields use EXPECT, so
// several differences can show in one run. Floating-point values are compared exactly, with no
// tolerance.
void expectSameModel(const model::ModelData &a, const model::ModelData &b)
{
    ASSERT_EQ(a.keyPointCount, b.keyPointCount);
    for (int i = 0; i < a.keyPointCount; ++i) {
        const CKeyPoint &x = a.KeyPointTable[i], &y = b.KeyPointTable[i];
        EXPECT_TRUE(x.x == y.x && x.y == y.y && x.nodeNumber == y.nodeNumber && x.flags == y.flags)
            << "key point " << i;
    }
    ASSERT_EQ(a.segmentCount, b.segmentCount);
    for (int i = 0; i < a.segmentCount; ++i) {
        const segment &x = a.SegmentTable[i], &y = b.SegmentTable[i];
        EXPECT_TRUE(x.regionUse == y.regionUse && x.memberSet == y.memberSet && x.type == y.type &&
                    x.divisionCount == y.divisionCount && x.memberNumber == y.memberNumber &&
                    x.startKeyPoint == y.startKeyPoint && x.endKeyPoint == y.endKeyPoint &&
                    x.nodeChain == y.nodeChain && x.refX == y.refX && x.refY == y.refY &&
                    x.divisionLock == y.divisionLock && x.flags == y.flags && x.curve == y.curve)
            << "segment " << i;
    }
    ASSERT_EQ(a.circleCount, b.circleCount);
    for (int i = 0; i < a.circleCount; ++i) {
        const CCircle &x = a.CircleTable[i], &y = b.CircleTable[i];
        EXPECT_TRUE(x.owner == y.owner && x.wrap == y.wrap && x.cx == y.cx && x.cy == y.cy);
    }
    // For ellipses the count alone is compared, along with the curve references in the segments
    // above; a difference inside an ellipse record does not show here.
    ASSERT_EQ(a.ellipseCount, b.ellipseCount);
    ASSERT_EQ(a.regionCount, b.regionCount);
    for (int i = 0; i < a.regionCount; ++i) {
        const fukur &x = a.RegionTable[i], &y = b.RegionTable[i];
        EXPECT_TRUE(x.turningSense == y.turningSense && x.firstElement == y.firstElement &&
                    x.lastElement == y.lastElement && x.materialNumber == y.materialNumber &&
                    x.regionNumber == y.regionNumber && x.loopLength == y.loopLength &&
                    x.loops == y.loops && x.labelX == y.labelX && x.labelY == y.labelY &&
                    x.flags == y.flags)
            << "region " << i;
    }
    ASSERT_EQ(a.elementCount, b.elementCount);
    ASSERT_EQ(a.nodeCount, b.nodeCount);
    for (int e = 0; e < a.elementCount; ++e)
        for (int k = 0; k < kElementColumns; ++k)
            EXPECT_EQ(a.elementAt(e, k), b.elementAt(e, k)) << "element " << e << " column " << k;
    for (int n = 0; n < a.nodeCount; ++n) {
        // One coordinate of the nodes fills the first kMaxNodes places and the other starts at
        // kMaxNodes, so node n has its pair at n and kMaxNodes + n.
        EXPECT_EQ(a.NodeCoordTable[n], b.NodeCoordTable[n]);
        EXPECT_EQ(a.NodeCoordTable[kMaxNodes + n], b.NodeCoordTable[kMaxNodes + n]);
    }
    ASSERT_EQ(a.materialCount, b.materialCount);
    for (int m = 0; m < a.materialCount; ++m) {
        for (int v = 0; v < kMaterialValues; ++v)
            EXPECT_EQ(a.MaterialTable[m * kMaterialValues + v],
                      b.MaterialTable[m * kMaterialValues + v]);
        EXPECT_EQ(a.MaterialNames[m].name, b.MaterialNames[m].name);
        EXPECT_EQ(a.MaterialNames[m].brushIndex, b.MaterialNames[m].brushIndex);
    }
    // These four tables, and the three load tables further down, are compared by count and not by
    // content.
    EXPECT_EQ(a.pairCount, b.pairCount);
    EXPECT_EQ(a.wireSetCount, b.wireSetCount);
    EXPECT_EQ(a.beamSetCount, b.beamSetCount);
    EXPECT_EQ(a.contactSetCount, b.contactSetCount);
    ASSERT_EQ(a.pointRestraintCount, b.pointRestraintCount);
    for (int i = 0; i < a.pointRestraintCount; ++i) {
        EXPECT_EQ(a.PointRestraintTable[i].keyPoint, b.PointRestraintTable[i].keyPoint);
        EXPECT_EQ(a.PointRestraintTable[i].value1, b.PointRestraintTable[i].value1);
        EXPECT_EQ(a.PointRestraintTable[i].value2, b.PointRestraintTable[i].value2);
    }
    ASSERT_EQ(a.surfaceRestraintCount, b.surfaceRestraintCount);
    for (int i = 0; i < a.surfaceRestraintCount; ++i) {
        const SurfaceRestraintRecord &x = a.SurfaceRestraintTable[i],
                                     &y = b.SurfaceRestraintTable[i];
        EXPECT_TRUE(x.segment == y.segment && x.v1Start == y.v1Start && x.v1End == y.v1End &&
                    x.v2Start == y.v2Start && x.v2End == y.v2End);
    }
    EXPECT_EQ(a.pointLoadCount, b.pointLoadCount);
    EXPECT_EQ(a.segmentLoadCount, b.segmentLoadCount);
    EXPECT_EQ(a.arbitraryLoadCount, b.arbitraryLoadCount);
    ASSERT_EQ(a.LoadList.loads.size(), b.LoadList.loads.size());
    EXPECT_EQ(a.LoadList.name, b.LoadList.name);
    EXPECT_EQ(a.LoadList.factor, b.LoadList.factor);
    for (std::size_t i = 0; i < a.LoadList.loads.size(); ++i) {
        const C2DQLoad &x = a.LoadList.loads[i], &y = b.LoadList.loads[i];
        EXPECT_EQ(x.objects, y.objects) << "load " << i;
        EXPECT_TRUE(x.firstKeyPoint == y.firstKeyPoint && x.lastKeyPoint == y.lastKeyPoint &&
                    x.kindMask == y.kindMask && x.heldKind == y.heldKind &&
                    x.setting1 == y.setting1 && x.setting2 == y.setting2 &&
                    x.setting3 == y.setting3)
            << "load " << i;
        // Asserted inside the loop over loads, so the first load with a different number of values
        // ends the comparison.
        ASSERT_EQ(x.values.size(), y.values.size());
        for (std::size_t k = 0; k < x.values.size(); ++k)
            EXPECT_TRUE(x.values[k].position == y.values[k].position &&
                        x.values[k].value1 == y.values[k].value1 &&
                        x.values[k].value2 == y.values[k].value2 &&
                        x.values[k].value3 == y.values[k].value3);
    }
    EXPECT_EQ(a.ProblemType, b.ProblemType);
    EXPECT_EQ(a.MaterialModel, b.MaterialModel);
    EXPECT_EQ(a.NonlinearModel, b.NonlinearModel);
    EXPECT_EQ(a.MaxIterations, b.MaxIterations);
    EXPECT_EQ(a.NormPercent, b.NormPercent);
    EXPECT_EQ(a.IncrementCount, b.IncrementCount);
    EXPECT_EQ(a.meshGenerated, b.meshGenerated);
    EXPECT_EQ(a.stepKindBits, b.stepKindBits);
    EXPECT_EQ(a.T_open, b.T_open);
    EXPECT_EQ(a.STEP_0, b.STEP_0);
    EXPECT_EQ(a.extendedModel, b.extendedModel);
    EXPECT_EQ(a.groupCount, b.groupCount);
}

// Steps are numbered from 1 and the result from 0, so the offset of step k is at index k - 1. The
// values stay floats, as they are stored.
std::vector<float> stepOffsets(const Bytes &msh, int count)
{
    std::vector<float> offsets;
    for (int k = 1; k <= count; ++k) {
        ByteReader r(msh, "Quiva.MSH");
        r.seek(msh::wordByte(msh::stepValueRecord(k), msh::kValOffset));
        offsets.push_back(r.f32());
    }
    return offsets;
}

} // namespace kx::model::file::testing
