// Damaged files are refused with a result, never a crash; a failed save leaves the old file as is.

#include "platform/compound_file/cfb_layout.h"
#include "platform/compound_file/cfb_peek.h"
#include "platform/compound_file/compound_file.h"
#include "platform/compound_file/testing/cfb_test_support.h"
#include "platform/files/atomic_replace.h"

#include <gtest/gtest.h>

#include "platform/testing/case_names.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <unistd.h>

namespace kx::cfb::test {
namespace {
using kx::testing_support::operator<<;

constexpr std::uint32_t kWrite = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr std::uint32_t kRead = STGM_READ | STGM_SHARE_DENY_WRITE;

using Bytes = std::vector<std::byte>;

// Root: "a" (100 bytes, mini stream), "big" (20000 bytes), storage "s" holding "c" (10 bytes).
Bytes baseFile()
{
    std::shared_ptr<Storage> root;
    // The ASSERT macros return from a void function, so they cannot be used in this one; EXPECT
    // records a failure and the build-up goes on.
    EXPECT_EQ(StgCreateDocfileInMemory(root), S_OK);
    EXPECT_EQ(putStream(*root, "a", pattern(100, 1)), S_OK);
    EXPECT_EQ(putStream(*root, "big", pattern(20000, 2)), S_OK);
    std::shared_ptr<Storage> s;
    EXPECT_EQ(root->CreateStorage("s", kWrite, s), S_OK);
    EXPECT_EQ(putStream(*s, "c", pattern(10, 3)), S_OK);
    Bytes out;
    EXPECT_EQ(root->saveToBytes(out), S_OK);
    return out;
}

// Offsets into a file of our own (512-byte sectors, FAT from sector 0).
std::size_t sectorAt(std::uint32_t s)
{
    // The header fills the first 512 bytes, so sector 0 starts at 512 and sector 2 at 1536.
    return (std::size_t{s} + 1) * 512;
}
std::size_t fatEntry(std::uint32_t s)
{
    // A FAT entry takes 4 bytes and is found by its sector's number: the entry of sector 5 is at
    // 512 + 20 = 532.
    return sectorAt(0) + 4 * std::size_t{s};
}

std::size_t entryAt(const Bytes &b, std::uint32_t id)
{
    return sectorAt(readLe32(b, kOffFirstDirSector)) + id * kDirEntrySize; // contiguous directory
}

std::uint32_t findEntry(const Bytes &b, std::u16string_view name)
{
    for (std::uint32_t id = 0; id < 16; ++id) {
        const std::size_t at = entryAt(b, id);
        std::u16string n;
        // The stored length counts bytes and includes the closing zero: "a" has 4, which gives 2
        // units and one character read. Comparing k + 1, rather than subtracting 1 from the
        // length, keeps a length of 0 from wrapping round.
        for (std::size_t k = 0; k + 1 < readLe16(b, at + kOffDeNameLength) / 2u; ++k)
            n.push_back(static_cast<char16_t>(readLe16(b, at + 2 * k)));
        if (n == name)
            return id;
    }
    ADD_FAILURE() << "no entry";
    return 0;
}

// apply edits the bytes in place and may also shorten them; expected is the exact result that
// opening must give, not just some failure.
struct Damage
{
    const char *what;
    std::function<void(Bytes &)> apply;
    HRESULT expected;
};

// googletest finds this by the argument's type and prints the case's text in its messages; without
// it a struct like this is shown as raw bytes.
void PrintTo(const Damage &d, std::ostream *os)
{
    *os << d.what;
}

class DamageTest : public ::testing::TestWithParam<Damage>
{
};

TEST_P(DamageTest, OpenReportsTheDamage)
{
    Bytes b = baseFile();
    GetParam().apply(b);
    std::shared_ptr<Storage> root;
    EXPECT_EQ(StgOpenStorageOnMemory(b, kRead, root), GetParam().expected);
    EXPECT_EQ(root, nullptr);

    // The same result through a file on disk.
    TempDir dir;
    writeFileBytes(dir.file("damaged.pmxl"), b);
    EXPECT_EQ(StgOpenStorage(dir.file("damaged.pmxl"), kRead, root), GetParam().expected);
}

// A FAT sector number out of range stands in the header too, yet it counts as
// STG_E_DOCFILECORRUPT, like the damaged chains and entries, and not as a bad header. Sizes are
// picked to reach one check: 4000 for "a" stays below the 4096-byte cutoff, so the stream is still
// looked up in the mini stream, which needs only three 64-byte units here (two for "a", one for
// "c").
const Damage kDamages[] = {
    {"bad signature", [](Bytes &b) { b[0] ^= std::byte{1}; }, STG_E_INVALIDHEADER},
    {"truncated header", [](Bytes &b) { b.resize(300); }, STG_E_INVALIDHEADER},
    {"empty file", [](Bytes &b) { b.clear(); }, STG_E_INVALIDHEADER},
    {"truncated tables", [](Bytes &b) { b.resize(sectorAt(2)); }, STG_E_DOCFILECORRUPT},
    {"truncated stream", [](Bytes &b) { b.resize(b.size() - 1024); }, STG_E_DOCFILECORRUPT},
    {"bad sector shift", [](Bytes &b) { writeLe16(b, kOffSectorShift, 10); }, STG_E_INVALIDHEADER},
    {"version 3 with 4096-byte sectors", [](Bytes &b) { writeLe16(b, kOffSectorShift, 12); },
     STG_E_INVALIDHEADER},
    {"unknown version", [](Bytes &b) { writeLe16(b, kOffMajorVersion, 5); }, STG_E_INVALIDHEADER},
    {"big-endian mark", [](Bytes &b) { writeLe16(b, kOffByteOrder, 0xFEFF); }, STG_E_INVALIDHEADER},
    {"bad mini sector shift", [](Bytes &b) { writeLe16(b, kOffMiniSectorShift, 7); },
     STG_E_INVALIDHEADER},
    {"FAT count beyond the file", [](Bytes &b) { writeLe32(b, kOffFatSectorCount, 5000); },
     STG_E_INVALIDHEADER},
    {"FAT sector beyond the file", [](Bytes &b) { writeLe32(b, kOffHeaderDifat, 4000); },
     STG_E_DOCFILECORRUPT},
    {"FAT cycle",
     [](Bytes &b) {
         const std::uint32_t start = readLe32(b, entryAt(b, findEntry(b, u"big")) + kOffDeStart);
         // With the sectors of "big" in sequence, the chain runs start, +1, +2, +3 and back to +1.
         // It never meets an end mark, so a reader has to bound its steps to finish.
         writeLe32(b, fatEntry(start + 3), start + 1);
     },
     STG_E_DOCFILECORRUPT},
    {"FAT link out of range",
     [](Bytes &b) {
         const std::uint32_t start = readLe32(b, entryAt(b, findEntry(b, u"big")) + kOffDeStart);
         // 0x00FFFFFF is an ordinary sector number, below the reserved marks at the top of the
         // range, so it cannot pass for an end of chain; a range check has to catch it.
         writeLe32(b, fatEntry(start), 0x00FFFFFF);
     },
     STG_E_DOCFILECORRUPT},
    {"directory chain loops",
     [](Bytes &b) {
         const std::uint32_t dir = readLe32(b, kOffFirstDirSector);
         writeLe32(b, fatEntry(dir), dir);
     },
     STG_E_DOCFILECORRUPT},
    {"directory cycle through a sibling",
     [](Bytes &b) {
         const std::uint32_t top = readLe32(b, entryAt(b, 0) + kOffDeChild);
         writeLe32(b, entryAt(b, top) + kOffDeLeft, top);
     },
     STG_E_DOCFILECORRUPT},
    {"storage whose child is the root",
     [](Bytes &b) { writeLe32(b, entryAt(b, findEntry(b, u"s")) + kOffDeChild, 0); },
     STG_E_DOCFILECORRUPT},
    {"storage that contains itself",
     [](Bytes &b) {
         const std::uint32_t s = findEntry(b, u"s");
         writeLe32(b, entryAt(b, s) + kOffDeChild, s);
     },
     STG_E_DOCFILECORRUPT},
    {"entry id beyond the directory",
     [](Bytes &b) { writeLe32(b, entryAt(b, 0) + kOffDeChild, 100000); }, STG_E_DOCFILECORRUPT},
    {"unused entry in the tree",
     [](Bytes &b) { b[entryAt(b, findEntry(b, u"a")) + kOffDeType] = std::byte{0}; },
     STG_E_DOCFILECORRUPT},
    {"unknown entry type",
     [](Bytes &b) { b[entryAt(b, findEntry(b, u"a")) + kOffDeType] = std::byte{7}; },
     STG_E_DOCFILECORRUPT},
    {"root entry of the wrong kind", [](Bytes &b) { b[entryAt(b, 0) + kOffDeType] = std::byte{1}; },
     STG_E_DOCFILECORRUPT},
    {"stream length beyond the file",
     [](Bytes &b) { writeLe32(b, entryAt(b, findEntry(b, u"big")) + kOffDeSize, 200000); },
     STG_E_DOCFILECORRUPT},
    {"huge stream length",
     [](Bytes &b) { writeLe32(b, entryAt(b, findEntry(b, u"big")) + kOffDeSize, 0xFFFFFFF0); },
     STG_E_DOCFILECORRUPT},
    {"small stream beyond the mini stream",
     [](Bytes &b) { writeLe32(b, entryAt(b, findEntry(b, u"a")) + kOffDeSize, 4000); },
     STG_E_DOCFILECORRUPT},
    {"mini FAT cycle",
     [](Bytes &b) {
         const std::uint32_t start = readLe32(b, entryAt(b, findEntry(b, u"a")) + kOffDeStart);
         const std::size_t miniFat = sectorAt(readLe32(b, kOffFirstMiniFatSector));
         // The 100 bytes of "a" need two 64-byte mini sectors, so the reader must follow the link
         // out of the first one, which now leads back to itself.
         writeLe32(b, miniFat + 4 * start, start);
     },
     STG_E_DOCFILECORRUPT},
    {"mini stream longer than its chain",
     [](Bytes &b) { writeLe32(b, entryAt(b, 0) + kOffDeSize, 1 << 20); }, STG_E_DOCFILECORRUPT},
};

INSTANTIATE_TEST_SUITE_P(Corruptions, DamageTest, ::testing::ValuesIn(kDamages),
                         kx::testing_support::CaseName{});

// A file large enough for DIFAT sectors, with its DIFAT chain damaged.
TEST(DifatDamageTest, LoopsAndOutOfRangeLinksAreRefused)
{
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfileInMemory(root), S_OK);
    // 8,000,000 bytes fill 15625 sectors, and at 128 entries to a FAT sector that takes at least
    // 123 FAT sectors. The header has room for 109 numbers, so the rest need a DIFAT sector.
    ASSERT_EQ(putStream(*root, "big", pattern(8'000'000, 1)), S_OK);
    Bytes good;
    ASSERT_EQ(root->saveToBytes(good), S_OK);
    // The damage below edits a single DIFAT sector, so the test stops here if the writer laid the
    // file out otherwise.
    ASSERT_EQ(readLe32(good, kOffDifatSectorCount), 1u);
    const std::uint32_t difat = readLe32(good, kOffFirstDifatSector);
    ASSERT_EQ(StgOpenStorageOnMemory(good, kRead, root), S_OK);

