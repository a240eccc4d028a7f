/*
 * Turns a document's node tree into a version-3 compound file, sent front to back to a byte sink.
 * The layout is worked out first in one FileLayout: orderEntries numbers the entries, placeRegions
 * sizes the regions, and buildTables fills the tables, each relying on the step before. Only then
 * does serialize send the regions through SectorWriter. No sector number is checked against the
 * real output position, so bytes must be written in the order the numbers were given out. The
 * first failing result ends the save.
 */
#include "platform/compound_file/cfb_document.h"
#include "platform/compound_file/cfb_layout.h"

#include <algorithm>
#include <cstring>

namespace kx::cfb {

namespace {

// Must agree with the version and shift that headerBytes writes: checkHeader in the reader accepts
// only matching pairs.
constexpr std::uint64_t kSs = std::uint64_t{1} << kSectorShift3;
constexpr std::uint64_t kFatPerSector = kSs / 4;

// Buffers the writer's output into large writes.
class SectorWriter
{
public:
    explicit SectorWriter(const ByteSink &sink) : m_sink(sink) {}

    HRESULT put(std::span<const std::byte> bytes)
    {
        // A large piece goes out as it is: a stream's bytes are written once, not copied first.
        if (bytes.size() >= kChunk) {
            // Bytes buffered earlier belong in front of this piece, so they have to leave first.
            if (HRESULT hr = Flush(); Failed(hr))
                return hr;
            return m_sink(bytes);
        }
        while (!bytes.empty()) {
            // The buffer is flushed as soon as it is full, so there is room here on every turn and
            // the loop advances.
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
        // Cleared even when the sink failed: those bytes are not sent again, and the caller is
        // expected to stop on the result.
        m_buf.clear();
        return hr;
    }

private:
    static constexpr std::size_t kChunk = 1 << 20;
    // Held by reference, so the sink must outlive the writer.
    const ByteSink &m_sink;
    std::vector<std::byte> m_buf;
};

// Balanced tree over the sorted ids [lo, hi); returns the subtree root.
struct TreeLinks
{
    std::uint32_t left = kNoStream;
    std::uint32_t right = kNoStream;
    std::uint32_t child = kNoStream;
    // Used twice: buildTree stores the depth in the tree here, then orderEntries replaces it with
    // 1 for red or 0 for black, which fillEntry reads.
    std::uint32_t depth = 0;
};

// The middle id becomes the root and each half a subtree, so smaller ids, which are earlier names,
// lie to the left. Ids [1, 5) give root 3 with children 2 and 4, and 1 under 2. The halves differ
// by at most one id, so missing links occur only on the last two levels. An empty range gives
// kNoStream.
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

// Links `n` neighbouring entries into one ascending chain: from 5 with n 3, entry 5 holds 6, 6
// holds 7 and 7 ends the chain. The table must already be large enough; n 0 changes nothing.
void chainRun(std::vector<std::uint32_t> &table, std::uint64_t from, std::uint64_t n)
{
    for (std::uint64_t k = 0; k < n; ++k)
        table[from + k] = k + 1 < n ? static_cast<std::uint32_t>(from + k + 1) : kEndOfChain;
}

// The reader picks the table by the same size test, so both sides must use one cutoff. A stream of
// exactly the cutoff size goes to regular sectors.
bool inMiniStream(const Node &n)
{
    return n.size < kMiniStreamCutoff;
}

// Where everything of one saved file goes: the entries in directory order with their tree
// links, each stream's first sector, and the regions' sizes and starts.
struct FileLayout
{
    // `order`, `links` and `start` run in parallel; the index is the directory entry id, and the
    // root is 0.
    std::vector<const Node *> order;
    std::vector<TreeLinks> links;
    // Counted in mini sectors for small streams and in regular sectors for large ones; kEndOfChain
    // for storages and empty streams.
    std::vector<std::uint32_t> start;
    std::uint64_t miniSectors = 0;
    std::uint64_t bigSectors = 0;
    std::uint64_t dirSectors = 0;
    std::uint64_t miniFatSectors = 0;
    std::uint64_t miniStreamSectors = 0;
    std::uint64_t nFat = 0;
    std::uint64_t nDifat = 0;
    std::uint32_t difatStart = 0;
    std::uint32_t dirStart = 0;
    std::uint32_t miniFatStart = 0;
    std::uint32_t miniStreamStart = 0;
    std::vector<std::uint32_t> fat;
    std::vector<std::uint32_t> miniFat;
};

// Entries breadth-first from the root, each storage's children in name order under a balanced
// tree whose deepest level is red.
void orderEntries(const Node *root, FileLayout &l)
{
    l.order = {root};
    l.links.resize(1);
    // The list grows while it is walked, which gives the breadth-first order. It is read by index
    // because the insert below may move its elements.
    for (std::size_t i = 0; i < l.order.size(); ++i) {
        if (!l.order[i]->storage)
            continue;
        const auto kids = sortedChildren(*l.order[i]);
        if (kids.empty())
            continue;
        const auto base = static_cast<std::uint32_t>(l.order.size());
        l.order.insert(l.order.end(), kids.begin(), kids.end());
        l.links.resize(l.order.size());
        std::uint32_t maxDepth = 0;
        l.links[i].child =
            buildTree(l.links, base, base + static_cast<std::uint32_t>(kids.size()), 0, maxDepth);
        // With the deepest level red, every path down the tree passes the same number of black
        // entries. An only child has depth 0 and stays black.
        for (std::uint32_t k = base; k < l.order.size(); ++k)
            l.links[k].depth = (maxDepth > 0 && l.links[k].depth == maxDepth) ? 1 : 0; // 1 = red
    }
    l.links[0].depth = 0;
}

// Sizes and starts of the regions; STG_E_MEDIUMFULL when the file cannot hold them.
HRESULT placeRegions(FileLayout &l)
{
    l.start.assign(l.order.size(), kEndOfChain);
    for (std::size_t i = 1; i < l.order.size(); ++i) {
        const Node *n = l.order[i];
        if (n->storage || n->size == 0)
            continue;
        // A version-3 size is read back as 32 bits, so a larger stream could not be described.
        if (n->size > 0xFFFFFFFFu)
            return STG_E_MEDIUMFULL;
        if (inMiniStream(*n)) {
            l.start[i] = static_cast<std::uint32_t>(l.miniSectors);
            l.miniSectors += ceilDiv(n->size, kMiniSectorSize);
        } else {
            // Large streams are only counted here. Their starts depend on the size of the FAT,
            // which is not settled yet.
            l.bigSectors += ceilDiv(n->size, kSs);
        }
    }
    l.dirSectors = ceilDiv(l.order.size() * kDirEntrySize, kSs);
    l.miniFatSectors = ceilDiv(l.miniSectors * 4, kSs);
    l.miniStreamSectors = ceilDiv(l.miniSectors * kMiniSectorSize, kSs);
    const std::uint64_t data = l.dirSectors + l.miniFatSectors + l.miniStreamSectors + l.bigSectors;
    // The FAT also covers its own sectors and the DIFAT's, so both counts are raised until they
    // stop changing. With 128 data sectors, one FAT sector seems enough, but 129 sectors then need
    // two, and 130 still fit in two. A DIFAT sector is first needed at 110 FAT sectors.
    for (;;) {
        const std::uint64_t f = ceilDiv(data + l.nFat + l.nDifat, kFatPerSector);
        const std::uint64_t d =
            f > kHeaderDifatCount ? ceilDiv(f - kHeaderDifatCount, kFatPerSector - 1) : 0;
        if (f == l.nFat && d == l.nDifat)
            break;
        l.nFat = f;
        l.nDifat = d;
    }
    // Regular sector numbers must stay below the special table values; this also lets the starts
    // below fit in 32 bits.
    if (data + l.nFat + l.nDifat > kMaxRegSect)
        return STG_E_MEDIUMFULL;
    l.difatStart = static_cast<std::uint32_t>(l.nFat);
    l.dirStart = static_cast<std::uint32_t>(l.difatStart + l.nDifat);
    l.miniFatStart = static_cast<std::uint32_t>(l.dirStart + l.dirSectors);
    l.miniStreamStart = static_cast<std::uint32_t>(l.miniFatStart + l.miniFatSectors);
    return S_OK;
}

// The FAT and mini FAT; large streams get their starts here, one after the other.
void buildTables(FileLayout &l)
{
    // Entries past the last sector of the file stay free, since the FAT is made of whole sectors.
    l.fat.assign(l.nFat * kFatPerSector, kFreeSect);
    for (std::uint64_t k = 0; k < l.nFat; ++k)
        l.fat[k] = kFatSect;
    for (std::uint64_t k = 0; k < l.nDifat; ++k)
        l.fat[l.difatStart + k] = kDifSect;
    chainRun(l.fat, l.dirStart, l.dirSectors);
    chainRun(l.fat, l.miniFatStart, l.miniFatSectors);
    chainRun(l.fat, l.miniStreamStart, l.miniStreamSectors);
    l.miniFat.assign(l.miniFatSectors * kFatPerSector, kFreeSect);
    // Large streams follow the mini stream directly. If `next` is 20, a stream of 5000 bytes takes
    // 10 sectors, 20 to 29, and the next one starts at 30.
    auto next = static_cast<std::uint32_t>(l.miniStreamStart + l.miniStreamSectors);
    for (std::size_t i = 1; i < l.order.size(); ++i) {
        const Node *n = l.order[i];
        if (n->storage || n->size == 0)
            continue;
        if (inMiniStream(*n)) {
            chainRun(l.miniFat, l.start[i], ceilDiv(n->size, kMiniSectorSize));
        } else {
            const std::uint64_t count = ceilDiv(n->size, kSs);
            l.start[i] = next;
            chainRun(l.fat, next, count);
            next += static_cast<std::uint32_t>(count);
        }
    }
}

std::vector<std::byte> headerBytes(const FileLayout &l)
{
    std::vector<std::byte> header(kHeaderSize, std::byte{0});
    std::memcpy(header.data() + kOffSignature, kSignature, sizeof kSignature);
    writeLe16(header, kOffMinorVersion, kMinorVersion);
    writeLe16(header, kOffMajorVersion, kMajorVersion3);
    writeLe16(header, kOffByteOrder, kByteOrderMark);
    writeLe16(header, kOffSectorShift, kSectorShift3);
    writeLe16(header, kOffMiniSectorShift, kMiniSectorShift);
    // Version 3 leaves this count zero; the directory's length comes from its FAT chain.
    writeLe32(header, kOffDirSectorCount, 0);
    writeLe32(header, kOffFatSectorCount, static_cast<std::uint32_t>(l.nFat));
    writeLe32(header, kOffFirstDirSector, l.dirStart);
    writeLe32(header, kOffMiniCutoff, kMiniStreamCutoff);
    writeLe32(header, kOffFirstMiniFatSector, l.miniFatSectors ? l.miniFatStart : kEndOfChain);
    writeLe32(header, kOffMiniFatSectorCount, static_cast<std::uint32_t>(l.miniFatSectors));
    writeLe32(header, kOffFirstDifatSector, l.nDifat ? l.difatStart : kEndOfChain);
    writeLe32(header, kOffDifatSectorCount, static_cast<std::uint32_t>(l.nDifat));
    // The FAT fills the first sectors of the file, so the k-th FAT sector is simply sector k.
    for (std::uint32_t k = 0; k < kHeaderDifatCount; ++k)
        writeLe32(header, kOffHeaderDifat + 4 * k, k < l.nFat ? k : kFreeSect);
    return header;
}

// DIFAT: FAT sector numbers beyond the header's 109, 127 a sector, then the next link.
std::vector<std::uint32_t> difatTable(const FileLayout &l)
{
    std::vector<std::uint32_t> difat(l.nDifat * kFatPerSector, kFreeSect);
    // The last slot of each sector is kept for the link. FAT sector 109 goes to slot 0, 235 to
    // slot 126, and 236 skips slot 127 and lands in slot 128, the start of the second sector.
    for (std::uint64_t k = kHeaderDifatCount; k < l.nFat; ++k) {
        const std::uint64_t j = k - kHeaderDifatCount;
        difat[(j / (kFatPerSector - 1)) * kFatPerSector + j % (kFatPerSector - 1)] =
            static_cast<std::uint32_t>(k);
    }
    for (std::uint64_t d = 0; d < l.nDifat; ++d)
        difat[d * kFatPerSector + kFatPerSector - 1] =
            d + 1 < l.nDifat ? static_cast<std::uint32_t>(l.difatStart + d + 1) : kEndOfChain;
    return difat;
}

// Entry `i` of the directory; past the last element an unused entry.
void fillEntry(const FileLayout &l, std::uint64_t i, std::vector<std::byte> &e)
{
    // The caller reuses the buffer, so the previous entry is wiped. The zeros also supply the
    // name's terminator and the type of an unused entry.
    std::fill(e.begin(), e.end(), std::byte{0});
    writeLe32(e, kOffDeLeft, kNoStream);
    writeLe32(e, kOffDeRight, kNoStream);
    writeLe32(e, kOffDeChild, kNoStream);
    if (i >= l.order.size())
        return;
    const Node *n = l.order[i];
    const std::u16string_view name = n->root ? u"Root Entry" : std::u16string_view(n->name);
    for (std::size_t k = 0; k < name.size() && k < kMaxNameUnits; ++k)
        writeLe16(e, kOffDeName + 2 * k, name[k]);
    // The length is in bytes and includes the terminator: a name of 4 units gives 10. Units beyond
    // kMaxNameUnits are cut off.
    writeLe16(e, kOffDeNameLength,
              static_cast<std::uint16_t>((std::min(name.size(), kMaxNameUnits) + 1) * 2));
    e[kOffDeType] = std::byte{n->root ? kObjRoot : n->storage ? kObjStorage : kObjStream};
    e[kOffDeColor] = std::byte{l.links[i].depth == 1 ? kColorRed : kColorBlack};
    writeLe32(e, kOffDeLeft, l.links[i].left);
    writeLe32(e, kOffDeRight, l.links[i].right);
    if (n->storage)
        writeLe32(e, kOffDeChild, l.links[i].child);
    for (std::size_t k = 0; k < 16; ++k)
        e[kOffDeClsid + k] = std::byte{n->clsid[k]};
    writeLe32(e, kOffDeState, n->stateBits);
    writeLe64(e, kOffDeCreated, n->created);
    writeLe64(e, kOffDeModified, n->modified);
    // The root's start and size describe the mini stream. Streams of 100 and 10 bytes take 2 and 1
    // mini sectors, so the size is 192, without the padding to a full sector.
    if (n->root) {
        writeLe32(e, kOffDeStart, l.miniStreamSectors ? l.miniStreamStart : kEndOfChain);
        writeLe64(e, kOffDeSize, l.miniSectors * kMiniSectorSize);
    } else if (!n->storage) {
        writeLe32(e, kOffDeStart, n->size == 0 ? kEndOfChain : l.start[i]);
        writeLe64(e, kOffDeSize, n->size);
    }
}

HRESULT putDirectory(const FileLayout &l, SectorWriter &out)
{
    std::vector<std::byte> e(kDirEntrySize);
    // Runs to the end of the last directory sector, so fillEntry supplies unused entries for the
    // remainder.
    for (std::uint64_t i = 0; i < l.dirSectors * (kSs / kDirEntrySize); ++i) {
        fillEntry(l, i, e);
        if (HRESULT hr = out.put(e); Failed(hr))
            return hr;
    }
    return S_OK;
}

// One stream's bytes padded to whole units of `pad` bytes.
HRESULT putContent(const Node &n, std::uint64_t pad, SectorWriter &out,
                   std::vector<std::byte> &chunk)
{
    if (const auto whole = n.contiguousBytes()) {
        if (HRESULT hr = out.put(*whole); Failed(hr))
            return hr;
        // Zeros up to the next whole unit: 100 bytes with a pad of 64 get 28, and an exact
        // multiple gets none.
        return out.putZeros(ceilDiv(n.size, pad) * pad - n.size);
    }
    for (std::uint64_t at = 0; at < n.size;) {
        const std::size_t k = n.readAt(at, chunk.data(), chunk.size());
        if (HRESULT hr = out.put({chunk.data(), k}); Failed(hr))
            return hr;
        at += k;
    }
    return out.putZeros(ceilDiv(n.size, pad) * pad - n.size);
}

// Stream bytes: small ones padded to 64 bytes in the mini stream, large ones to 512.
HRESULT putStreams(const FileLayout &l, SectorWriter &out)
{
    std::vector<std::byte> chunk(1 << 16);
    // Small streams go first, then large ones, both in entry order, as placeRegions and
    // buildTables numbered them.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 1; i < l.order.size(); ++i) {
            const Node *n = l.order[i];
            if (n->storage || n->size == 0 || inMiniStream(*n) != (pass == 0))
                continue;
            if (HRESULT hr = putContent(*n, pass == 0 ? kMiniSectorSize : kSs, out, chunk);
                Failed(hr))
                return hr;
        }
        // Fills the mini stream's last sector so that the first large stream begins on a sector
        // boundary: 192 used bytes are followed by 320 zeros.
        if (pass == 0) {
            const std::uint64_t used = l.miniSectors * kMiniSectorSize;
            if (HRESULT hr = out.putZeros(l.miniStreamSectors * kSs - used); Failed(hr))
                return hr;
        }
    }
    return S_OK;
}

} // namespace

