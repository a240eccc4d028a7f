/*
 * Holds a compound file as a tree of nodes, reads and copies stream content, and saves the result.
 * A stream's bytes come either from the node's own buffer or from a shared source through a list
 * of unit offsets, until materialize() moves them into the buffer. Document owns the nodes it
 * creates, while the tree links are plain pointers, and lookups pass over nodes marked removed. A
 * save goes from commitToFile() to writeFile(), which feeds serialize() into a file replacement
 * and turns errno values into results.
 */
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

namespace kx::cfb {

namespace {

class MemorySource : public Source
{
public:
    // The bytes are copied, so the caller's buffer may go away while nodes still read from this
    // source.
    explicit MemorySource(std::span<const std::byte> bytes) : m_bytes(bytes.begin(), bytes.end()) {}
    std::span<const std::byte> Bytes() const override { return m_bytes; }

private:
    std::vector<std::byte> m_bytes;
};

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
    // The save path is the only user of this mapping, so an errno not listed counts as a write
    // fault.
    default:
        return STG_E_WRITEFAULT;
    }
}

} // namespace

std::shared_ptr<const Source> makeMemorySource(std::span<const std::byte> bytes)
{
    return std::make_shared<MemorySource>(bytes);
}

std::size_t Node::readAt(std::uint64_t at, std::byte *out, std::size_t count) const
{
    if (at >= size)
        return 0;
    // The check above keeps size - at from wrapping. With size 100 and at 90, a request for 20
    // becomes 10.
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size - at));
    if (materialized) {
        std::memcpy(out, data.data() + at, count);
        return count;
    }
    const auto bytes = src->Bytes();
    std::size_t done = 0;
    while (done < count) {
        const std::uint64_t pos = at + done;
        // A piece ends at a unit boundary because the next unit may lie elsewhere. With units of
        // 512, 100 bytes at 500 are read as 12 from the first unit and 88 from the second.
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
    // Reserving up to the end of the coming write saves a second allocation when it extends the
    // stream: size 100 with 40 bytes written at 90 reserves 130. The size itself is left for the
    // caller to change.
    copy.reserve(static_cast<std::size_t>(std::max(size, skipEnd)));
    copy.resize(static_cast<std::size_t>(size));
    if (skipCount == 0 || skipAt >= size) {
        readAt(0, copy.data(), copy.size());
    } else {
        readAt(0, copy.data(), static_cast<std::size_t>(skipAt));
        if (skipEnd < size)
            readAt(skipEnd, copy.data() + skipEnd, static_cast<std::size_t>(size - skipEnd));
    }
    // The switch comes last: readAt() above still needs the source and the offsets, and if an
    // allocation throws, the node is unchanged.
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
        // This value is what gets reported if commitToFile() throws bad_alloc and so returns
        // nothing.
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

HRESULT Document::commitToFile(int *error)
{
    if (!writable || inMemory)
        return S_OK;
    if (!dirty)
        return S_OK;
    int newLock = -1;
    // Set before the attempt, so that an exception leaving writeFile() counts as a failure too.
    // dirty stays true, which lets a later explicit commit try again.
    storeFailed = true;
    if (HRESULT hr = writeFile(path, &newLock, error); Failed(hr))
        return hr;
    storeFailed = false;
    // The new file was locked before it replaced the old one: the lock passes without a gap.
    closeFile(lockFd);
    lockFd = newLock;
    dirty = false;
    return S_OK;
}

HRESULT Document::writeFile(const std::string &target, int *keepLockedFd, int *error) const
{
    HRESULT serialized = S_OK;
    int putError = 0;
    platform::ReplaceOptions options;
    options.keepOpen = keepLockedFd != nullptr;
    const platform::ReplaceResult r = platform::replaceFile(
        target,
        [&](const std::function<int(std::span<const std::byte>)> &put) {
            serialized = serialize([&](std::span<const std::byte> bytes) -> HRESULT {
                const int e = put(bytes);
                putError = e;
                return e == 0 ? S_OK : resultFromErrno(e);
            });
            // EIO only tells replaceFile() to give up; the real cause is kept in serialized and
            // putError, which take precedence below.
            return Failed(serialized) ? EIO : 0;
        },
        options);
    if (r.ok()) {
        // The caller now owns the descriptor; commitToFile() keeps it as lockFd.
        if (keepLockedFd)
            *keepLockedFd = r.fd;
        return S_OK;
    }
    if (error)
        *error = Failed(serialized) ? putError : r.error;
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
