/*
 * Carries out storage operations on a tree of nodes that belongs to a shared document. The UTF-8
 * methods convert their names and pass on to the UTF-16 forms, which check first and change the
 * tree afterwards. Edits touch nodes in memory and set the document's dirty flag; Commit on the
 * root, commitAs and saveToBytes hand the whole tree to the document to be written out. Handles
 * count themselves in their node's openCount, which decides whether an element may be opened or
 * replaced, and a removed node is flagged so that handles left on it can tell.
 */
#include "platform/compound_file/compound_file.h"

#include "platform/compound_file/cfb_document.h"
#include "platform/compound_file/cfb_file.h"
#include "platform/compound_file/cfb_layout.h"
#include "platform/compound_file/cfb_names.h"
#include "platform/compound_file/stg_access.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kx {

using cfb::Document;
using cfb::Node;
using stg::canRead;
using stg::canWrite;
using stg::validAccess;

namespace {

// Text that cannot be converted gives the same STG_E_INVALIDNAME as a name the format forbids, so
// callers need no separate case for it.
HRESULT toUtf16(std::string_view name, std::u16string &out)
{
    return cfb::utf8ToUtf16(name, out) ? S_OK : STG_E_INVALIDNAME;
}

// Takes an element out of its storage. Its node stays (handles on it report STG_E_REVERTED),
// but its bytes are freed: a session that replaces streams again and again must not grow.
void markRemoved(Node *top)
{
    // A root has no parent to be taken out of. Only the parent's list forgets the node; its own
    // parent pointer stays set.
    if (top->parent != nullptr) {
        auto &siblings = top->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), top), siblings.end());
    }
    // A worklist instead of recursion, so the depth of nested storages does not use up the call
    // stack.
    std::vector<Node *> work{top};
    while (!work.empty()) {
        Node *n = work.back();
        work.pop_back();
        // Descendants are flagged as well, because a handle on a nested element looks only at its
        // own node's flag.
        n->removed = true;
        n->size = 0;
        n->materialized = true;
        // Swapping with a temporary gives the memory back; clear() would keep the capacity
        // allocated.
        std::vector<std::byte>().swap(n->data);
        n->src.reset();
        std::vector<std::uint64_t>().swap(n->offsets);
        for (Node *c : n->children)
            work.push_back(c);
    }
}

// The checks and the new node shared by CreateStreamW and CreateStorageW.
HRESULT createChild(Document &doc, Node &parent, std::uint32_t parentMode, std::u16string_view name,
                    std::uint32_t mode, bool storage, Node *&out)
{
    out = nullptr;
    // A handle can outlive its element: the parent may have been destroyed or replaced while it
    // was open.
    if (parent.removed)
        return STG_E_REVERTED;
    if (!validAccess(mode))
        return STG_E_INVALIDFLAG;
    if (!cfb::isValidElementName(name))
        return STG_E_INVALIDNAME;
    // Creating changes the parent's list of children, so write access is needed on the parent even
    // when the new element is to be opened for reading.
    if (!canWrite(parentMode))
        return STG_E_ACCESSDENIED;
    // The lookup ignores case, so creating "data" beside "DATA" counts as a clash. With
    // STGM_CREATE the old element goes whatever its kind: a new stream can replace a storage and
    // all it holds.
    if (Node *existing = cfb::findChild(parent, name)) {
        if (!(mode & STGM_CREATE))
            return STG_E_FILEALREADYEXISTS;
        if (existing->openCount > 0)
            return STG_E_ACCESSDENIED;
        // The old node leaves the parent's list before the new one joins it, so the two are never
        // siblings under one name.
        markRemoved(existing);
    }
    // Nodes come from the document and are linked by plain pointers. Nothing here deletes one,
    // which is why handles can still look at a removed node.
    Node *n = doc.newNode();
    n->name = std::u16string(name);
    n->storage = storage;
    n->parent = &parent;
    parent.children.push_back(n);
    doc.dirty = true;
    out = n;
    return S_OK;
}