    Bytes loop = good;
    // Ask for more FAT sectors than one DIFAT sector holds and point it at itself.
    writeLe32(loop, kOffFatSectorCount, kHeaderDifatCount + 127 + 1);
    // A DIFAT sector holds 127 FAT sector numbers and, in its last four bytes at offset 508, the
    // link to the next one. The header and one such sector supply 109 + 127 = 236 numbers; the
    // count asks for 237, so the reader has to follow the link.
    writeLe32(loop, sectorAt(difat) + 127 * 4, difat);
    EXPECT_EQ(StgOpenStorageOnMemory(loop, kRead, root), STG_E_DOCFILECORRUPT);

    Bytes outOfRange = good;
    writeLe32(outOfRange, kOffFirstDifatSector, 0x00FFFFFF);
    EXPECT_EQ(StgOpenStorageOnMemory(outOfRange, kRead, root), STG_E_DOCFILECORRUPT);
}

// A version-4 file (4096-byte sectors) built by hand: "a" (10 bytes, mini stream) and
// "big" (5000 bytes). Sectors: 0 FAT, 1 directory, 2 mini FAT, 3 mini stream, 4-5 "big".
Bytes version4File()
{
    constexpr std::size_t ss = 4096;
    // Seven blocks of 4096 bytes: the header takes up a whole sector in version 4, then come
    // sectors 0 to 5. Bytes not set below stay zero.
    Bytes b(ss * 7, std::byte{0});
    std::memcpy(b.data(), kSignature, sizeof kSignature);
    writeLe16(b, kOffMinorVersion, kMinorVersion);
    writeLe16(b, kOffMajorVersion, kMajorVersion4);
    writeLe16(b, kOffByteOrder, kByteOrderMark);
    writeLe16(b, kOffSectorShift, kSectorShift4);
    writeLe16(b, kOffMiniSectorShift, kMiniSectorShift);
    writeLe32(b, kOffDirSectorCount, 1);
    writeLe32(b, kOffFatSectorCount, 1);
    writeLe32(b, kOffFirstDirSector, 1);
    writeLe32(b, kOffMiniCutoff, kMiniStreamCutoff);
    writeLe32(b, kOffFirstMiniFatSector, 2);
    writeLe32(b, kOffMiniFatSectorCount, 1);
    writeLe32(b, kOffFirstDifatSector, kEndOfChain);
    // The first slot names sector 0 as the only FAT sector; the others are marked free, since a
    // zero left there would name sector 0 again.
    for (std::size_t k = 0; k < kHeaderDifatCount; ++k)
        writeLe32(b, kOffHeaderDifat + 4 * k, k == 0 ? 0 : kFreeSect);
    auto sector = [&](std::size_t s) { return (s + 1) * ss; };
    for (std::size_t k = 0; k < ss / 4; ++k)
        writeLe32(b, sector(0) + 4 * k, kFreeSect);
    // Indexed by sector: 0 is the FAT itself, 1 to 3 are chains of one sector, and 4 leads to 5,
    // which ends the chain of "big" (5000 bytes, so two sectors).
    const std::uint32_t fat[] = {kFatSect, kEndOfChain, kEndOfChain, kEndOfChain, 5, kEndOfChain};
    for (std::size_t k = 0; k < 6; ++k)
        writeLe32(b, sector(0) + 4 * k, fat[k]);
    for (std::size_t k = 0; k < ss / 4; ++k)
        writeLe32(b, sector(2) + 4 * k, k == 0 ? kEndOfChain : kFreeSect);
    auto entry = [&](std::uint32_t id, std::u16string_view name, std::uint8_t type,
                     std::uint8_t color, std::uint32_t left, std::uint32_t child,
                     std::uint32_t start, std::uint64_t size) {
        const std::size_t at = sector(1) + id * kDirEntrySize;
        for (std::size_t k = 0; k < name.size(); ++k)
            writeLe16(b, at + 2 * k, name[k]);
        // The length is in bytes and counts the closing zero: "big" gives (3 + 1) * 2 = 8. The
        // zero itself is already there from the cleared buffer.
        writeLe16(b, at + kOffDeNameLength, static_cast<std::uint16_t>((name.size() + 1) * 2));
        b[at + kOffDeType] = std::byte{type};
        b[at + kOffDeColor] = std::byte{color};
        writeLe32(b, at + kOffDeLeft, left);
        writeLe32(b, at + kOffDeRight, kNoStream);
        writeLe32(b, at + kOffDeChild, child);
        writeLe32(b, at + kOffDeStart, start);
        writeLe64(b, at + kOffDeSize, size);
    };
    // A 4096-byte sector holds 32 entries, so 3 to 31 are filled as unused. Left as zero bytes,
    // their links would name entry 0 instead of no entry.
    for (std::uint32_t id = 3; id < ss / kDirEntrySize; ++id)
        entry(id, u"", kObjUnused, kColorRed, kNoStream, kNoStream, 0, 0);
    // The root entry's start and size describe the mini stream: sector 3 and 64 bytes, which is
    // one mini sector. Its child, entry 1, is the top of the tree.
    entry(0, u"Root Entry", kObjRoot, kColorBlack, kNoStream, 1, 3, 64);
    // Shorter names sort first in a compound file directory, so "a" hangs to the left of "big".
    entry(1, u"big", kObjStream, kColorBlack, 2, kNoStream, 4, 5000);
    entry(2, u"a", kObjStream, kColorRed, kNoStream, kNoStream, 0, 10);
    const auto a = pattern(10, 1);
    const auto big = pattern(5000, 2);
    std::memcpy(b.data() + sector(3), a.data(), a.size());
    std::memcpy(b.data() + sector(4), big.data(), big.size());
    return b;
}

TEST(Version4Test, IsReadAndRewrittenAsVersion3)
{
    std::shared_ptr<Storage> root;
    // The bytes passed in are a temporary that is gone after this statement, so the reads below
    // also need the storage to keep hold of its own content.
    ASSERT_EQ(StgOpenStorageOnMemory(version4File(), STGM_READWRITE, root), S_OK);
    EXPECT_EQ(getStream(*root, "a"), pattern(10, 1));
    EXPECT_EQ(getStream(*root, "big"), pattern(5000, 2));
    Bytes v3;
    ASSERT_EQ(root->saveToBytes(v3), S_OK);
    EXPECT_EQ(readLe16(v3, kOffMajorVersion), kMajorVersion3);
    ASSERT_EQ(StgOpenStorageOnMemory(v3, kRead, root), S_OK);
    EXPECT_EQ(getStream(*root, "big"), pattern(5000, 2));
}

// Directory entries of a version-4 file that do not fit it; each is refused when the file is
// opened, before any read can follow them.
struct EntryDamage
{
    const char *name;
    std::uint32_t entry; // 1 "big", 2 "a"
    std::size_t field;
    std::uint64_t value;
    int width; // bytes written at the field
};

class Version4EntryDamage : public ::testing::TestWithParam<EntryDamage>
{
};

TEST_P(Version4EntryDamage, IsRefusedAtOpen)
{
    const EntryDamage &d = GetParam();
    Bytes b = version4File();
    // The directory is sector 1, behind the header and sector 0, so it starts at 2 * 4096 = 8192;
    // entry 2 starts at 8192 + 256 = 8448.
    const std::size_t at = 2 * 4096 + d.entry * kDirEntrySize + d.field;
    // Writing just the field's width leaves its neighbours intact, so that the refusal comes from
    // the value under test.
    if (d.width == 8)
        writeLe64(b, at, d.value);
    else if (d.width == 4)
        writeLe32(b, at, static_cast<std::uint32_t>(d.value));
    else if (d.width == 2)
        writeLe16(b, at, static_cast<std::uint16_t>(d.value));
    else
        b[at] = std::byte{static_cast<std::uint8_t>(d.value)};
    std::shared_ptr<Storage> root;
    EXPECT_EQ(StgOpenStorageOnMemory(b, kRead, root), STG_E_DOCFILECORRUPT);
}

// SizeJustBelowTwoToThe64 is 2^64 - 4095, the smallest size for which adding 4095 to round up to
// whole sectors wraps to 0. The milder values miss by little: 9000 bytes need three sectors where
// the chain of "big" has two, 100 bytes need more than the 64 in the mini stream, sibling 64 lies
// beyond the 32 entries, and a name of 66 bytes exceeds its 64-byte field.
const EntryDamage kEntryDamages[] = {
    // The size the fuzzer found: the chain's table once came out empty and reads ran past it.
    {"SizeAllOnes", 1, kOffDeSize, ~std::uint64_t{0}, 8},
    {"SizeJustBelowTwoToThe64", 1, kOffDeSize, ~std::uint64_t{0} - 4094, 8},
    {"SizeBeyondTheFile", 1, kOffDeSize, std::uint64_t{1} << 40, 8},
    {"SizeBeyondItsChain", 1, kOffDeSize, 9000, 8},
    {"SmallSizeBeyondTheMiniStream", 2, kOffDeSize, 100, 8},
    {"StartSectorOutOfRange", 1, kOffDeStart, 5000, 4},
    {"LeftSiblingOutOfRange", 1, kOffDeLeft, 64, 4},
    {"RightSiblingOutOfRange", 2, kOffDeRight, 0xFFFFFFF0, 4},
    {"ChildUnderAStream", 1, kOffDeChild, 2, 4},
    {"ObjectTypeUnknown", 2, kOffDeType, 3, 1},
    {"NameLengthBeyondItsField", 2, kOffDeNameLength, 66, 2},
    {"NameLengthOdd", 2, kOffDeNameLength, 3, 2},
};

INSTANTIATE_TEST_SUITE_P(Entries, Version4EntryDamage, ::testing::ValuesIn(kEntryDamages),
                         kx::testing_support::CaseName{});

// ---- Saves that fail -----------------------------------------------------------------------

struct Fault
{
    const char *what;
    platform::testing::ReplaceFault fault;
    std::uint64_t afterBytes;
};

void PrintTo(const Fault &f, std::ostream *os)
{
    *os << f.what;
}

class FailedSaveTest : public ::testing::TestWithParam<Fault>
{
protected:
    void TearDown() override
    {
        // The fault is set through a free function and is not part of the fixture, so it could
        // reach the next test. TearDown also runs when a test leaves early at an ASSERT.
        platform::testing::injectReplaceFault(platform::testing::ReplaceFault::None);
    }