// The writer's layout (version 3, 512-byte sectors), in file order:
//   FAT sectors, DIFAT sectors, directory, mini FAT, mini stream, then each large stream.
// Every region is contiguous, so every chain is ascending. Directory entries are numbered
// breadth-first from the root, the children of each storage in name order, and each storage's
// children form a balanced tree whose deepest level is red and all else black. Times and class
// ids are kept as read (new elements get zeros), so one tree always gives the same bytes.
HRESULT Document::serialize(const ByteSink &sink) const
{
    FileLayout l;
    orderEntries(m_root, l);
    // A tree that cannot fit is refused here, before the sink has received anything. A later
    // failure leaves the sink with part of a file.
    if (HRESULT hr = placeRegions(l); Failed(hr))
        return hr;
    buildTables(l);

    SectorWriter out(sink);
    if (HRESULT hr = out.put(headerBytes(l)); Failed(hr))
        return hr;
    if (HRESULT hr = out.putTable(l.fat); Failed(hr))
        return hr;
    if (HRESULT hr = out.putTable(difatTable(l)); Failed(hr))
        return hr;
    if (HRESULT hr = putDirectory(l, out); Failed(hr))
        return hr;
    if (HRESULT hr = out.putTable(l.miniFat); Failed(hr))
        return hr;
    if (HRESULT hr = putStreams(l, out); Failed(hr))
        return hr;
    // Sends what is still buffered, which for a small file is all of it; a sink error may first
    // show up here.
    return out.Flush();
}

} // namespace kx::cfb
