/*
 * Reads the first bytes of one stream, found by its path of names, without loading the whole
 * compound file. peekStreamHead checks the header, Directory then searches the entry tree one name
 * at a time, and SectorReader turns sector numbers into file offsets and follows chains through
 * the FAT. Both helpers report broken structure by throwing Damaged, which peekStreamHead turns
 * into a result code. The descriptor and the header buffer belong to peekStreamHead and must
 * outlive both helpers.
 */
#include "platform/compound_file/cfb_peek.h"

#include "platform/compound_file/cfb_file.h"
#include "platform/compound_file/cfb_layout.h"
#include "platform/compound_file/cfb_names.h"
#include "platform/files/regular_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace kx::cfb {

namespace {

// Thrown for any broken structure and caught in peekStreamHead, so it does not leave this code.
class Damaged
{
};

// Bounds that keep a look at a damaged or hostile file short (a model file needs a small part
// of each): the sectors followed along one chain, the FAT sectors kept, the steps down a tree
// (a red-black tree of 2^32 entries is at most 64 deep).
constexpr std::uint64_t kMaxHops = 1 << 16;
// With 4096-byte sectors this comes to at most 256 KB of tables.
constexpr std::size_t kFatSectorsKept = 64;
constexpr int kMaxTreeSteps = 128;

// Reads sectors of one open file on demand. Every walk is bounded, so a loop in a chain ends as
// damage instead of running for ever.
class SectorReader
{
public:
    SectorReader(int fd, std::uint64_t fileSize, std::span<const std::byte> header)
        : m_fd(fd), m_fileSize(fileSize), m_header(header)
    {
        const std::uint16_t shift = readLe16(header, kOffSectorShift);
        const std::uint16_t major = readLe16(header, kOffMajorVersion);
        // Version and shift must agree, which leaves 512 or 4096 bytes as the only sector sizes
        // the arithmetic below has to handle.
        if (!((major == kMajorVersion3 && shift == kSectorShift3) ||
              (major == kMajorVersion4 && shift == kSectorShift4)))
            throw Damaged{};
        m_sectorSize = std::uint32_t{1} << shift;
        m_sectors = fileSize / m_sectorSize; // the header's sector not counted
        m_perTableSector = m_sectorSize / 4;
    }

    std::uint32_t sectorSize() const { return m_sectorSize; }
    std::uint64_t sectors() const { return m_sectors; }

    // Reads within a single sector; a range that crosses the sector's end counts as damage.
    void read(std::uint32_t sector, std::uint64_t offset, void *out, std::size_t size) const
    {
        if (sector > kMaxRegSect || offset + size > m_sectorSize)
            throw Damaged{};
        // The header takes the place of one sector, hence the + 1: with 512-byte sectors, sector 2
        // starts at byte 1536. The sum is widened first because it can exceed 32 bits.
        const std::uint64_t at = (std::uint64_t{sector} + 1) * m_sectorSize + offset;
        if (at + size > m_fileSize || !platform::readFileAt(m_fd, out, size, at))
            throw Damaged{};
    }

    // The FAT entry of `sector`: the next sector of its chain.
    std::uint32_t next(std::uint32_t sector)
    {
        // With 128 entries per FAT sector, the entry of sector 300 is number 44 in FAT sector 2.
        const std::uint32_t index = sector / m_perTableSector;
        auto hit = m_fat.find(index);
        if (hit == m_fat.end()) {
            // A full cache is emptied as a whole; tables needed again are simply read again.
            if (m_fat.size() >= kFatSectorsKept)
                m_fat.clear();
            std::vector<std::uint32_t> table(m_perTableSector);
            read(fatSector(index), 0, table.data(), m_sectorSize);
            // The table was read as raw little-endian bytes; this turns each entry into the host's
            // order in place.
            for (std::uint32_t &v : table)
                v = readLe32(std::as_bytes(std::span(&v, 1)), 0);
            hit = m_fat.emplace(index, std::move(table)).first;
        }
        return hit->second[sector % m_perTableSector];
    }

