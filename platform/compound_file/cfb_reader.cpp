#include "platform/compound_file/cfb_document.h"
#include "platform/compound_file/cfb_layout.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kx::cfb {

namespace {

// Sector access and chain walks over the bytes of one file.
class Reader
{
public:
    Reader(std::span<const std::byte> bytes, std::uint64_t sectorSize)
        : m_b(bytes), m_ss(sectorSize),
          m_nSectors(bytes.size() > sectorSize ? ceilDiv(bytes.size() - sectorSize, sectorSize) : 0)
    {
        m_nSectors = std::min<std::uint64_t>(m_nSectors, std::uint64_t{kMaxRegSect} + 1);
    }

    std::uint64_t sectorCount() const { return m_nSectors; }
    std::uint64_t sectorOffset(std::uint32_t s) const { return (std::uint64_t{s} + 1) * m_ss; }

    // The bytes of sector `s` present in the file (the last sector may be short).
    std::span<const std::byte> sector(std::uint32_t s) const
    {
        const std::uint64_t off = sectorOffset(s);
        if (off >= m_b.size())
            return {};
        return m_b.subspan(off, std::min<std::uint64_t>(m_ss, m_b.size() - off));
    }

    // Appends the 32-bit entries of sector `s`; entries missing at the end of the file are free.
    void appendEntries(std::uint32_t s, std::vector<std::uint32_t> &out) const
    {
        const auto sec = sector(s);
        for (std::uint64_t j = 0; j < m_ss / 4; ++j)
            out.push_back(j * 4 + 4 <= sec.size() ? readLe32(sec, j * 4) : kFreeSect);
    }

    // Follows `table` from `start` over indices below `limit`, taking at most `need` links
    // (all up to the end of chain when `need` is the maximum). A link out of range, a special
    // value inside the chain, a loop or a chain shorter than `need` is a damaged file.
    HRESULT follow(const std::vector<std::uint32_t> &table, std::uint32_t start,
                   std::uint64_t limit, std::uint64_t need, std::vector<std::uint32_t> &out)
    {
        out.clear();
        const bool all = need == std::numeric_limits<std::uint64_t>::max();
        limit = std::min<std::uint64_t>(limit, table.size());
        if (!all && need > limit)
            return STG_E_DOCFILECORRUPT;
        if (m_stamp.size() < table.size())
            m_stamp.resize(table.size(), 0);
        ++m_generation;
        std::uint32_t cur = start;
        while (cur != kEndOfChain && (all || out.size() < need)) {
            if (cur >= limit || m_stamp[cur] == m_generation)
                return STG_E_DOCFILECORRUPT;
            m_stamp[cur] = m_generation;
            out.push_back(cur);
            cur = table[cur];
        }
        if (!all && out.size() < need)
            return STG_E_DOCFILECORRUPT;
        return S_OK;
    }

private:
    std::span<const std::byte> m_b;
    std::uint64_t m_ss;
    std::uint64_t m_nSectors;
    std::vector<std::uint32_t> m_stamp;
    std::uint32_t m_generation = 0;
};

constexpr std::uint64_t kWholeChain = std::numeric_limits<std::uint64_t>::max();

// A version-3 or version-4 header with the fixed mini-stream parameters; gives its version and
// sector shift.
HRESULT checkHeader(std::span<const std::byte> b, std::uint16_t &major, std::uint16_t &shift)
{
    if (b.size() < kHeaderSize)
        return STG_E_INVALIDHEADER;
    if (std::memcmp(b.data() + kOffSignature, kSignature, sizeof kSignature) != 0)
        return STG_E_INVALIDHEADER;
    major = readLe16(b, kOffMajorVersion);
    shift = readLe16(b, kOffSectorShift);
    if (readLe16(b, kOffByteOrder) != kByteOrderMark)
        return STG_E_INVALIDHEADER;
    if (!(major == kMajorVersion3 && shift == kSectorShift3) &&
        !(major == kMajorVersion4 && shift == kSectorShift4))
        return STG_E_INVALIDHEADER;
    if (readLe16(b, kOffMiniSectorShift) != kMiniSectorShift ||
        readLe32(b, kOffMiniCutoff) != kMiniStreamCutoff)
        return STG_E_INVALIDHEADER;
    return S_OK;
}

// An entry reached from the tree: a storage or a stream, a name of whole UTF-16 units that fits
// its field, sibling and child ids that name entries (or none), and no children under a stream.
bool validTreeEntry(std::span<const std::byte> e, std::uint64_t nEntries)
{
    const auto type = std::to_integer<std::uint8_t>(e[kOffDeType]);
    if (type != kObjStorage && type != kObjStream)
        return false;
    const std::uint16_t nameBytes = readLe16(e, kOffDeNameLength);
    if (nameBytes % 2 != 0 || nameBytes > 2 * (kMaxNameUnits + 1))
        return false;
    for (std::size_t at : {kOffDeLeft, kOffDeRight, kOffDeChild}) {
        const std::uint32_t id = readLe32(e, at);
        if (id != kNoStream && id >= nEntries)
            return false;
    }
    return type == kObjStorage || readLe32(e, kOffDeChild) == kNoStream;
}

// The name, class id, flags and times of an entry.
void readEntryCommon(Node &n, std::span<const std::byte> e)
{
    const std::uint16_t nameBytes = readLe16(e, kOffDeNameLength);
    const std::size_t units = std::min<std::size_t>(nameBytes / 2, kMaxNameUnits + 1);
    for (std::size_t i = 0; i + 1 < units; ++i) {
        const char16_t c = static_cast<char16_t>(readLe16(e, kOffDeName + 2 * i));
        if (c == 0)
            break;
        n.name.push_back(c);
    }
    for (std::size_t i = 0; i < 16; ++i)
        n.clsid[i] = std::to_integer<std::uint8_t>(e[kOffDeClsid + i]);
    n.stateBits = readLe32(e, kOffDeState);
    n.created = readLe64(e, kOffDeCreated);
    n.modified = readLe64(e, kOffDeModified);
}

// The sector tables of one file, read and checked in file order: FAT, directory chain, mini FAT,
// root entry and mini stream. Streams are then placed through them without copying their bytes.
class TableReader
{
public:
    TableReader(std::shared_ptr<const Source> src, std::uint16_t major, std::uint16_t shift)
        : m_src(std::move(src)), m_b(m_src->Bytes()), m_major(major),
          m_ss(std::uint64_t{1} << shift), m_rd(m_b, m_ss), m_nSectors(m_rd.sectorCount()),
          // Streams together never hold more units than the file could; a tree whose entries
          // share chains must not make the offset tables grow beyond that.
          m_unitBudget(m_b.size() / kMiniSectorSize + 1)
    {}