// The checks shared by OpenStreamW and OpenStorageW: an element of the wanted kind, not open.
HRESULT openChild(Node &parent, std::uint32_t parentMode, std::u16string_view name,
                  std::uint32_t mode, bool storage, Node *&out)
{
    out = nullptr;
    if (parent.removed)
        return STG_E_REVERTED;
    if (!validAccess(mode) || (mode & STGM_CREATE))
        return STG_E_INVALIDFLAG;
    Node *n = cfb::findChild(parent, name);
    // An element of the wrong kind is reported as missing: opening a stream as a storage gives
    // STG_E_FILENOTFOUND.
    if (n == nullptr || n->storage != storage)
        return STG_E_FILENOTFOUND;
    // A child handle cannot have more access than the handle it is opened through.
    if (canWrite(mode) && !canWrite(parentMode))
        return STG_E_ACCESSDENIED;
    // The count does not tell readers from writers, so a second read-only handle is refused too.
    if (n->openCount > 0)
        return STG_E_ACCESSDENIED;
    out = n;
    return S_OK;
}

// Climbs the parent pointers and counts a node as within itself. Nodes are compared by address, so
// callers first make sure that both belong to the same document.
bool isWithin(const Node *n, const Node *ancestor)
{
    for (; n != nullptr; n = n->parent) {
        if (n == ancestor)
            return true;
    }
    return false;
}

// Takes over only what describes the stream's bytes; name, class id and state bits are left to the
// caller. A stream that still refers to its source keeps doing so through src and offsets, while
// bytes held in data are duplicated, so a later change to one node's data does not show in the
// other.
void copyContent(const Node &from, Node &to)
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
void copyChildren(const Node &from, Node &to, Document &dest)
{
    struct Item
    {
        const Node *node;
        std::size_t parent; // index in `items`, or npos for `to`
    };
    constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::vector<Item> items;
    for (const Node *c : cfb::sortedChildren(from))
        items.push_back({c, npos});
    // The list grows while it is walked, so size() is read again each round and entries are
    // reached by index, as push_back may move them. A parent always stands before its children: a
    // storage A holding x, beside a stream B, gives A (npos), B (npos), x (0). When x is copied,
    // targets[0] is therefore already set.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].node->storage) {
            for (const Node *c : cfb::sortedChildren(*items[i].node))
                items.push_back({c, i});
        }
    }
    std::vector<Node *> targets(items.size(), nullptr);
    std::vector<Node *> replaced;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Node *c = items[i].node;
        Node *parent = items[i].parent == npos ? &to : targets[items[i].parent];
        Node *existing = cfb::findChild(*parent, c->name);
        Node *target = nullptr;
        // Merging keeps the existing node and those of its children that have no counterpart in
        // the source.
        if (existing != nullptr && existing->storage && c->storage) {
            target = existing;
        } else {
            // Until the end the parent holds both the old and the new element under this name.
            // markRemoved takes out the old one by address, so the new one stays.
            if (existing != nullptr)
                replaced.push_back(existing);
            target = dest.newNode();
            target->name = c->name;
            target->storage = c->storage;
            target->parent = parent;
            parent->children.push_back(target);
            if (!c->storage)
                copyContent(*c, *target);
        }
        // Merged storages take the source's class id and state bits as well. The created and
        // modified times are not copied here, unlike in cloneChildren.
        target->clsid = c->clsid;
        target->stateBits = c->stateBits;
        targets[i] = target;
    }
    for (Node *n : replaced)
        markRemoved(n);
}

// The whole tree under `from` as children of `to`, times and all, so that the copy serialises
// to the same bytes as the original. A worklist: a hostile file may nest storages deeply.
void cloneChildren(const Node &from, Node &to, Document &dest)
{
    std::vector<std::pair<const Node *, Node *>> work{{&from, &to}};
    while (!work.empty()) {
        // Copied, not bound by reference, because pop_back destroys the entry.
        const auto [src, dst] = work.back();
        work.pop_back();
        for (const Node *c : cfb::sortedChildren(*src)) {
            // No lookup for an existing name is needed: cloneInMemory passes the root of a new
            // document, so every target starts without children.
            Node *n = dest.newNode();
            n->name = c->name;
            n->storage = c->storage;
            n->clsid = c->clsid;
            n->stateBits = c->stateBits;
            n->created = c->created;
            n->modified = c->modified;
            n->parent = dst;
            dst->children.push_back(n);
            if (c->storage)
                work.emplace_back(c, n);
            else
                copyContent(*c, *n);
        }
    }
}

} // namespace

// ---- Storage ----------------------------------------------------------------------------------

Storage::Storage(std::shared_ptr<Document> doc, Node *node, std::uint32_t mode)
    : m_doc(std::move(doc)), m_node(node), m_mode(mode)
{
    // Paired with the destructor. If the two got out of step, the element could be opened twice or
    // never again.
    ++m_node->openCount;
}