    std::vector<std::string> listing() const
    {
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(m_dir.path()))
            names.push_back(e.path().filename().string());
        return names;
    }

    TempDir m_dir;
    // m_dir has to be declared before this member: members are initialised in order of
    // declaration, and this one calls it.
    std::string m_file = m_dir.file("model.pmxl");
};

TEST_P(FailedSaveTest, LeavesTheOldFileIntactAndReportsFailure)
{
    {
        // The inner block releases the storage, so that the exclusive open below does not meet one
        // that is still open.
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgCreateDocfile(m_file, kWrite, root), S_OK);
        ASSERT_EQ(putStream(*root, "Quiva.DAT", pattern(30000, 1)), S_OK);
        ASSERT_EQ(root->Commit(), S_OK);
    }
    const Bytes before = readFileBytes(m_file);

    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgOpenStorage(m_file, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root), S_OK);
    ASSERT_EQ(putStream(*root, "Quiva.RST", pattern(300000, 2)), S_OK);
    platform::testing::injectReplaceFault(GetParam().fault, GetParam().afterBytes);
    EXPECT_TRUE(Failed(root->Commit()));
    EXPECT_EQ(readFileBytes(m_file), before);
    EXPECT_EQ(listing(), std::vector<std::string>{"model.pmxl"}); // no temporary left behind

    // The edit is still there: the next commit writes it.
    ASSERT_EQ(root->Commit(), S_OK);
    // The commit above succeeded without the fault being cleared, so the test relies on an
    // injected fault striking once. Releasing the storage before opening the file again makes the
    // checks below read what was saved.
    root.reset();
    ASSERT_EQ(StgOpenStorage(m_file, kRead, root), S_OK);
    EXPECT_EQ(getStream(*root, "Quiva.RST"), pattern(300000, 2));
    EXPECT_EQ(getStream(*root, "Quiva.DAT"), pattern(30000, 1));
}

