#include "platform/compound_file/cfb_document.h"

#include "platform/compound_file/cfb_file.h"
#include "platform/compound_file/cfb_layout.h"
#include "platform/compound_file/cfb_names.h"
#include "platform/files/atomic_replace.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>

namespace kx::cfb {

namespace {

class MemorySource : public Source
{
public:
    explicit MemorySource(std::span<const std::byte> bytes) : m_bytes(bytes.begin(), bytes.end()) {}
    std::span<const std::byte> Bytes() const override { return m_bytes; }

private:
    std::vector<std::byte> m_bytes;
};

// Without the overflow of (a + b - 1) / b: sizes read from a file reach 2^64 - 1.
constexpr std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b)
{
    return a / b + (a % b != 0 ? 1 : 0);
}

HRESULT resultFromErrno(int e)
{
    switch (e) {
    case ENOENT:
        return STG_E_FILENOTFOUND;
    case ENOTDIR:
        return STG_E_PATHNOTFOUND;
    case EACCES:
    case EPERM:
        return STG_E_ACCESSDENIED;
    case EROFS:
        return STG_E_DISKISWRITEPROTECTED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return STG_E_MEDIUMFULL;
    case EMFILE:
    case ENFILE:
        return STG_E_TOOMANYOPENFILES;
    case ENOMEM:
        return STG_E_INSUFFICIENTMEMORY;
    default:
        return STG_E_WRITEFAULT;
    }
}

// Reader state shared by the table walks of one Load.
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

// Buffers the writer's output into large writes.
class SectorWriter
{
public:
    explicit SectorWriter(const ByteSink &sink) : m_sink(sink) {}

    HRESULT put(std::span<const std::byte> bytes)
    {
        // A large piece goes out as it is: a stream's bytes are written once, not copied first.
        if (bytes.size() >= kChunk) {
            if (HRESULT hr = Flush(); Failed(hr))
                return hr;
            return m_sink(bytes);
        }
        while (!bytes.empty()) {
            const std::size_t k = std::min(bytes.size(), kChunk - m_buf.size());
            m_buf.insert(m_buf.end(), bytes.begin(), bytes.begin() + k);
            bytes = bytes.subspan(k);
            if (m_buf.size() == kChunk) {
                if (HRESULT hr = Flush(); Failed(hr))
                    return hr;
            }
        }
        return S_OK;
    }

    HRESULT putZeros(std::uint64_t n)
    {
        static const std::byte zeros[512] = {};
        while (n > 0) {
            const std::size_t k = static_cast<std::size_t>(std::min<std::uint64_t>(n, 512));
            if (HRESULT hr = put({zeros, k}); Failed(hr))
                return hr;
            n -= k;
        }
        return S_OK;
    }

    HRESULT putTable(const std::vector<std::uint32_t> &table)
    {
        std::byte word[4];
        for (std::uint32_t v : table) {
            writeLe32(word, 0, v);
            if (HRESULT hr = put(word); Failed(hr))
                return hr;
        }
        return S_OK;
    }

    HRESULT Flush()
    {
        if (m_buf.empty())
            return S_OK;
        HRESULT hr = m_sink(m_buf);
        m_buf.clear();
        return hr;
    }

private:
    static constexpr std::size_t kChunk = 1 << 20;
    const ByteSink &m_sink;
    std::vector<std::byte> m_buf;
};

// Balanced tree over the sorted ids [lo, hi); returns the subtree root.
struct TreeLinks
{
    std::uint32_t left = kNoStream;
    std::uint32_t right = kNoStream;
    std::uint32_t child = kNoStream;
    std::uint32_t depth = 0;
};

std::uint32_t buildTree(std::vector<TreeLinks> &links, std::uint32_t lo, std::uint32_t hi,
                        std::uint32_t depth, std::uint32_t &maxDepth)
{
    if (lo >= hi)
        return kNoStream;
    const std::uint32_t mid = lo + (hi - lo) / 2;
    links[mid].depth = depth;
    maxDepth = std::max(maxDepth, depth);
    links[mid].left = buildTree(links, lo, mid, depth + 1, maxDepth);
    links[mid].right = buildTree(links, mid + 1, hi, depth + 1, maxDepth);
    return mid;
}

} // namespace