    // The sector `hops` links down the chain that starts at `start`.
    std::uint32_t follow(std::uint32_t start, std::uint64_t hops)
    {
        // A chain without a loop cannot have more links than the file has sectors. With `hops` 0
        // the function only checks that `start` is an ordinary sector number.
        if (hops >= m_sectors || hops > kMaxHops)
            throw Damaged{};
        std::uint32_t s = start;
        for (std::uint64_t i = 0; i < hops; ++i) {
            // The end mark and the other special values must be caught before next() uses them as
            // an index into the FAT.
            if (s > kMaxRegSect)
                throw Damaged{};
            s = next(s);
        }
        if (s > kMaxRegSect)
            throw Damaged{};
        return s;
    }

private:
    // The sector holding FAT sector `index`: the header's list, then the DIFAT chain.
    std::uint32_t fatSector(std::uint32_t index)
    {
        if (index >= readLe32(m_header, kOffFatSectorCount))
            throw Damaged{};
        if (index < kHeaderDifatCount)
            return readLe32(m_header, kOffHeaderDifat + 4 * std::size_t{index});
        const std::uint32_t perDifat = m_perTableSector - 1;
        // With 512-byte sectors a DIFAT sector lists 127 FAT sectors: index 109 is entry 0 of the
        // first one, and index 236 gives rest 127, one hop and entry 0 of the second.
        const std::uint64_t rest = index - kHeaderDifatCount;
        const std::uint64_t hops = rest / perDifat;
        if (hops >= readLe32(m_header, kOffDifatSectorCount) || hops >= m_sectors ||
            hops > kMaxHops)
            throw Damaged{};
        std::uint32_t difat = readLe32(m_header, kOffFirstDifatSector);
        for (std::uint64_t i = 0; i < hops; ++i) {
            std::byte link[4];
            // The link is the last number in the sector, at byte 508 of 512. A link to a special
            // sector number is refused by the next read().
            read(difat, std::uint64_t{perDifat} * 4, link, 4);
            difat = readLe32(link, 0);
        }
        std::byte entry[4];
        read(difat, (rest % perDifat) * 4, entry, 4);
        return readLe32(entry, 0);
    }

    int m_fd;
    std::uint64_t m_fileSize;
    // A view only; the buffer stays with the caller.
    std::span<const std::byte> m_header;
    std::uint32_t m_sectorSize = 512;
    std::uint64_t m_sectors = 0;
    std::uint32_t m_perTableSector = 128;
    // Keyed by the FAT sector's position in the FAT, not by its sector number in the file.
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> m_fat;
};

// The decoded fields of a directory entry that a lookup needs; colour, class id, state and times
// are left out.
struct Entry
{
    std::u16string name;
    std::uint8_t type = kObjUnused;
    std::uint32_t left = kNoStream, right = kNoStream, child = kNoStream;
    std::uint32_t start = kEndOfChain;
    std::uint64_t size = 0;
};

class Directory
{
public:
    Directory(SectorReader &sectors, std::uint32_t first) : m_sectors(sectors), m_first(first) {}

    Entry entry(std::uint32_t id)
    {
        // 4 entries fit in a 512-byte sector and 32 in a 4096-byte one. In the first case entry 6
        // is slot 2 of the chain's second sector.
        const std::uint32_t perSector = m_sectors.sectorSize() / kDirEntrySize;
        const std::uint32_t sector = chainSector(id / perSector);
        std::array<std::byte, kDirEntrySize> e{};
        m_sectors.read(sector, std::uint64_t{id % perSector} * kDirEntrySize, e.data(), e.size());
        Entry out;
        const std::uint16_t nameBytes = readLe16(e, kOffDeNameLength);
        // The length is in bytes and includes the NUL, so it must be even and between 2 and 64. An
        // entry with length 0 is therefore damage when a lookup reaches it.
        if (nameBytes < 2 || nameBytes % 2 != 0 || nameBytes > 2 * (kMaxNameUnits + 1))
            throw Damaged{};
        // Stops before the NUL: a length of 12 bytes gives 5 units.
        for (std::size_t i = 0; i + 1 < nameBytes / 2u; ++i)
            out.name.push_back(char16_t(readLe16(e, kOffDeName + 2 * i)));
        out.type = std::to_integer<std::uint8_t>(e[kOffDeType]);
        out.left = readLe32(e, kOffDeLeft);
        out.right = readLe32(e, kOffDeRight);
        out.child = readLe32(e, kOffDeChild);
        out.start = readLe32(e, kOffDeStart);
        out.size = readLe32(e, kOffDeSize); // version 3 keeps only the low half
        return out;
    }