    HRESULT readTables()
    {
        if (HRESULT hr = readFat(); Failed(hr))
            return hr;
        if (HRESULT hr = readDirectoryChain(); Failed(hr))
            return hr;
        if (HRESULT hr = readMiniFat(); Failed(hr))
            return hr;
        return readMiniStream();
    }

    std::uint64_t entryCount() const { return m_dirChain.size() * perDirSector(); }

    // Directory entry `id`, empty where the file ends before it.
    std::span<const std::byte> entry(std::uint64_t id) const
    {
        const std::uint64_t off = m_rd.sectorOffset(m_dirChain[id / perDirSector()]) +
                                  (id % perDirSector()) * kDirEntrySize;
        if (off + kDirEntrySize > m_b.size())
            return {};
        return m_b.subspan(off, kDirEntrySize);
    }

    HRESULT loadContent(Node &n, std::span<const std::byte> e);

private:
    std::uint64_t perDirSector() const { return m_ss / kDirEntrySize; }
    std::uint64_t entrySize(std::span<const std::byte> e) const
    {
        return m_major == kMajorVersion3 ? readLe32(e, kOffDeSize) : readLe64(e, kOffDeSize);
    }

    HRESULT readFatSectorNumbers(std::vector<std::uint32_t> &fatSectors);
    HRESULT readFat();
    HRESULT readDirectoryChain();
    HRESULT readMiniFat();
    HRESULT readMiniStream();
    HRESULT unitOffsets(Node &n, bool mini);