TEST_P(FailedSaveTest, ReplacingAFileKeepsTheOldOneWhenTheSaveFails)
{
    {
        std::shared_ptr<Storage> root;
        ASSERT_EQ(StgCreateDocfile(m_file, kWrite, root), S_OK);
        // There is no Commit here: the change is written when the last reference goes at the end
        // of the block, by the destructor of Document.
        ASSERT_EQ(putStream(*root, "old", pattern(100, 1)), S_OK);
    }
    const Bytes before = readFileBytes(m_file);
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfile(m_file, kWrite, root), S_OK);
    ASSERT_EQ(putStream(*root, "new", pattern(100000, 2)), S_OK);
    platform::testing::injectReplaceFault(GetParam().fault, GetParam().afterBytes);
    EXPECT_TRUE(Failed(root->Commit()));
    EXPECT_EQ(readFileBytes(m_file), before);
}

// 70000 falls inside the streams of both tests (300000 and 100000 bytes), so the new file is
// partly written when that error comes.
const Fault kFaults[] = {
    {"first write", platform::testing::ReplaceFault::WriteError, 0},
    {"write midway", platform::testing::ReplaceFault::WriteError, 70000},
    {"sync", platform::testing::ReplaceFault::SyncError, 0},
    {"rename", platform::testing::ReplaceFault::RenameError, 0},
};