std::shared_ptr<const Source> makeMemorySource(std::span<const std::byte> bytes)
{
    return std::make_shared<MemorySource>(bytes);
}

namespace {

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

} // namespace

std::size_t Node::readAt(std::uint64_t at, std::byte *out, std::size_t count) const
{
    if (at >= size)
        return 0;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size - at));
    if (materialized) {
        std::memcpy(out, data.data() + at, count);
        return count;
    }
    const auto bytes = src->Bytes();
    std::size_t done = 0;
    while (done < count) {
        const std::uint64_t pos = at + done;
        const std::uint64_t inUnit = pos % unit;
        const std::size_t k =
            static_cast<std::size_t>(std::min<std::uint64_t>(count - done, unit - inUnit));
        // Load checked that the offsets cover the size; stop short rather than read past them.
        if (pos / unit >= offsets.size())
            return done;
        std::memcpy(out + done, bytes.data() + offsets[pos / unit] + inUnit, k);
        done += k;
    }
    return count;
}

std::optional<std::span<const std::byte>> Node::contiguousBytes() const
{
    if (materialized)
        return std::span<const std::byte>(data.data(), static_cast<std::size_t>(size));
    if (size == 0 || offsets.empty())
        return std::span<const std::byte>();
    for (std::size_t i = 1; i < offsets.size(); ++i) {
        if (offsets[i] != offsets[i - 1] + unit)
            return std::nullopt;
    }
    // Load checked that every unit lies inside the source.
    return src->Bytes().subspan(static_cast<std::size_t>(offsets[0]),
                                static_cast<std::size_t>(size));
}

void Node::materialize(std::uint64_t skipAt, std::uint64_t skipCount)
{
    if (materialized)
        return;
    const std::uint64_t skipEnd = skipAt + skipCount;
    std::vector<std::byte> copy;
    copy.reserve(static_cast<std::size_t>(std::max(size, skipEnd)));
    copy.resize(static_cast<std::size_t>(size));
    if (skipCount == 0 || skipAt >= size) {
        readAt(0, copy.data(), copy.size());
    } else {
        readAt(0, copy.data(), static_cast<std::size_t>(skipAt));
        if (skipEnd < size)
            readAt(skipEnd, copy.data() + skipEnd, static_cast<std::size_t>(size - skipEnd));
    }
    data = std::move(copy);
    materialized = true;
    src.reset();
    offsets.clear();
    offsets.shrink_to_fit();
}

std::vector<Node *> sortedChildren(const Node &parent)
{
    std::vector<Node *> out;
    for (Node *c : parent.children) {
        if (!c->removed)
            out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Node *a, const Node *b) {
        return compareNames(a->name, b->name) < 0;
    });
    return out;
}

Node *findChild(const Node &parent, std::u16string_view name)
{
    for (Node *c : parent.children) {
        if (!c->removed && sameNameIgnoringCase(c->name, name))
            return c;
    }
    return nullptr;
}

Document::Document()
{
    m_root = newNode();
    m_root->name = u"Root Entry";
    m_root->storage = true;
    m_root->root = true;
}

Document::~Document()
{
    // A caller that wants the result commits before the last release; a failure here has no
    // caller left to tell, so it goes to standard error rather than nowhere. A commit that
    // already failed (a full disk) is not tried again here: its caller has reported it.
    if (writable && dirty && !inMemory && !storeFailed) {
        HRESULT hr = STG_E_INSUFFICIENTMEMORY;
        try {
            hr = commitToFile();
        } catch (const std::bad_alloc &) {
        }
        if (Failed(hr))
            std::fprintf(stderr, "%s: changes not saved (0x%08x)\n", path.c_str(),
                         static_cast<unsigned>(hr));
    }
    closeFile(lockFd);
}

Node *Document::newNode()
{
    m_nodes.push_back(std::make_unique<Node>());
    return m_nodes.back().get();
}