Storage::~Storage()
{
    // Runs before m_doc is released, so the document that provides the node is still there.
    --m_node->openCount;
}

HRESULT Storage::CreateStream(std::string_view name, std::uint32_t mode,
                              std::shared_ptr<Stream> &out)
{
    std::u16string w;
    if (HRESULT hr = toUtf16(name, w); Failed(hr))
        return hr;
    return CreateStreamW(w, mode, out);
}

HRESULT Storage::CreateStreamW(std::u16string_view name, std::uint32_t mode,
                               std::shared_ptr<Stream> &out)
{
    // Dropping the caller's old handle first matters when it is open on this very element: its
    // count falls, and the element can then be replaced through the same variable.
    out.reset();
    Node *n = nullptr;
    if (HRESULT hr = createChild(*m_doc, *m_node, m_mode, name, mode, false, n); Failed(hr))
        return hr;
    out = std::make_shared<Stream>(m_doc, n, mode);
    return S_OK;
}

HRESULT Storage::OpenStream(std::string_view name, std::uint32_t mode, std::shared_ptr<Stream> &out)
{
    std::u16string w;
    if (HRESULT hr = toUtf16(name, w); Failed(hr))
        return hr;
    return OpenStreamW(w, mode, out);
}

HRESULT Storage::OpenStreamW(std::u16string_view name, std::uint32_t mode,
                             std::shared_ptr<Stream> &out)
{
    // As in CreateStreamW, a handle already in `out` is released before openCount is checked, so a
    // stream can be reopened into the same variable.
    out.reset();
    Node *n = nullptr;
    if (HRESULT hr = openChild(*m_node, m_mode, name, mode, false, n); Failed(hr))
        return hr;
    out = std::make_shared<Stream>(m_doc, n, mode);
    return S_OK;
}

HRESULT Storage::CreateStorage(std::string_view name, std::uint32_t mode,
                               std::shared_ptr<Storage> &out)
{
    std::u16string w;
    if (HRESULT hr = toUtf16(name, w); Failed(hr))
        return hr;
    return CreateStorageW(w, mode, out);
}

HRESULT Storage::CreateStorageW(std::u16string_view name, std::uint32_t mode,
                                std::shared_ptr<Storage> &out)
{
    out.reset();
    Node *n = nullptr;
    // `true` asks for a storage node; apart from that the rules are those for streams.
    if (HRESULT hr = createChild(*m_doc, *m_node, m_mode, name, mode, true, n); Failed(hr))
        return hr;
    out = std::make_shared<Storage>(m_doc, n, mode);
    return S_OK;
}

HRESULT Storage::OpenStorage(std::string_view name, std::uint32_t mode,
                             std::shared_ptr<Storage> &out)
{
    std::u16string w;
    if (HRESULT hr = toUtf16(name, w); Failed(hr))
        return hr;
    return OpenStorageW(w, mode, out);
}

HRESULT Storage::OpenStorageW(std::u16string_view name, std::uint32_t mode,
                              std::shared_ptr<Storage> &out)
{
    out.reset();
    Node *n = nullptr;
    if (HRESULT hr = openChild(*m_node, m_mode, name, mode, true, n); Failed(hr))
        return hr;
    out = std::make_shared<Storage>(m_doc, n, mode);
    return S_OK;
}

HRESULT Storage::EnumElements(std::vector<StatStg> &out) const
{
    // Cleared before the check, so a caller never finds an earlier listing after STG_E_REVERTED.
    out.clear();
    if (m_node->removed)
        return STG_E_REVERTED;
    for (const Node *c : cfb::sortedChildren(*m_node))
        out.push_back(stg::statOf(*c));
    return S_OK;
}