    std::shared_ptr<const Source> m_src;
    std::span<const std::byte> m_b;
    std::uint16_t m_major;
    std::uint64_t m_ss;
    Reader m_rd;
    std::uint64_t m_nSectors;
    std::uint64_t m_unitBudget;
    std::vector<std::uint32_t> m_fat;
    std::vector<std::uint32_t> m_dirChain;
    std::vector<std::uint32_t> m_miniFat;
    std::vector<std::uint32_t> m_miniStreamChain;
    std::uint64_t m_nMini = 0;
    std::vector<std::uint32_t> m_chain;
};

// FAT sector numbers: the header's 109, then the DIFAT chain.
HRESULT TableReader::readFatSectorNumbers(std::vector<std::uint32_t> &fatSectors)
{
    const std::uint32_t nFat = readLe32(m_b, kOffFatSectorCount);
    const std::uint32_t nDifat = readLe32(m_b, kOffDifatSectorCount);
    if (nFat == 0 || nFat > m_nSectors || nDifat > m_nSectors)
        return STG_E_INVALIDHEADER;
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(nFat, kHeaderDifatCount); ++i)
        fatSectors.push_back(readLe32(m_b, kOffHeaderDifat + 4 * i));
    if (nFat <= kHeaderDifatCount)
        return S_OK;
    std::vector<bool> visited(m_nSectors, false);
    const std::uint64_t perDifat = m_ss / 4 - 1;
    std::uint32_t cur = readLe32(m_b, kOffFirstDifatSector);
    while (fatSectors.size() < nFat) {
        if (cur >= m_nSectors || visited[cur])
            return STG_E_DOCFILECORRUPT;
        visited[cur] = true;
        const auto sec = m_rd.sector(cur);
        if (sec.size() < m_ss)
            return STG_E_DOCFILECORRUPT;
        for (std::uint64_t j = 0; j < perDifat && fatSectors.size() < nFat; ++j)
            fatSectors.push_back(readLe32(sec, j * 4));
        cur = readLe32(sec, perDifat * 4);
    }
    return S_OK;
}

HRESULT TableReader::readFat()
{
    std::vector<std::uint32_t> fatSectors;
    if (HRESULT hr = readFatSectorNumbers(fatSectors); Failed(hr))
        return hr;
    m_fat.reserve(fatSectors.size() * (m_ss / 4));
    for (std::uint32_t s : fatSectors) {
        if (s >= m_nSectors)
            return STG_E_DOCFILECORRUPT;
        m_rd.appendEntries(s, m_fat);
    }
    return S_OK;
}

HRESULT TableReader::readDirectoryChain()
{
    if (HRESULT hr = m_rd.follow(m_fat, readLe32(m_b, kOffFirstDirSector), m_nSectors, kWholeChain,
                                 m_dirChain);
        Failed(hr))
        return hr;
    return m_dirChain.empty() ? STG_E_DOCFILECORRUPT : S_OK;
}

HRESULT TableReader::readMiniFat()
{
    const std::uint32_t firstMiniFat = readLe32(m_b, kOffFirstMiniFatSector);
    if (readLe32(m_b, kOffMiniFatSectorCount) == 0 || firstMiniFat == kEndOfChain)
        return S_OK;
    if (HRESULT hr = m_rd.follow(m_fat, firstMiniFat, m_nSectors, kWholeChain, m_chain); Failed(hr))
        return hr;
    for (std::uint32_t s : m_chain)
        m_rd.appendEntries(s, m_miniFat);
    return S_OK;
}

// The root entry and the mini stream it holds.
HRESULT TableReader::readMiniStream()
{
    const auto rootEntry = entry(0);
    if (rootEntry.empty() || rootEntry[kOffDeType] != std::byte{kObjRoot})
        return STG_E_DOCFILECORRUPT;
    const std::uint64_t miniStreamSize = entrySize(rootEntry);
    if (miniStreamSize > m_b.size())
        return STG_E_DOCFILECORRUPT;
    if (miniStreamSize > 0) {
        if (HRESULT hr = m_rd.follow(m_fat, readLe32(rootEntry, kOffDeStart), m_nSectors,
                                     ceilDiv(miniStreamSize, m_ss), m_miniStreamChain);
            Failed(hr))
            return hr;
    }
    m_nMini = std::min<std::uint64_t>(ceilDiv(miniStreamSize, kMiniSectorSize), m_miniFat.size());
    return S_OK;
}