HRESULT Document::Load(std::shared_ptr<const Source> src)
{
    const auto b = src->Bytes();
    if (b.size() < kHeaderSize)
        return STG_E_INVALIDHEADER;
    if (std::memcmp(b.data() + kOffSignature, kSignature, sizeof kSignature) != 0)
        return STG_E_INVALIDHEADER;
    const std::uint16_t major = readLe16(b, kOffMajorVersion);
    const std::uint16_t shift = readLe16(b, kOffSectorShift);
    if (readLe16(b, kOffByteOrder) != kByteOrderMark)
        return STG_E_INVALIDHEADER;
    if (!(major == kMajorVersion3 && shift == kSectorShift3) &&
        !(major == kMajorVersion4 && shift == kSectorShift4))
        return STG_E_INVALIDHEADER;
    if (readLe16(b, kOffMiniSectorShift) != kMiniSectorShift ||
        readLe32(b, kOffMiniCutoff) != kMiniStreamCutoff)
        return STG_E_INVALIDHEADER;

    const std::uint64_t ss = std::uint64_t{1} << shift;
    Reader rd(b, ss);
    const std::uint64_t nSectors = rd.sectorCount();
    const std::uint32_t nFat = readLe32(b, kOffFatSectorCount);
    const std::uint32_t nDifat = readLe32(b, kOffDifatSectorCount);
    if (nFat == 0 || nFat > nSectors || nDifat > nSectors)
        return STG_E_INVALIDHEADER;

    // FAT sector numbers: the header's 109, then the DIFAT chain.
    std::vector<std::uint32_t> fatSectors;
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(nFat, kHeaderDifatCount); ++i)
        fatSectors.push_back(readLe32(b, kOffHeaderDifat + 4 * i));
    if (nFat > kHeaderDifatCount) {
        std::vector<bool> visited(nSectors, false);
        const std::uint64_t perDifat = ss / 4 - 1;
        std::uint32_t cur = readLe32(b, kOffFirstDifatSector);
        while (fatSectors.size() < nFat) {
            if (cur >= nSectors || visited[cur])
                return STG_E_DOCFILECORRUPT;
            visited[cur] = true;
            const auto sec = rd.sector(cur);
            if (sec.size() < ss)
                return STG_E_DOCFILECORRUPT;
            for (std::uint64_t j = 0; j < perDifat && fatSectors.size() < nFat; ++j)
                fatSectors.push_back(readLe32(sec, j * 4));
            cur = readLe32(sec, perDifat * 4);
        }
    }
    std::vector<std::uint32_t> fat;
    fat.reserve(fatSectors.size() * (ss / 4));
    for (std::uint32_t s : fatSectors) {
        if (s >= nSectors)
            return STG_E_DOCFILECORRUPT;
        rd.appendEntries(s, fat);
    }

    const std::uint64_t all = std::numeric_limits<std::uint64_t>::max();
    std::vector<std::uint32_t> chain;

    // Directory.
    std::vector<std::uint32_t> dirChain;
    if (HRESULT hr = rd.follow(fat, readLe32(b, kOffFirstDirSector), nSectors, all, dirChain);
        Failed(hr))
        return hr;
    if (dirChain.empty())
        return STG_E_DOCFILECORRUPT;
    const std::uint64_t perSector = ss / kDirEntrySize;
    const std::uint64_t nEntries = dirChain.size() * perSector;
    auto entry = [&](std::uint64_t id) -> std::span<const std::byte> {
        const std::uint64_t off =
            rd.sectorOffset(dirChain[id / perSector]) + (id % perSector) * kDirEntrySize;
        if (off + kDirEntrySize > b.size())
            return {};
        return b.subspan(off, kDirEntrySize);
    };

    // Mini FAT.
    std::vector<std::uint32_t> miniFat;
    const std::uint32_t firstMiniFat = readLe32(b, kOffFirstMiniFatSector);
    if (readLe32(b, kOffMiniFatSectorCount) != 0 && firstMiniFat != kEndOfChain) {
        if (HRESULT hr = rd.follow(fat, firstMiniFat, nSectors, all, chain); Failed(hr))
            return hr;
        for (std::uint32_t s : chain)
            rd.appendEntries(s, miniFat);
    }

    // Root entry and the mini stream it holds.
    const auto rootEntry = entry(0);
    if (rootEntry.empty() || rootEntry[kOffDeType] != std::byte{kObjRoot})
        return STG_E_DOCFILECORRUPT;
    auto entrySize = [&](std::span<const std::byte> e) -> std::uint64_t {
        return major == kMajorVersion3 ? readLe32(e, kOffDeSize) : readLe64(e, kOffDeSize);
    };
    const std::uint64_t miniStreamSize = entrySize(rootEntry);
    if (miniStreamSize > b.size())
        return STG_E_DOCFILECORRUPT;
    std::vector<std::uint32_t> miniStreamChain;
    if (miniStreamSize > 0) {
        if (HRESULT hr = rd.follow(fat, readLe32(rootEntry, kOffDeStart), nSectors,
                                   ceilDiv(miniStreamSize, ss), miniStreamChain);
            Failed(hr))
            return hr;
    }
    const std::uint64_t nMini =
        std::min<std::uint64_t>(ceilDiv(miniStreamSize, kMiniSectorSize), miniFat.size());

    // Streams together never hold more units than the file could; a tree whose entries share
    // chains must not make the offset tables grow beyond that.
    std::uint64_t unitBudget = b.size() / kMiniSectorSize + 1;

    auto loadContent = [&](Node &n, std::span<const std::byte> e) -> HRESULT {
        n.size = entrySize(e);
        if (n.size == 0)
            return S_OK;
        // No stream holds more than the file; its chain must then cover every byte of it.
        if (n.size > b.size())
            return STG_E_DOCFILECORRUPT;
        const std::uint32_t start = readLe32(e, kOffDeStart);
        const bool mini = n.size < kMiniStreamCutoff;
        n.unit = mini ? kMiniSectorSize : static_cast<std::uint32_t>(ss);
        const std::uint64_t need = ceilDiv(n.size, n.unit);
        if (need > unitBudget)
            return STG_E_DOCFILECORRUPT;
        unitBudget -= need;
        HRESULT hr = mini ? rd.follow(miniFat, start, nMini, need, chain)
                          : rd.follow(fat, start, nSectors, need, chain);
        if (Failed(hr))
            return hr;
        n.offsets.reserve(chain.size());
        for (std::uint64_t i = 0; i < chain.size(); ++i) {
            std::uint64_t off;
            if (mini) {
                const std::uint64_t at = std::uint64_t{chain[i]} * kMiniSectorSize;
                off = rd.sectorOffset(miniStreamChain[at / ss]) + at % ss;
            } else {
                off = rd.sectorOffset(chain[i]);
            }
            const std::uint64_t used = std::min<std::uint64_t>(n.unit, n.size - i * n.unit);
            if (off + used > b.size())
                return STG_E_DOCFILECORRUPT;
            n.offsets.push_back(off);
        }
        if (n.offsets.size() != need)
            return STG_E_DOCFILECORRUPT;
        n.materialized = false;
        n.src = src;
        return S_OK;
    };

    auto fillCommon = [&](Node &n, std::span<const std::byte> e) {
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
    };

    // Fresh tree: a failed load leaves nothing half-built behind.
    m_nodes.clear();
    m_root = newNode();
    m_root->storage = true;
    m_root->root = true;
    fillCommon(*m_root, rootEntry);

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
        const auto e = entry(p.id);
        if (e.empty())
            return STG_E_DOCFILECORRUPT;
        if (!validTreeEntry(e, nEntries))
            return STG_E_DOCFILECORRUPT;
        const auto type = std::to_integer<std::uint8_t>(e[kOffDeType]);
        Node *n = newNode();
        n->storage = type == kObjStorage;
        n->parent = p.parent;
        fillCommon(*n, e);
        p.parent->children.push_back(n);
        work.push_back({p.parent, readLe32(e, kOffDeLeft)});
        work.push_back({p.parent, readLe32(e, kOffDeRight)});
        if (n->storage) {
            work.push_back({n, readLe32(e, kOffDeChild)});
        } else if (HRESULT hr = loadContent(*n, e); Failed(hr)) {
            return hr;
        }
    }
    return S_OK;
}