INSTANTIATE_TEST_SUITE_P(Faults, FailedSaveTest, ::testing::ValuesIn(kFaults),
                         kx::testing_support::CaseName{});

// The quick look at one stream (the file manager's icon) reads the same damage as a refusal, at
// once: loops in the tree and in the chains, tables outside the file.
struct PeekDamage
{
    const char *what;
    std::function<void(Bytes &)> apply;
    std::u16string_view stream;
    HRESULT expected;
};

void PrintTo(const PeekDamage &d, std::ostream *os)
{
    *os << d.what;
}

class PeekTest : public ::testing::TestWithParam<PeekDamage>
{
};

TEST_P(PeekTest, ReadsTheHeadOrReportsTheDamage)
{
    TempDir dir;
    const std::string file = dir.file("model.pmxl");
    Bytes b = baseFile();
    GetParam().apply(b);
    writeFileBytes(file, b);
    std::byte head[8] = {};
    std::size_t found = 0;
    const std::u16string_view names[] = {GetParam().stream};
    EXPECT_EQ(peekStreamHead(file, names, head, found), GetParam().expected);
    if (GetParam().expected == S_OK) {
        // The cases that expect S_OK ask for "a" or "big", so whatever is not "a" is compared with
        // the pattern of "big"; a new case that succeeds with another stream needs its own pattern
        // here.
        const Bytes want = GetParam().stream == u"a" ? pattern(100, 1) : pattern(20000, 2);
        EXPECT_EQ(Bytes(head, head + 8), Bytes(want.begin(), want.begin() + 8));
    }
}

