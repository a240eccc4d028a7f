#include "platform/compound_file/compound_file.h"

#include "platform/compound_file/cfb_document.h"
#include "platform/compound_file/cfb_layout.h"
#include "platform/compound_file/cfb_names.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx {

using cfb::Document;
using cfb::Node;

namespace {

constexpr std::uint64_t kMaxStreamSize = 0xFFFFFFFFu; // version-3 size field

bool CanRead(std::uint32_t mode)
{
    return (mode & STGM_ACCESS_MASK) != STGM_WRITE;
}
bool CanWrite(std::uint32_t mode)
{
    return (mode & STGM_ACCESS_MASK) != STGM_READ;
}
bool ValidAccess(std::uint32_t mode)
{
    return (mode & STGM_ACCESS_MASK) != 3;
}

HRESULT OpenErrno(int e)
{
    switch (e) {
    case ENOENT:
        return STG_E_FILENOTFOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
        return STG_E_PATHNOTFOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
        return STG_E_ACCESSDENIED;
    case EROFS:
        return STG_E_DISKISWRITEPROTECTED;
    case EMFILE:
    case ENFILE:
        return STG_E_TOOMANYOPENFILES;
    case ENOMEM:
        return STG_E_INSUFFICIENTMEMORY;
    default:
        return STG_E_READFAULT;
    }
}

// A missing folder is a path error, a missing file in an existing folder a file error.
HRESULT MissingFileResult(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return STG_E_FILENOTFOUND;
    struct stat st
    {
    };
    if (stat(path.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return STG_E_PATHNOTFOUND;
    return STG_E_FILENOTFOUND;
}

// Share modes as advisory locks: any writer holds the file exclusively; a reader shares it
// with readers unless it denies reading; a reader that denies nothing takes no lock.
int LockFor(std::uint32_t mode)
{
    if (CanWrite(mode))
        return LOCK_EX;
    switch (mode & STGM_SHARE_MASK) {
    case STGM_SHARE_DENY_NONE:
        return 0;
    case STGM_SHARE_EXCLUSIVE:
    case STGM_SHARE_DENY_READ:
        return LOCK_EX;
    default:
        return LOCK_SH;
    }
}

// Opens `path` and takes its lock, making sure the lock sits on the file now at `path` (a
// writer in another process may have renamed a new file over it meanwhile).
HRESULT OpenLocked(const std::string &path, int flags, int lock, int &fdOut)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = open(path.c_str(), flags | O_CLOEXEC);
        if (fd < 0)
            return errno == ENOENT ? MissingFileResult(path) : OpenErrno(errno);
        struct stat st
        {
        };
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            return STG_E_ACCESSDENIED;
        }
        if (lock != 0 && flock(fd, lock | LOCK_NB) != 0) {
            const int e = errno;
            close(fd);
            return e == EWOULDBLOCK ? STG_E_SHAREVIOLATION : STG_E_LOCKVIOLATION;
        }
        struct stat now
        {
        };
        if (stat(path.c_str(), &now) == 0 && now.st_ino == st.st_ino && now.st_dev == st.st_dev) {
            fdOut = fd;
            return S_OK;
        }
        close(fd);
    }
    return STG_E_SHAREVIOLATION;
}

std::string ResolvedPath(const std::string &path)
{
    char buf[PATH_MAX];
    if (realpath(path.c_str(), buf) != nullptr)
        return buf;
    return path;
}

HRESULT ToUtf16(std::string_view name, std::u16string &out)
{
    return cfb::Utf8ToUtf16(name, out) ? S_OK : STG_E_INVALIDNAME;
}

// Takes an element out of its storage. Its node stays (handles on it report STG_E_REVERTED),
// but its bytes are freed: a session that replaces streams again and again must not grow.
void MarkRemoved(Node *top)
{
    if (top->parent != nullptr) {
        auto &siblings = top->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), top), siblings.end());
    }
    std::vector<Node *> work{top};
    while (!work.empty()) {
        Node *n = work.back();
        work.pop_back();
        n->removed = true;
        n->size = 0;
        n->materialized = true;
        std::vector<std::byte>().swap(n->data);
        n->src.reset();
        std::vector<std::uint64_t>().swap(n->offsets);
        for (Node *c : n->children)
            work.push_back(c);
    }
}