    // The child of `parent` named `name`, by the tree's order; false when there is none.
    bool find(const Entry &parent, std::u16string_view name, Entry &out)
    {
        // Goes left or right by compareNames, so it depends on the tree having been written in
        // that same order.
        std::uint32_t id = parent.child;
        for (int steps = 0; id != kNoStream; ++steps) {
            // Links that form a loop would otherwise keep the search going for ever.
            if (steps > kMaxTreeSteps)
                throw Damaged{};
            Entry e = entry(id);
            const int c = compareNames(name, e.name);
            if (c == 0) {
                out = std::move(e);
                return true;
            }
            id = c < 0 ? e.left : e.right;
        }
        return false;
    }

private:
    // Sector `index` of the directory's chain; the part of the chain walked so far is kept.
    std::uint32_t chainSector(std::uint64_t index)
    {
        if (index >= m_sectors.sectors() || index > kMaxHops)
            throw Damaged{};
        if (m_chain.empty()) {
            m_chain.push_back(m_sectors.follow(m_first, 0));
            m_seen.insert(m_chain.back());
        }
        // A tree search asks for entries in no fixed order, so the chain is extended only as far
        // as needed and earlier positions are answered from memory.
        while (m_chain.size() <= index) {
            const std::uint32_t next = m_sectors.next(m_chain.back());
            if (next > kMaxRegSect || !m_seen.insert(next).second)
                throw Damaged{}; // the end of the chain, or a loop in it
            m_chain.push_back(next);
        }
        return m_chain[index];
    }

    SectorReader &m_sectors;
    std::uint32_t m_first;
    // m_chain and m_seen hold the same sectors: the vector finds one by position, the set notices
    // a repeated one.
    std::vector<std::uint32_t> m_chain;
    std::unordered_set<std::uint32_t> m_seen;
};

} // namespace

// Succeeds with `out` filled completely, or gives S_FALSE when the signature does not match.
// `found` counts the names matched so far, so after STG_E_FILENOTFOUND it tells the caller which
// name was missing.
HRESULT peekStreamHead(const std::string &path, std::span<const std::u16string_view> names,
                       std::span<std::byte> out, std::size_t &found)
{
    found = 0;
    // At most 64 bytes, so the head of a small stream lies within its first mini sector and one
    // read is enough.
    if (names.empty() || out.size() > kMiniSectorSize)
        return STG_E_INVALIDPARAMETER;
    std::array<std::byte, kHeaderSize> header{};
    std::size_t got = 0;
    if (HRESULT hr = readFileHead(path, header, got); Failed(hr))
        return hr;
    if (got < sizeof kSignature || std::memcmp(header.data(), kSignature, sizeof kSignature) != 0)
        return S_FALSE;
    // The signature matched, so a file shorter than its header is a broken compound file and not
    // some other format.
    if (got < kHeaderSize)
        return STG_E_INVALIDHEADER;

    struct stat st
    {
    };
    const int fd = platform::openRegularFile(path, O_RDONLY, st);
    if (fd < 0)
        return STG_E_ACCESSDENIED;
    HRESULT result = S_OK;
    try {
        SectorReader sectors(fd, static_cast<std::uint64_t>(st.st_size), header);
        Directory dir(sectors, readLe32(header, kOffFirstDirSector));
        // Entry 0 is the root. It is kept apart from `at`, because its chain is needed later to
        // locate the mini stream.
        const Entry root = dir.entry(0);
        if (root.type != kObjRoot)
            throw Damaged{};
        Entry at = root;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const bool last = i + 1 == names.size();
            Entry next;
            // Every name but the last must be a storage and the last a stream. An element of the
            // wrong type counts as missing and is not added to `found`.
            if (!dir.find(at, names[i], next) || next.type != (last ? kObjStream : kObjStorage)) {
                result = STG_E_FILENOTFOUND;
                break;
            }
            ++found;
            at = std::move(next);
        }
        if (result == S_OK) {
            // A stream too short to fill `out` counts as damage; the head is not returned in part.
            if (at.size < out.size())
                throw Damaged{};
            // An empty `out` skips both reads, which makes the call a plain check that the stream
            // exists.
            if (!out.empty() && at.size < kMiniStreamCutoff) {
                // In the mini stream, whose sectors are the root's chain.
                const std::uint64_t offset = std::uint64_t{at.start} * kMiniSectorSize;
                // Mini sector 20 starts at byte 1280 of the mini stream: with 512-byte sectors
                // that is two links down the root's chain, at offset 256. The mini FAT is not
                // needed, as only the first mini sector is read.
                const std::uint32_t sector =
                    sectors.follow(root.start, offset / sectors.sectorSize());
                sectors.read(sector, offset % sectors.sectorSize(), out.data(), out.size());
            } else if (!out.empty()) {
                // A stream of 4096 bytes or more starts at the beginning of its own first sector.
                sectors.read(sectors.follow(at.start, 0), 0, out.data(), out.size());
            }
        }
    } catch (const Damaged &) {
        // The handlers only set the result, so the descriptor is closed below after a failure too.
        result = STG_E_DOCFILECORRUPT;
    } catch (const std::bad_alloc &) {
        result = STG_E_INSUFFICIENTMEMORY;
    }
    ::close(fd);
    return result;
}

} // namespace kx::cfb