// The writer's layout (version 3, 512-byte sectors), in file order:
//   FAT sectors, DIFAT sectors, directory, mini FAT, mini stream, then each large stream.
// Every region is contiguous, so every chain is ascending. Directory entries are numbered
// breadth-first from the root, the children of each storage in name order, and each storage's
// children form a balanced tree whose deepest level is red and all else black. Times and class
// ids are kept as read (new elements get zeros), so one tree always gives the same bytes.
HRESULT Document::serialize(const ByteSink &sink) const
{
    constexpr std::uint64_t ss = std::uint64_t{1} << kSectorShift3;
    constexpr std::uint64_t fatPerSector = ss / 4;

    std::vector<const Node *> order{m_root};
    std::vector<TreeLinks> links(1);
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (!order[i]->storage)
            continue;
        const auto kids = sortedChildren(*order[i]);
        if (kids.empty())
            continue;
        const auto base = static_cast<std::uint32_t>(order.size());
        order.insert(order.end(), kids.begin(), kids.end());
        links.resize(order.size());
        std::uint32_t maxDepth = 0;
        links[i].child =
            buildTree(links, base, base + static_cast<std::uint32_t>(kids.size()), 0, maxDepth);
        for (std::uint32_t k = base; k < order.size(); ++k)
            links[k].depth = (maxDepth > 0 && links[k].depth == maxDepth) ? 1 : 0; // 1 = red
    }
    links[0].depth = 0;

    // Stream placement.
    std::vector<std::uint32_t> start(order.size(), kEndOfChain);
    std::uint64_t miniSectors = 0;
    std::uint64_t bigSectors = 0;
    for (std::size_t i = 1; i < order.size(); ++i) {
        const Node *n = order[i];
        if (n->storage || n->size == 0)
            continue;
        if (n->size > 0xFFFFFFFFu)
            return STG_E_MEDIUMFULL;
        if (n->size < kMiniStreamCutoff) {
            start[i] = static_cast<std::uint32_t>(miniSectors);
            miniSectors += ceilDiv(n->size, kMiniSectorSize);
        } else {
            bigSectors += ceilDiv(n->size, ss);
        }
    }
    const std::uint64_t dirSectors = ceilDiv(order.size() * kDirEntrySize, ss);
    const std::uint64_t miniFatSectors = ceilDiv(miniSectors * 4, ss);
    const std::uint64_t miniStreamSectors = ceilDiv(miniSectors * kMiniSectorSize, ss);
    const std::uint64_t data = dirSectors + miniFatSectors + miniStreamSectors + bigSectors;
    std::uint64_t nFat = 0;
    std::uint64_t nDifat = 0;
    for (;;) {
        const std::uint64_t f = ceilDiv(data + nFat + nDifat, fatPerSector);
        const std::uint64_t d =
            f > kHeaderDifatCount ? ceilDiv(f - kHeaderDifatCount, fatPerSector - 1) : 0;
        if (f == nFat && d == nDifat)
            break;
        nFat = f;
        nDifat = d;
    }
    const std::uint64_t total = data + nFat + nDifat;
    if (total > kMaxRegSect)
        return STG_E_MEDIUMFULL;

    const auto difatStart = static_cast<std::uint32_t>(nFat);
    const auto dirStart = static_cast<std::uint32_t>(difatStart + nDifat);
    const auto miniFatStart = static_cast<std::uint32_t>(dirStart + dirSectors);
    const auto miniStreamStart = static_cast<std::uint32_t>(miniFatStart + miniFatSectors);
    std::uint32_t next = static_cast<std::uint32_t>(miniStreamStart + miniStreamSectors);

    std::vector<std::uint32_t> fat(nFat * fatPerSector, kFreeSect);
    auto chainRun = [](std::vector<std::uint32_t> &table, std::uint64_t from, std::uint64_t n) {
        for (std::uint64_t k = 0; k < n; ++k)
            table[from + k] = k + 1 < n ? static_cast<std::uint32_t>(from + k + 1) : kEndOfChain;
    };
    for (std::uint64_t k = 0; k < nFat; ++k)
        fat[k] = kFatSect;
    for (std::uint64_t k = 0; k < nDifat; ++k)
        fat[difatStart + k] = kDifSect;
    chainRun(fat, dirStart, dirSectors);
    chainRun(fat, miniFatStart, miniFatSectors);
    chainRun(fat, miniStreamStart, miniStreamSectors);
    std::vector<std::uint32_t> miniFat(miniFatSectors * fatPerSector, kFreeSect);
    for (std::size_t i = 1; i < order.size(); ++i) {
        const Node *n = order[i];
        if (n->storage || n->size == 0)
            continue;
        if (n->size < kMiniStreamCutoff) {
            chainRun(miniFat, start[i], ceilDiv(n->size, kMiniSectorSize));
        } else {
            const std::uint64_t count = ceilDiv(n->size, ss);
            start[i] = next;
            chainRun(fat, next, count);
            next += static_cast<std::uint32_t>(count);
        }
    }

    SectorWriter out(sink);

    std::vector<std::byte> header(kHeaderSize, std::byte{0});
    std::memcpy(header.data() + kOffSignature, kSignature, sizeof kSignature);
    writeLe16(header, kOffMinorVersion, kMinorVersion);
    writeLe16(header, kOffMajorVersion, kMajorVersion3);
    writeLe16(header, kOffByteOrder, kByteOrderMark);
    writeLe16(header, kOffSectorShift, kSectorShift3);
    writeLe16(header, kOffMiniSectorShift, kMiniSectorShift);
    writeLe32(header, kOffDirSectorCount, 0);
    writeLe32(header, kOffFatSectorCount, static_cast<std::uint32_t>(nFat));
    writeLe32(header, kOffFirstDirSector, dirStart);
    writeLe32(header, kOffMiniCutoff, kMiniStreamCutoff);
    writeLe32(header, kOffFirstMiniFatSector, miniFatSectors ? miniFatStart : kEndOfChain);
    writeLe32(header, kOffMiniFatSectorCount, static_cast<std::uint32_t>(miniFatSectors));
    writeLe32(header, kOffFirstDifatSector, nDifat ? difatStart : kEndOfChain);
    writeLe32(header, kOffDifatSectorCount, static_cast<std::uint32_t>(nDifat));
    for (std::uint32_t k = 0; k < kHeaderDifatCount; ++k)
        writeLe32(header, kOffHeaderDifat + 4 * k, k < nFat ? k : kFreeSect);
    if (HRESULT hr = out.put(header); Failed(hr))
        return hr;

    if (HRESULT hr = out.putTable(fat); Failed(hr))
        return hr;

    // DIFAT: FAT sector numbers beyond the header's 109, 127 a sector, then the next link.
    std::vector<std::uint32_t> difat(nDifat * fatPerSector, kFreeSect);
    for (std::uint64_t k = kHeaderDifatCount; k < nFat; ++k) {
        const std::uint64_t j = k - kHeaderDifatCount;
        difat[(j / (fatPerSector - 1)) * fatPerSector + j % (fatPerSector - 1)] =
            static_cast<std::uint32_t>(k);
    }
    for (std::uint64_t d = 0; d < nDifat; ++d)
        difat[d * fatPerSector + fatPerSector - 1] =
            d + 1 < nDifat ? static_cast<std::uint32_t>(difatStart + d + 1) : kEndOfChain;
    if (HRESULT hr = out.putTable(difat); Failed(hr))
        return hr;

    // Directory.
    std::vector<std::byte> e(kDirEntrySize);
    for (std::uint64_t i = 0; i < dirSectors * (ss / kDirEntrySize); ++i) {
        std::fill(e.begin(), e.end(), std::byte{0});
        writeLe32(e, kOffDeLeft, kNoStream);
        writeLe32(e, kOffDeRight, kNoStream);
        writeLe32(e, kOffDeChild, kNoStream);
        if (i < order.size()) {
            const Node *n = order[i];
            const std::u16string_view name = n->root ? u"Root Entry" : std::u16string_view(n->name);
            for (std::size_t k = 0; k < name.size() && k < kMaxNameUnits; ++k)
                writeLe16(e, kOffDeName + 2 * k, name[k]);
            writeLe16(e, kOffDeNameLength,
                      static_cast<std::uint16_t>((std::min(name.size(), kMaxNameUnits) + 1) * 2));
            e[kOffDeType] = std::byte{n->root ? kObjRoot : n->storage ? kObjStorage : kObjStream};
            e[kOffDeColor] = std::byte{links[i].depth == 1 ? kColorRed : kColorBlack};
            writeLe32(e, kOffDeLeft, links[i].left);
            writeLe32(e, kOffDeRight, links[i].right);
            if (n->storage)
                writeLe32(e, kOffDeChild, links[i].child);
            for (std::size_t k = 0; k < 16; ++k)
                e[kOffDeClsid + k] = std::byte{n->clsid[k]};
            writeLe32(e, kOffDeState, n->stateBits);
            writeLe64(e, kOffDeCreated, n->created);
            writeLe64(e, kOffDeModified, n->modified);
            if (n->root) {
                writeLe32(e, kOffDeStart, miniStreamSectors ? miniStreamStart : kEndOfChain);
                writeLe64(e, kOffDeSize, miniSectors * kMiniSectorSize);
            } else if (!n->storage) {
                writeLe32(e, kOffDeStart, n->size == 0 ? kEndOfChain : start[i]);
                writeLe64(e, kOffDeSize, n->size);
            }
        }
        if (HRESULT hr = out.put(e); Failed(hr))
            return hr;
    }

    if (HRESULT hr = out.putTable(miniFat); Failed(hr))
        return hr;

    // Stream bytes: small ones padded to 64 bytes in the mini stream, large ones to 512.
    std::vector<std::byte> chunk(1 << 16);
    auto putContent = [&](const Node &n, std::uint64_t pad) -> HRESULT {
        if (const auto whole = n.contiguousBytes()) {
            if (HRESULT hr = out.put(*whole); Failed(hr))
                return hr;
            return out.putZeros(ceilDiv(n.size, pad) * pad - n.size);
        }
        for (std::uint64_t at = 0; at < n.size;) {
            const std::size_t k = n.readAt(at, chunk.data(), chunk.size());
            if (HRESULT hr = out.put({chunk.data(), k}); Failed(hr))
                return hr;
            at += k;
        }
        return out.putZeros(ceilDiv(n.size, pad) * pad - n.size);
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 1; i < order.size(); ++i) {
            const Node *n = order[i];
            if (n->storage || n->size == 0 || (n->size < kMiniStreamCutoff) != (pass == 0))
                continue;
            if (HRESULT hr = putContent(*n, pass == 0 ? kMiniSectorSize : ss); Failed(hr))
                return hr;
        }
        if (pass == 0) {
            const std::uint64_t used = miniSectors * kMiniSectorSize;
            if (HRESULT hr = out.putZeros(miniStreamSectors * ss - used); Failed(hr))
                return hr;
        }
    }
    return out.Flush();
}