// The checks and the new node shared by CreateStreamW and CreateStorageW.
HRESULT CreateChild(Document &doc, Node &parent, std::uint32_t parentMode, std::u16string_view name,
                    std::uint32_t mode, bool storage, Node *&out)
{
    out = nullptr;
    if (parent.removed)
        return STG_E_REVERTED;
    if (!ValidAccess(mode))
        return STG_E_INVALIDFLAG;
    if (!cfb::IsValidElementName(name))
        return STG_E_INVALIDNAME;
    if (!CanWrite(parentMode))
        return STG_E_ACCESSDENIED;
    if (Node *existing = cfb::FindChild(parent, name)) {
        if (!(mode & STGM_CREATE))
            return STG_E_FILEALREADYEXISTS;
        if (existing->openCount > 0)
            return STG_E_ACCESSDENIED;
        MarkRemoved(existing);
    }
    Node *n = doc.NewNode();
    n->name = std::u16string(name);
    n->storage = storage;
    n->parent = &parent;
    parent.children.push_back(n);
    doc.dirty = true;
    out = n;
    return S_OK;
}

// The checks shared by OpenStreamW and OpenStorageW: an element of the wanted kind, not open.
HRESULT OpenChild(Node &parent, std::uint32_t parentMode, std::u16string_view name,
                  std::uint32_t mode, bool storage, Node *&out)
{
    out = nullptr;
    if (parent.removed)
        return STG_E_REVERTED;
    if (!ValidAccess(mode) || (mode & STGM_CREATE))
        return STG_E_INVALIDFLAG;
    Node *n = cfb::FindChild(parent, name);
    if (n == nullptr || n->storage != storage)
        return STG_E_FILENOTFOUND;
    if (CanWrite(mode) && !CanWrite(parentMode))
        return STG_E_ACCESSDENIED;
    if (n->openCount > 0)
        return STG_E_ACCESSDENIED;
    out = n;
    return S_OK;
}

bool IsWithin(const Node *n, const Node *ancestor)
{
    for (; n != nullptr; n = n->parent) {
        if (n == ancestor)
            return true;
    }
    return false;
}

void CopyContent(const Node &from, Node &to)
{
    to.size = from.size;
    to.materialized = from.materialized;
    to.data = from.data;
    to.src = from.src;
    to.offsets = from.offsets;
    to.unit = from.unit;
}

// Copies the children of `from` into `to` (another document or another place in this one):
// same-named storages are merged, anything else of the same name is replaced. The source tree
// is listed before anything is created, and replaced elements are removed only at the end, so
// a copy into an ancestor of `from` ends and reads every source element intact.
void CopyChildren(const Node &from, Node &to, Document &dest)
{
    struct Item
    {
        const Node *node;
        std::size_t parent; // index in `items`, or npos for `to`
    };
    constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::vector<Item> items;
    for (const Node *c : cfb::SortedChildren(from))
        items.push_back({c, npos});
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].node->storage) {
            for (const Node *c : cfb::SortedChildren(*items[i].node))
                items.push_back({c, i});
        }
    }
    std::vector<Node *> targets(items.size(), nullptr);
    std::vector<Node *> replaced;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Node *c = items[i].node;
        Node *parent = items[i].parent == npos ? &to : targets[items[i].parent];
        Node *existing = cfb::FindChild(*parent, c->name);
        Node *target = nullptr;
        if (existing != nullptr && existing->storage && c->storage) {
            target = existing;
        } else {
            if (existing != nullptr)
                replaced.push_back(existing);
            target = dest.NewNode();
            target->name = c->name;
            target->storage = c->storage;
            target->parent = parent;
            parent->children.push_back(target);
            if (!c->storage)
                CopyContent(*c, *target);
        }
        target->clsid = c->clsid;
        target->stateBits = c->stateBits;
        targets[i] = target;
    }
    for (Node *n : replaced)
        MarkRemoved(n);
}

} // namespace

// ---- Storage ----------------------------------------------------------------------------------

Storage::Storage(std::shared_ptr<Document> doc, Node *node, std::uint32_t mode)
    : doc_(std::move(doc)), node_(node), mode_(mode)
{
    ++node_->openCount;
}

Storage::~Storage()
{
    --node_->openCount;
}

bool Storage::IsRoot() const
{
    return node_->root;
}