// Where each unit of the stream lies in the file, from the chain just followed.
HRESULT TableReader::unitOffsets(Node &n, bool mini)
{
    n.offsets.reserve(m_chain.size());
    for (std::uint64_t i = 0; i < m_chain.size(); ++i) {
        std::uint64_t off;
        if (mini) {
            const std::uint64_t at = std::uint64_t{m_chain[i]} * kMiniSectorSize;
            off = m_rd.sectorOffset(m_miniStreamChain[at / m_ss]) + at % m_ss;
        } else {
            off = m_rd.sectorOffset(m_chain[i]);
        }
        const std::uint64_t used = std::min<std::uint64_t>(n.unit, n.size - i * n.unit);
        if (off + used > m_b.size())
            return STG_E_DOCFILECORRUPT;
        n.offsets.push_back(off);
    }
    return S_OK;
}

HRESULT TableReader::loadContent(Node &n, std::span<const std::byte> e)
{
    n.size = entrySize(e);
    if (n.size == 0)
        return S_OK;
    // No stream holds more than the file; its chain must then cover every byte of it.
    if (n.size > m_b.size())
        return STG_E_DOCFILECORRUPT;
    const std::uint32_t start = readLe32(e, kOffDeStart);
    const bool mini = n.size < kMiniStreamCutoff;
    n.unit = mini ? kMiniSectorSize : static_cast<std::uint32_t>(m_ss);
    const std::uint64_t need = ceilDiv(n.size, n.unit);
    if (need > m_unitBudget)
        return STG_E_DOCFILECORRUPT;
    m_unitBudget -= need;
    HRESULT hr = mini ? m_rd.follow(m_miniFat, start, m_nMini, need, m_chain)
                      : m_rd.follow(m_fat, start, m_nSectors, need, m_chain);
    if (Failed(hr))
        return hr;
    if (hr = unitOffsets(n, mini); Failed(hr))
        return hr;
    if (n.offsets.size() != need)
        return STG_E_DOCFILECORRUPT;
    n.materialized = false;
    n.src = m_src;
    return S_OK;
}

} // namespace

HRESULT Document::Load(std::shared_ptr<const Source> src)
{
    std::uint16_t major = 0;
    std::uint16_t shift = 0;
    if (HRESULT hr = checkHeader(src->Bytes(), major, shift); Failed(hr))
        return hr;
    TableReader tables(std::move(src), major, shift);
    if (HRESULT hr = tables.readTables(); Failed(hr))
        return hr;
    const auto rootEntry = tables.entry(0);
    const std::uint64_t nEntries = tables.entryCount();

    // Fresh tree: a failed load leaves nothing half-built behind.
    m_nodes.clear();
    m_root = newNode();
    m_root->storage = true;
    m_root->root = true;
    readEntryCommon(*m_root, rootEntry);

    // Walk every storage's tree with one worklist; each entry may be reached once only.
    struct Pending
    {
        Node *parent;
        std::uint32_t id;
    };
    std::vector<Pending> work{{m_root, readLe32(rootEntry, kOffDeChild)}};
    std::vector<bool> seen(nEntries, false);
    seen[0] = true;
    while (!work.empty()) {
        const Pending p = work.back();
        work.pop_back();
        if (p.id == kNoStream)
            continue;
        if (p.id >= nEntries || seen[p.id])
            return STG_E_DOCFILECORRUPT;
        seen[p.id] = true;
        const auto e = tables.entry(p.id);
        if (e.empty())
            return STG_E_DOCFILECORRUPT;
        if (!validTreeEntry(e, nEntries))
            return STG_E_DOCFILECORRUPT;
        const auto type = std::to_integer<std::uint8_t>(e[kOffDeType]);
        Node *n = newNode();
        n->storage = type == kObjStorage;
        n->parent = p.parent;
        readEntryCommon(*n, e);
        p.parent->children.push_back(n);
        work.push_back({p.parent, readLe32(e, kOffDeLeft)});
        work.push_back({p.parent, readLe32(e, kOffDeRight)});
        if (n->storage) {
            work.push_back({n, readLe32(e, kOffDeChild)});
        } else if (HRESULT hr = tables.loadContent(*n, e); Failed(hr)) {
            return hr;
        }
    }
    return S_OK;
}

} // namespace kx::cfb