HRESULT Document::commitToFile()
{
    if (!writable || inMemory)
        return S_OK;
    if (!dirty)
        return S_OK;
    int newLock = -1;
    storeFailed = true;
    if (HRESULT hr = writeFile(path, &newLock); Failed(hr))
        return hr;
    storeFailed = false;
    // The new file was locked before it replaced the old one: the lock passes without a gap.
    closeFile(lockFd);
    lockFd = newLock;
    dirty = false;
    return S_OK;
}

HRESULT Document::writeFile(const std::string &target, int *keepLockedFd) const
{
    HRESULT serialized = S_OK;
    platform::ReplaceOptions options;
    options.keepOpen = keepLockedFd != nullptr;
    const platform::ReplaceResult r = platform::replaceFile(
        target,
        [&](const std::function<int(std::span<const std::byte>)> &put) {
            serialized = serialize([&](std::span<const std::byte> bytes) -> HRESULT {
                const int e = put(bytes);
                return e == 0 ? S_OK : resultFromErrno(e);
            });
            return Failed(serialized) ? EIO : 0;
        },
        options);
    if (r.ok()) {
        if (keepLockedFd)
            *keepLockedFd = r.fd;
        return S_OK;
    }
    if (Failed(serialized))
        return serialized;
    switch (r.stage) {
    case platform::ReplaceStage::Sync:
        return STG_E_WRITEFAULT;
    case platform::ReplaceStage::Create:
        return r.error == EEXIST ? STG_E_CANTSAVE : resultFromErrno(r.error);
    default:
        return resultFromErrno(r.error);
    }
}

} // namespace kx::cfb
