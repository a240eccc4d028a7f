/*
 * Implements an open handle on one stream node of a compound document. Each handle has its own
 * position and access mode, while the bytes, the size and the removed flag live in the shared
 * node. Calls that return a status test the removed flag before access and arguments, so a handle
 * that outlives its element gets STG_E_REVERTED. Write and SetSize bring stored bytes into memory
 * before changing them, then mark the document dirty; CopyTo is built from Read and Write.
 */
#include "platform/compound_file/compound_file.h"

#include "platform/compound_file/cfb_document.h"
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
using stg::kMaxStreamSize;

// ---- Stream -----------------------------------------------------------------------------------

Stream::Stream(std::shared_ptr<Document> doc, Node *node, std::uint32_t mode)
    : m_doc(std::move(doc)), m_node(node), m_mode(mode)
{
    // The destructor takes this handle off the count again, so releasing a handle is what frees
    // the element for another open.
    ++m_node->openCount;
}

Stream::~Stream()
{
    --m_node->openCount;
}

std::uint64_t Stream::Size() const
{
    return m_node->removed ? 0 : m_node->size;
}

HRESULT Stream::Read(void *buffer, std::uint32_t count, std::uint32_t *done)
{
    if (done != nullptr)
        *done = 0;
    if (m_node->removed)
        return STG_E_REVERTED;
    if (!canRead(m_mode))
        return STG_E_ACCESSDENIED;
    if (buffer == nullptr && count > 0)
        return STG_E_INVALIDPOINTER;
    // Fewer bytes than asked, down to 0 at the end, still give S_OK, so callers must look at done.
    const std::size_t k = m_node->readAt(m_position, static_cast<std::byte *>(buffer), count);
    m_position += k;
    if (done != nullptr)
        *done = static_cast<std::uint32_t>(k);
    return S_OK;
}

HRESULT Stream::Write(const void *buffer, std::uint32_t count, std::uint32_t *done)
{
    if (done != nullptr)
        *done = 0;
    if (m_node->removed)
        return STG_E_REVERTED;
    if (!canWrite(m_mode))
        return STG_E_ACCESSDENIED;
    if (buffer == nullptr && count > 0)
        return STG_E_INVALIDPOINTER;
    // Leaves before any growth: an empty write at position 150 of a 100-byte stream keeps the size
    // at 100.
    if (count == 0)
        return S_OK;
    if (m_position + count > kMaxStreamSize)
        return STG_E_MEDIUMFULL;
    try {
        // Loads the stored bytes this write does not cover. The resize then zero-fills any gap:
        // one byte at position 110 of a 100-byte stream gives 111 bytes, with 100 to 109 zero.
        m_node->materialize(m_position, count);
        if (m_position + count > m_node->data.size())
            m_node->data.resize(static_cast<std::size_t>(m_position + count));
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
    std::memcpy(m_node->data.data() + m_position, buffer, count);
    m_position += count;
    m_node->size = m_node->data.size();
    m_doc->dirty = true;
    if (done != nullptr)
        *done = count;
    return S_OK;
}

HRESULT Stream::Seek(std::int64_t move, std::uint32_t origin, std::uint64_t *newPosition)
{
    if (m_node->removed)
        return STG_E_REVERTED;
    std::int64_t base = 0;
    switch (origin) {
    case STREAM_SEEK_SET:
        base = 0;
        break;
    case STREAM_SEEK_CUR:
        base = static_cast<std::int64_t>(m_position);
        break;
    case STREAM_SEEK_END:
        base = static_cast<std::int64_t>(m_node->size);
        break;
    default:
        return STG_E_INVALIDFUNCTION;
    }
    std::int64_t target = 0;
    // Rejects a sum that overflows or lands before the start, leaving the position as it was.
    // There is no upper bound: 50 past the end of 100 bytes gives 150.
    if (__builtin_add_overflow(base, move, &target) || target < 0)
        return STG_E_INVALIDFUNCTION;
    m_position = static_cast<std::uint64_t>(target);
    if (newPosition != nullptr)
        *newPosition = m_position;
    return S_OK;
}

HRESULT Stream::SetSize(std::uint64_t size)
{
    if (m_node->removed)
        return STG_E_REVERTED;
    if (!canWrite(m_mode))
        return STG_E_ACCESSDENIED;
    if (size > kMaxStreamSize)
        return STG_E_MEDIUMFULL;
    // An unchanged size neither loads the stored bytes nor marks the document dirty.
    if (size == m_node->size)
        return S_OK;
    try {
        m_node->materialize();
        m_node->data.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc &) {
        return STG_E_INSUFFICIENTMEMORY;
    }
    m_node->size = size;
    m_doc->dirty = true;
    return S_OK;
}

HRESULT Stream::Stat(StatStg &out) const
{
    if (m_node->removed)
        return STG_E_REVERTED;
    out = stg::statOf(*m_node);
    out.mode = m_mode;
    return S_OK;
}

HRESULT Stream::CopyTo(Stream &dest, std::uint64_t count, std::uint64_t *read,
                       std::uint64_t *written)
{
    if (read != nullptr)
        *read = 0;
    if (written != nullptr)
        *written = 0;
    if (m_node->removed || dest.m_node->removed)
        return STG_E_REVERTED;
    if (!canRead(m_mode) || !canWrite(dest.m_mode))
        return STG_E_ACCESSDENIED;
    std::vector<std::byte> chunk(1 << 16);
    std::uint64_t r = 0;
    std::uint64_t w = 0;
    while (count > 0) {
        // The minimum is taken in 64 bits before narrowing, since count may not fit 32. 199000
        // bytes go as three chunks of 65536 and one of 2392.
        const auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, chunk.size()));
        std::uint32_t got = 0;
        if (HRESULT hr = Read(chunk.data(), want, &got); Failed(hr))
            return hr;
        if (got == 0)
            break;
        r += got;
        std::uint32_t put = 0;
        HRESULT hr = dest.Write(chunk.data(), got, &put);
        // Totals are published before the failure check, so after a failed write the caller sees
        // how far the copy got; read may then be ahead of written.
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
    return m_node->removed ? STG_E_REVERTED : S_OK;
}

} // namespace kx