HRESULT Storage::CreateStream(std::string_view name, std::uint32_t mode,
                              std::shared_ptr<Stream> &out)
{
    std::u16string w;
    if (HRESULT hr = ToUtf16(name, w); Failed(hr))
        return hr;
    return CreateStreamW(w, mode, out);
}

HRESULT Storage::CreateStreamW(std::u16string_view name, std::uint32_t mode,
                               std::shared_ptr<Stream> &out)
{
    out.reset();
    Node *n = nullptr;
    if (HRESULT hr = CreateChild(*doc_, *node_, mode_, name, mode, false, n); Failed(hr))
        return hr;
    out = std::make_shared<Stream>(doc_, n, mode);
    return S_OK;
}

HRESULT Storage::OpenStream(std::string_view name, std::uint32_t mode, std::shared_ptr<Stream> &out)
{
    std::u16string w;
    if (HRESULT hr = ToUtf16(name, w); Failed(hr))
        return hr;
    return OpenStreamW(w, mode, out);
}

HRESULT Storage::OpenStreamW(std::u16string_view name, std::uint32_t mode,
                             std::shared_ptr<Stream> &out)
{
    out.reset();
    Node *n = nullptr;
    if (HRESULT hr = OpenChild(*node_, mode_, name, mode, false, n); Failed(hr))
        return hr;
    out = std::make_shared<Stream>(doc_, n, mode);
    return S_OK;
}

HRESULT Storage::CreateStorage(std::string_view name, std::uint32_t mode,
                               std::shared_ptr<Storage> &out)
{
    std::u16string w;
    if (HRESULT hr = ToUtf16(name, w); Failed(hr))
        return hr;
    return CreateStorageW(w, mode, out);
}

HRESULT Storage::CreateStorageW(std::u16string_view name, std::uint32_t mode,
                                std::shared_ptr<Storage> &out)
{
    out.reset();
    Node *n = nullptr;
    if (HRESULT hr = CreateChild(*doc_, *node_, mode_, name, mode, true, n); Failed(hr))
        return hr;
    out = std::make_shared<Storage>(doc_, n, mode);
    return S_OK;
}

HRESULT Storage::OpenStorage(std::string_view name, std::uint32_t mode,
                             std::shared_ptr<Storage> &out)
{
    std::u16string w;
    if (HRESULT hr = ToUtf16(name, w); Failed(hr))
        return hr;
    return OpenStorageW(w, mode, out);
}

HRESULT Storage::OpenStorageW(std::u16string_view name, std::uint32_t mode,
                              std::shared_ptr<Storage> &out)
{
    out.reset();
    Node *n = nullptr;
    if (HRESULT hr = OpenChild(*node_, mode_, name, mode, true, n); Failed(hr))
        return hr;
    out = std::make_shared<Storage>(doc_, n, mode);
    return S_OK;
}

HRESULT Storage::EnumElements(std::vector<StatStg> &out) const
{
    out.clear();
    if (node_->removed)
        return STG_E_REVERTED;
    for (const Node *c : cfb::SortedChildren(*node_)) {
        StatStg s;
        s.nameW = c->name;
        s.name = cfb::Utf16ToUtf8(c->name);
        s.type = c->storage ? STGTY_STORAGE : STGTY_STREAM;
        s.size = c->storage ? 0 : c->size;
        s.clsid = c->clsid;
        out.push_back(std::move(s));
    }
    return S_OK;
}

bool Storage::FindElement(std::u16string_view name, std::uint32_t *type) const
{
    if (node_->removed)
        return false;
    for (const Node *c : node_->children) {
        if (!c->removed && c->name == name) {
            if (type != nullptr)
                *type = c->storage ? STGTY_STORAGE : STGTY_STREAM;
            return true;
        }
    }
    return false;
}

HRESULT Storage::DestroyElement(std::string_view name)
{
    std::u16string w;
    if (HRESULT hr = ToUtf16(name, w); Failed(hr))
        return hr;
    return DestroyElementW(w);
}

HRESULT Storage::DestroyElementW(std::u16string_view name)
{
    if (node_->removed)
        return STG_E_REVERTED;
    if (!CanWrite(mode_))
        return STG_E_ACCESSDENIED;
    Node *n = cfb::FindChild(*node_, name);
    if (n == nullptr)
        return STG_E_FILENOTFOUND;
    // Handles still open on it report STG_E_REVERTED from now on.
    MarkRemoved(n);
    doc_->dirty = true;
    return S_OK;
}