const PeekDamage kPeekDamage[] = {
    {"mini stream", [](Bytes &) {}, u"a", S_OK},
    {"regular stream", [](Bytes &) {}, u"big", S_OK},
    {"missing", [](Bytes &) {}, u"zzz", STG_E_FILENOTFOUND},
    {"tree loop",
     [](Bytes &b) {
         const std::uint32_t id = findEntry(b, u"s");
         // Both links lead back to the entry, so a search that arrives here stays here whichever
         // side it takes. The name asked for is absent, so no match can end the search early.
         writeLe32(b, entryAt(b, id) + kOffDeLeft, id);
         writeLe32(b, entryAt(b, id) + kOffDeRight, id);
     },
     u"zzz", STG_E_DOCFILECORRUPT},
    {"stream beyond the file",
     [](Bytes &b) { writeLe32(b, entryAt(b, findEntry(b, u"big")) + kOffDeStart, 0x00FFFFFF); },
     u"big", STG_E_DOCFILECORRUPT},
    {"directory chain loop",
     [](Bytes &b) {
         const std::uint32_t dir = readLe32(b, kOffFirstDirSector);
         writeLe32(b, fatEntry(dir), dir);
         // Four entries fit a 512-byte sector, so entry 40 lies ten links down the chain, and
         // reaching it means going through the loop.
         writeLe32(b, entryAt(b, 0) + kOffDeChild, 40); // an entry far down the looping chain
     },
     u"a", STG_E_DOCFILECORRUPT},
    {"directory beyond the file", [](Bytes &b) { writeLe32(b, kOffFirstDirSector, 0x00FFFFFF); },
     u"a", STG_E_DOCFILECORRUPT},
};

INSTANTIATE_TEST_SUITE_P(Damage, PeekTest, ::testing::ValuesIn(kPeekDamage),
                         kx::testing_support::CaseName{});

// By fault injection, not permissions: CI runs as the superuser, whom permissions do not stop.
TEST(FailedSaveTest2, AFolderThatCannotBeWrittenFailsTheCommit)
{
    TempDir dir;
    const std::string file = dir.file("model.pmxl");
    std::shared_ptr<Storage> root;
    ASSERT_EQ(StgCreateDocfile(file, kWrite, root), S_OK);
    ASSERT_EQ(root->Commit(), S_OK);
    const Bytes before = readFileBytes(file);
    ASSERT_EQ(putStream(*root, "x", pattern(10, 1)), S_OK);
    // No fixture clears the fault here, so the commit on the next line has to use it up; the last
    // commit of the test would fail otherwise.
    platform::testing::injectReplaceFault(platform::testing::ReplaceFault::CreateError);
    EXPECT_EQ(root->Commit(), STG_E_ACCESSDENIED);
    EXPECT_EQ(readFileBytes(file), before);
    EXPECT_EQ(root->Commit(), S_OK); // the edit is kept for the next try
}

} // namespace
} // namespace kx::cfb::test