// Compares code units exactly, so "data" misses an element "Data" that OpenStreamW would find. A
// removed storage looks like an empty one, and `type` is left alone on a miss.
bool Storage::FindElement(std::u16string_view name, std::uint32_t *type) const
{
    if (m_node->removed)
        return false;
    for (const Node *c : m_node->children) {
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
    if (HRESULT hr = toUtf16(name, w); Failed(hr))
        return hr;
    return DestroyElementW(w);
}

HRESULT Storage::DestroyElementW(std::u16string_view name)
{
    if (m_node->removed)
        return STG_E_REVERTED;
    if (!canWrite(m_mode))
        return STG_E_ACCESSDENIED;
    // Unlike replacing with STGM_CREATE, destroying does not look at openCount.
    Node *n = cfb::findChild(*m_node, name);
    if (n == nullptr)
        return STG_E_FILENOTFOUND;
    // Handles still open on it report STG_E_REVERTED from now on.
    markRemoved(n);
    m_doc->dirty = true;
    return S_OK;
}

HRESULT Storage::RenameElement(std::string_view oldName, std::string_view newName)
{
    std::u16string a;
    std::u16string b;
    if (HRESULT hr = toUtf16(oldName, a); Failed(hr))
        return hr;
    if (HRESULT hr = toUtf16(newName, b); Failed(hr))
        return hr;
    return RenameElementW(a, b);
}

HRESULT Storage::RenameElementW(std::u16string_view oldName, std::u16string_view newName)
{
    if (m_node->removed)
        return STG_E_REVERTED;
    if (!canWrite(m_mode))
        return STG_E_ACCESSDENIED;
    if (!cfb::isValidElementName(newName))
        return STG_E_INVALIDNAME;
    Node *n = cfb::findChild(*m_node, oldName);
    if (n == nullptr)
        return STG_E_FILENOTFOUND;
    Node *other = cfb::findChild(*m_node, newName);
    // Finding the element itself under the new name is allowed, so a change of case only, "data"
    // to "Data", goes through. Open handles do not matter, since they hold the node and not its
    // name.
    if (other != nullptr && other != n)
        return STG_E_ACCESSDENIED;
    n->name = std::u16string(newName);
    m_doc->dirty = true;
    return S_OK;
}

HRESULT Storage::CopyTo(Storage &dest) const
{
    if (m_node->removed || dest.m_node->removed)
        return STG_E_REVERTED;
    if (!canWrite(dest.m_mode))
        return STG_E_ACCESSDENIED;
    // Copying a storage into itself or its own subtree is refused. The opposite direction, into an
    // ancestor, is allowed and handled by copyChildren.
    if (m_doc == dest.m_doc && isWithin(dest.m_node, m_node))
        return STG_E_ACCESSDENIED;
    // Looked at before the first node is created, so a refusal leaves `dest` unchanged. An open
    // storage is no obstacle when the source is a storage too, because it is merged and its node
    // stays.
    for (const Node *c : cfb::sortedChildren(*m_node)) {
        if (Node *existing = cfb::findChild(*dest.m_node, c->name);
            existing != nullptr && existing->openCount > 0 && !(existing->storage && c->storage))
            return STG_E_ACCESSDENIED;
    }
    try {
        copyChildren(*m_node, *dest.m_node, *dest.m_doc);
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
    dest.m_doc->dirty = true;
    return S_OK;
}

HRESULT Storage::MoveElementTo(std::string_view name, Storage &dest, std::string_view newName,
                               std::uint32_t flags)
{
    std::u16string from;
    std::u16string to;
    if (HRESULT hr = toUtf16(name, from); Failed(hr))
        return hr;
    if (HRESULT hr = toUtf16(newName, to); Failed(hr))
        return hr;
    if (m_node->removed || dest.m_node->removed)
        return STG_E_REVERTED;
    if (flags != STGMOVE_COPY && flags != STGMOVE_MOVE)
        return STG_E_INVALIDFLAG;
    if (!cfb::isValidElementName(to))
        return STG_E_INVALIDNAME;
    // A copy needs write access only at the destination; a move also takes the element out of this
    // storage.
    if (!canWrite(dest.m_mode) || (flags == STGMOVE_MOVE && !canWrite(m_mode)))
        return STG_E_ACCESSDENIED;
    Node *src = cfb::findChild(*m_node, from);
    if (src == nullptr)
        return STG_E_FILENOTFOUND;
    if (m_doc == dest.m_doc && isWithin(dest.m_node, src))
        return STG_E_ACCESSDENIED;
    Node *existing = cfb::findChild(*dest.m_node, to);
    // Going on would remove the source as the element being replaced. A copy onto itself is
    // refused, and a move onto itself ends here without a change.
    if (existing == src)
        return flags == STGMOVE_COPY ? STG_E_ACCESSDENIED : S_OK;
    if (existing != nullptr && existing->openCount > 0)
        return STG_E_ACCESSDENIED;
    try {
        // A move also builds a new node, since `dest` may belong to another document. Handles open
        // on the source therefore do not follow it and report STG_E_REVERTED.
        Node *target = dest.m_doc->newNode();
        target->name = to;
        target->storage = src->storage;
        target->clsid = src->clsid;
        target->stateBits = src->stateBits;
        target->parent = dest.m_node;
        dest.m_node->children.push_back(target);
        if (src->storage)
            copyChildren(*src, *target, *dest.m_doc);
        else
            copyContent(*src, *target);
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
    // Only now: `existing` may hold the source (a move over its own ancestor).
    if (existing != nullptr)
        markRemoved(existing);
    if (flags == STGMOVE_MOVE) {
        // The source may already have been marked as part of `existing`; marking it again only
        // finds it emptied.
        markRemoved(src);
        m_doc->dirty = true;
    }
    dest.m_doc->dirty = true;
    return S_OK;
}

HRESULT Storage::Stat(StatStg &out) const
{
    if (m_node->removed)
        return STG_E_REVERTED;
    out = stg::statOf(*m_node);
    // The access flags belong to this handle and not to the element, so they are added to what the
    // node gives.
    out.mode = m_mode;
    return S_OK;
}

HRESULT Storage::Commit(std::uint32_t, int *error)
{
    if (m_node->removed)
        return STG_E_REVERTED;
    // Nested elements are already part of the document's tree, so only the root has something to
    // write.
    if (!m_node->root)
        return S_OK;
    try {
        return m_doc->commitToFile(error);
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT Storage::commitAs(std::string_view path, platform::FileIdentity *written, int *error) const
{
    if (path.empty())
        return STG_E_INVALIDNAME;
    const std::string p(path);
    int lockFd = -1;
    // Opened without write access, because the file serves only to hold the lock. A missing file
    // is no error: there is nothing to lock, and lockFd stays -1.
    if (HRESULT hr = cfb::openLockedFile(p, false, cfb::FileLock::Exclusive, lockFd, error);
        Failed(hr) && hr != STG_E_FILENOTFOUND)
        return hr;
    // The lookup of a missing file may have left an errno, which must not look like a failure of
    // the write below.
    if (error)
        *error = 0;
    try {
        int newFd = -1;
        const HRESULT hr = m_doc->writeFile(p, written != nullptr ? &newFd : nullptr, error);
        // The identity is read from the descriptor of the file just written, so it does not depend
        // on what `path` names by then.
        if (written != nullptr && Succeeded(hr)) {
            *written = platform::identityOf(newFd);
            cfb::closeFile(newFd);
        }
        cfb::closeFile(lockFd);
        return hr;
    } catch (const std::bad_alloc &) {
        cfb::closeFile(lockFd);
        return STG_E_INSUFFICIENTMEMORY;
    }
}

HRESULT Storage::cloneInMemory(std::shared_ptr<Storage> &out) const
{
    out.reset();
    if (m_node->removed)
        return STG_E_REVERTED;
    try {
        auto doc = std::make_shared<Document>();
        doc->writable = true;
        // The copied storage may be a nested one. It becomes the root of the new document, so its
        // class id, state bits and times go onto that root.
        Node *root = doc->root();
        root->clsid = m_node->clsid;
        root->stateBits = m_node->stateBits;
        root->created = m_node->created;
        root->modified = m_node->modified;
        cloneChildren(*m_node, *root, *doc);
        out = std::make_shared<Storage>(doc, root, STGM_READWRITE | STGM_SHARE_EXCLUSIVE);
        return S_OK;
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

std::optional<std::span<const std::byte>> Storage::streamView(std::u16string_view name) const
{
    if (m_node->removed)
        return std::nullopt;
    for (const Node *c : m_node->children) {
        // A storage of this name is passed over, so it gives an empty optional just as a missing
        // stream does.
        if (c->removed || c->storage || c->name != name)
            continue;
        return c->contiguousBytes();
    }
    return std::nullopt;
}

HRESULT Storage::saveToBytes(std::vector<std::byte> &out) const
{
    out.clear();
    try {
        // Appends each piece as the document delivers it, and covers the whole document even when
        // called on a nested storage. After a failure `out` may hold the beginning of the file, so
        // it is usable only after S_OK.
        return m_doc->serialize([&](std::span<const std::byte> b) -> HRESULT {
            out.insert(out.end(), b.begin(), b.end());
            return S_OK;
        });
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
}

} // namespace kx