HRESULT Storage::RenameElement(std::string_view oldName, std::string_view newName)
{
    std::u16string a;
    std::u16string b;
    if (HRESULT hr = ToUtf16(oldName, a); Failed(hr))
        return hr;
    if (HRESULT hr = ToUtf16(newName, b); Failed(hr))
        return hr;
    return RenameElementW(a, b);
}

HRESULT Storage::RenameElementW(std::u16string_view oldName, std::u16string_view newName)
{
    if (node_->removed)
        return STG_E_REVERTED;
    if (!CanWrite(mode_))
        return STG_E_ACCESSDENIED;
    if (!cfb::IsValidElementName(newName))
        return STG_E_INVALIDNAME;
    Node *n = cfb::FindChild(*node_, oldName);
    if (n == nullptr)
        return STG_E_FILENOTFOUND;
    Node *other = cfb::FindChild(*node_, newName);
    if (other != nullptr && other != n)
        return STG_E_ACCESSDENIED;
    n->name = std::u16string(newName);
    doc_->dirty = true;
    return S_OK;
}

HRESULT Storage::CopyTo(Storage &dest) const
{
    if (node_->removed || dest.node_->removed)
        return STG_E_REVERTED;
    if (!CanWrite(dest.mode_))
        return STG_E_ACCESSDENIED;
    if (doc_ == dest.doc_ && IsWithin(dest.node_, node_))
        return STG_E_ACCESSDENIED;
    for (const Node *c : cfb::SortedChildren(*node_)) {
        if (Node *existing = cfb::FindChild(*dest.node_, c->name);
            existing != nullptr && existing->openCount > 0 && !(existing->storage && c->storage))
            return STG_E_ACCESSDENIED;
    }
    try {
        CopyChildren(*node_, *dest.node_, *dest.doc_);
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
    dest.doc_->dirty = true;
    return S_OK;
}

HRESULT Storage::MoveElementTo(std::string_view name, Storage &dest, std::string_view newName,
                               std::uint32_t flags)
{
    std::u16string from;
    std::u16string to;
    if (HRESULT hr = ToUtf16(name, from); Failed(hr))
        return hr;
    if (HRESULT hr = ToUtf16(newName, to); Failed(hr))
        return hr;
    if (node_->removed || dest.node_->removed)
        return STG_E_REVERTED;
    if (flags != STGMOVE_COPY && flags != STGMOVE_MOVE)
        return STG_E_INVALIDFLAG;
    if (!cfb::IsValidElementName(to))
        return STG_E_INVALIDNAME;
    if (!CanWrite(dest.mode_) || (flags == STGMOVE_MOVE && !CanWrite(mode_)))
        return STG_E_ACCESSDENIED;
    Node *src = cfb::FindChild(*node_, from);
    if (src == nullptr)
        return STG_E_FILENOTFOUND;
    if (doc_ == dest.doc_ && IsWithin(dest.node_, src))
        return STG_E_ACCESSDENIED;
    Node *existing = cfb::FindChild(*dest.node_, to);
    if (existing == src)
        return flags == STGMOVE_COPY ? STG_E_ACCESSDENIED : S_OK;
    if (existing != nullptr && existing->openCount > 0)
        return STG_E_ACCESSDENIED;
    try {
        Node *target = dest.doc_->NewNode();
        target->name = to;
        target->storage = src->storage;
        target->clsid = src->clsid;
        target->stateBits = src->stateBits;
        target->parent = dest.node_;
        dest.node_->children.push_back(target);
        if (src->storage)
            CopyChildren(*src, *target, *dest.doc_);
        else
            CopyContent(*src, *target);
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
    // Only now: `existing` may hold the source (a move over its own ancestor).
    if (existing != nullptr)
        MarkRemoved(existing);
    if (flags == STGMOVE_MOVE) {
        MarkRemoved(src);
        doc_->dirty = true;
    }
    dest.doc_->dirty = true;
    return S_OK;
}

HRESULT Storage::SetClass(const Clsid &clsid)
{
    if (node_->removed)
        return STG_E_REVERTED;
    if (!CanWrite(mode_))
        return STG_E_ACCESSDENIED;
    node_->clsid = clsid;
    doc_->dirty = true;
    return S_OK;
}

HRESULT Storage::Stat(StatStg &out) const
{
    if (node_->removed)
        return STG_E_REVERTED;
    out = StatStg{};
    out.nameW = node_->name;
    out.name = cfb::Utf16ToUtf8(node_->name);
    out.type = STGTY_STORAGE;
    out.clsid = node_->clsid;
    out.mode = mode_;
    return S_OK;
}

HRESULT Storage::Commit(std::uint32_t)
{
    if (node_->removed)
        return STG_E_REVERTED;
    if (!node_->root)
        return S_OK;
    try {
        return doc_->CommitToFile();
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT Storage::CommitAs(std::string_view path) const
{
    if (path.empty())
        return STG_E_INVALIDNAME;
    const std::string p(path);
    int lockFd = -1;
    if (HRESULT hr = OpenLocked(p, O_RDONLY, LOCK_EX, lockFd);
        Failed(hr) && hr != STG_E_FILENOTFOUND)
        return hr;
    try {
        const HRESULT hr = doc_->WriteFile(p, nullptr);
        if (lockFd >= 0)
            close(lockFd);
        return hr;
    } catch (const std::bad_alloc &) {
        if (lockFd >= 0)
            close(lockFd);
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT Storage::SaveToBytes(std::vector<std::byte> &out) const
{
    out.clear();
    try {
        return doc_->Serialize([&](std::span<const std::byte> b) -> HRESULT {
            out.insert(out.end(), b.begin(), b.end());
            return S_OK;
        });
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

// ---- Stream -----------------------------------------------------------------------------------

Stream::Stream(std::shared_ptr<Document> doc, Node *node, std::uint32_t mode)
    : doc_(std::move(doc)), node_(node), mode_(mode)
{
    ++node_->openCount;
}

Stream::~Stream()
{
    --node_->openCount;
}

std::uint64_t Stream::Size() const
{
    return node_->removed ? 0 : node_->size;
}

HRESULT Stream::Read(void *buffer, std::uint32_t count, std::uint32_t *done)
{
    if (done != nullptr)
        *done = 0;
    if (node_->removed)
        return STG_E_REVERTED;
    if (!CanRead(mode_))
        return STG_E_ACCESSDENIED;
    if (buffer == nullptr && count > 0)
        return STG_E_INVALIDPOINTER;
    const std::size_t k = node_->ReadAt(position_, static_cast<std::byte *>(buffer), count);
    position_ += k;
    if (done != nullptr)
        *done = static_cast<std::uint32_t>(k);
    return S_OK;
}

HRESULT Stream::Write(const void *buffer, std::uint32_t count, std::uint32_t *done)
{
    if (done != nullptr)
        *done = 0;
    if (node_->removed)
        return STG_E_REVERTED;
    if (!CanWrite(mode_))
        return STG_E_ACCESSDENIED;
    if (buffer == nullptr && count > 0)
        return STG_E_INVALIDPOINTER;
    if (count == 0)
        return S_OK;
    if (position_ + count > kMaxStreamSize)
        return STG_E_MEDIUMFULL;
    try {
        node_->Materialize();
        if (position_ + count > node_->data.size())
            node_->data.resize(static_cast<std::size_t>(position_ + count));
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
    std::memcpy(node_->data.data() + position_, buffer, count);
    position_ += count;
    node_->size = node_->data.size();
    doc_->dirty = true;
    if (done != nullptr)
        *done = count;
    return S_OK;
}

HRESULT Stream::Seek(std::int64_t move, std::uint32_t origin, std::uint64_t *newPosition)
{
    if (node_->removed)
        return STG_E_REVERTED;
    std::int64_t base = 0;
    switch (origin) {
    case STREAM_SEEK_SET:
        base = 0;
        break;
    case STREAM_SEEK_CUR:
        base = static_cast<std::int64_t>(position_);
        break;
    case STREAM_SEEK_END:
        base = static_cast<std::int64_t>(node_->size);
        break;
    default:
        return STG_E_INVALIDFUNCTION;
    }
    std::int64_t target = 0;
    if (__builtin_add_overflow(base, move, &target) || target < 0)
        return STG_E_INVALIDFUNCTION;
    position_ = static_cast<std::uint64_t>(target);
    if (newPosition != nullptr)
        *newPosition = position_;
    return S_OK;
}

HRESULT Stream::SetSize(std::uint64_t size)
{
    if (node_->removed)
        return STG_E_REVERTED;
    if (!CanWrite(mode_))
        return STG_E_ACCESSDENIED;
    if (size > kMaxStreamSize)
        return STG_E_MEDIUMFULL;
    if (size == node_->size)
        return S_OK;
    try {
        node_->Materialize();
        node_->data.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
    node_->size = size;
    doc_->dirty = true;
    return S_OK;
}

HRESULT Stream::Stat(StatStg &out) const
{
    if (node_->removed)
        return STG_E_REVERTED;
    out = StatStg{};
    out.nameW = node_->name;
    out.name = cfb::Utf16ToUtf8(node_->name);
    out.type = STGTY_STREAM;
    out.size = node_->size;
    out.mode = mode_;
    return S_OK;
}

HRESULT Stream::CopyTo(Stream &dest, std::uint64_t count, std::uint64_t *read,
                       std::uint64_t *written)
{
    if (read != nullptr)
        *read = 0;
    if (written != nullptr)
        *written = 0;
    if (node_->removed || dest.node_->removed)
        return STG_E_REVERTED;
    if (!CanRead(mode_) || !CanWrite(dest.mode_))
        return STG_E_ACCESSDENIED;
    std::vector<std::byte> chunk(1 << 16);
    std::uint64_t r = 0;
    std::uint64_t w = 0;
    while (count > 0) {
        const auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, chunk.size()));
        std::uint32_t got = 0;
        if (HRESULT hr = Read(chunk.data(), want, &got); Failed(hr))
            return hr;
        if (got == 0)
            break;
        r += got;
        std::uint32_t put = 0;
        HRESULT hr = dest.Write(chunk.data(), got, &put);
        w += put;
        if (read != nullptr)
            *read = r;
        if (written != nullptr)
            *written = w;
        if (Failed(hr))
            return hr;
        count -= got;
    }
    return S_OK;
}

HRESULT Stream::Commit(std::uint32_t)
{
    return node_->removed ? STG_E_REVERTED : S_OK;
}

// ---- Files ------------------------------------------------------------------------------------

namespace {

HRESULT LoadFromFd(Document &doc, int fd)
{
    struct stat st
    {
    };
    if (fstat(fd, &st) != 0)
        return STG_E_READFAULT;
    if (static_cast<std::uint64_t>(st.st_size) < cfb::kHeaderSize)
        return STG_E_INVALIDHEADER;
    const auto size = static_cast<std::size_t>(st.st_size);
    auto src = cfb::MakeMappedSource(fd, size);
    if (!src) {
        // Some file systems cannot map: read the file instead.
        std::vector<std::byte> bytes(size);
        for (std::size_t at = 0; at < size;) {
            const ssize_t k = pread(fd, bytes.data() + at, size - at, static_cast<off_t>(at));
            if (k < 0 && errno == EINTR)
                continue;
            if (k <= 0)
                return STG_E_READFAULT;
            at += static_cast<std::size_t>(k);
        }
        src = cfb::MakeMemorySource(bytes);
    }
    return doc.Load(std::move(src));
}

} // namespace

HRESULT StgCreateDocfile(std::string_view path, std::uint32_t mode, std::shared_ptr<Storage> &out)
{
    out.reset();
    if (!ValidAccess(mode) || !CanWrite(mode))
        return STG_E_INVALIDFLAG;
    if (path.empty())
        return STG_E_INVALIDNAME;
    const std::string p(path);
    try {
        auto doc = std::make_shared<Document>();
        doc->writable = true;
        doc->inMemory = false;
        doc->path = p;
        for (int attempt = 0; attempt < 4; ++attempt) {
            const int fd = open(p.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                // A new file is written empty at once, under its lock.
                flock(fd, LOCK_EX | LOCK_NB);
                doc->lockFd = fd;
                HRESULT hr = doc->Serialize([&](std::span<const std::byte> b) -> HRESULT {
                    while (!b.empty()) {
                        const ssize_t k = write(fd, b.data(), b.size());
                        if (k < 0 && errno == EINTR)
                            continue;
                        if (k < 0)
                            return errno == ENOSPC ? STG_E_MEDIUMFULL : STG_E_WRITEFAULT;
                        b = b.subspan(static_cast<std::size_t>(k));
                    }
                    return S_OK;
                });
                if (Failed(hr) || fsync(fd) != 0) {
                    unlink(p.c_str());
                    return Failed(hr) ? hr : STG_E_WRITEFAULT;
                }
                doc->path = ResolvedPath(p);
                out = std::make_shared<Storage>(doc, doc->Root(), mode);
                return S_OK;
            }
            if (errno != EEXIST)
                return errno == ENOENT ? STG_E_PATHNOTFOUND : OpenErrno(errno);
            if (!(mode & STGM_CREATE))
                return STG_E_FILEALREADYEXISTS;
            // Replace: the old file stays as it is until the first commit.
            int lockFd = -1;
            HRESULT hr = OpenLocked(p, O_RDWR, LOCK_EX, lockFd);
            if (hr == STG_E_FILENOTFOUND)
                continue; // removed meanwhile: create it
            if (Failed(hr))
                return hr;
            doc->lockFd = lockFd;
            doc->path = ResolvedPath(p);
            doc->dirty = true;
            out = std::make_shared<Storage>(doc, doc->Root(), mode);
            return S_OK;
        }
        return STG_E_SHAREVIOLATION;
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT StgOpenStorage(std::string_view path, std::uint32_t mode, std::shared_ptr<Storage> &out)
{
    out.reset();
    if (!ValidAccess(mode))
        return STG_E_INVALIDFLAG;
    if (mode & STGM_CREATE)
        return STG_E_INVALIDFLAG;
    if (path.empty())
        return STG_E_INVALIDNAME;
    const std::string p(path);
    try {
        int fd = -1;
        if (HRESULT hr = OpenLocked(p, CanWrite(mode) ? O_RDWR : O_RDONLY, LockFor(mode), fd);
            Failed(hr))
            return hr;
        auto doc = std::make_shared<Document>();
        doc->lockFd = fd;
        doc->inMemory = false;
        doc->writable = CanWrite(mode);
        doc->path = ResolvedPath(p);
        if (HRESULT hr = LoadFromFd(*doc, fd); Failed(hr))
            return hr;
        out = std::make_shared<Storage>(doc, doc->Root(), mode);
        return S_OK;
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT StgOpenStorageForUpdate(std::string_view path, std::shared_ptr<Storage> &out)
{
    out.reset();
    if (path.empty())
        return STG_E_INVALIDNAME;
    const std::string p(path);
    try {
        // Locked against writers only while it is read: the file is mapped, not copied.
        int fd = -1;
        if (HRESULT hr = OpenLocked(p, O_RDONLY, LOCK_SH, fd); Failed(hr))
            return hr;
        auto doc = std::make_shared<Document>();
        doc->writable = true;
        const HRESULT hr = LoadFromFd(*doc, fd);
        // The mapping keeps the open file and with it the lock: release the lock itself.
        flock(fd, LOCK_UN);
        close(fd);
        if (Failed(hr))
            return hr;
        out = std::make_shared<Storage>(doc, doc->Root(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
        return S_OK;
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT StgOpenStorageOnMemory(std::span<const std::byte> bytes, std::uint32_t mode,
                               std::shared_ptr<Storage> &out)
{
    out.reset();
    if (!ValidAccess(mode) || (mode & STGM_CREATE))
        return STG_E_INVALIDFLAG;
    try {
        auto doc = std::make_shared<Document>();
        doc->writable = CanWrite(mode);
        if (HRESULT hr = doc->Load(cfb::MakeMemorySource(bytes)); Failed(hr))
            return hr;
        out = std::make_shared<Storage>(doc, doc->Root(), mode);
        return S_OK;
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT StgCreateDocfileInMemory(std::shared_ptr<Storage> &out)
{
    auto doc = std::make_shared<Document>();
    doc->writable = true;
    out = std::make_shared<Storage>(doc, doc->Root(), STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
    return S_OK;
}

HRESULT StgIsStorageFile(std::string_view path)
{
    const std::string p(path);
    const int fd = open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? MissingFileResult(p) : OpenErrno(errno);
    unsigned char head[sizeof cfb::kSignature] = {};
    ssize_t k = 0;
    do {
        k = pread(fd, head, sizeof head, 0);
    } while (k < 0 && errno == EINTR);
    close(fd);
    if (k < 0)
        return STG_E_READFAULT;
    if (static_cast<std::size_t>(k) == sizeof head &&
        std::memcmp(head, cfb::kSignature, sizeof head) == 0)
        return S_OK;
    return S_FALSE;
}

} // namespace kx
