/*
 * Puts one buffered block between a caller's reads and writes and a compound-file stream. ReadRaw
 * and WriteRaw copy to and from the buffer; FillBuffer loads a block when none is loaded, and
 * Flush sends the written bytes on. The logical position is m_base + m_index, while m_counter
 * follows the stream's own position, so FillBuffer and Flush seek before they transfer. Opening
 * needs an open CStgfile, and failures go through raiseStorageError with the element path.
 */
#include "library/files/stm_file.h"

#include "library/errors/storage_error.h"
#include "library/files/utf16_name.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kx {

CStmfile::CStmfile() : m_buffer(std::make_unique<std::uint8_t[]>(BufferSize)) {}

// The result of Open is dropped here, so a caller must ask isOpen. The delegated constructor has
// finished by then, so the destructor still runs if Open throws.
CStmfile::CStmfile(CStgfile &storage, const std::string &name, unsigned mode, unsigned share)
    : CStmfile()
{
    Open(storage, name, mode, share);
}

CStmfile::~CStmfile()
{
    if (!m_stm)
        return;
    // A destructor must not throw: the last write goes out unreported (Close reports it).
    m_reporting = false;
    // Only this class's versions of the virtual transfers run here, because the derived part of
    // the object is already gone. A derived class that needs its own StreamWrite for the last
    // block must call Close first.
    try {
        Flush();
    } catch (...) {
    }
    m_stm.reset();
}

void CStmfile::resetBuffer()
{
    m_base = m_index = m_valid = m_high = 0;
    m_dirty = false;
    m_loaded = false;
}

bool CStmfile::Open(const std::string &, unsigned, unsigned)
{
    return false;
}

HRESULT CStmfile::Open(CStgfile &storage, const std::string &name, unsigned mode, unsigned share)
{
    return openStream(storage, files::utf8ToUtf16(name), storage.elementPath() + " / " + name, mode,
                      share);
}

HRESULT CStmfile::openStream(CStgfile &storage, const std::u16string &name, const std::string &path,
                             unsigned mode, unsigned share)
{
    // A stream still open is closed first, so that its written data is not lost.
    if (m_stm)
        Close();
    resetBuffer();
    m_path = path;
    m_counter = 0;
    m_mode = storageAccessFlags(mode, share);
    HRESULT hr;
    if (!storage.storage())
        hr = STG_E_INVALIDHANDLE;
    else if (m_mode & STGM_CREATE)
        hr = storage.storage()->CreateStreamW(name, m_mode, m_stm);
    else
        hr = storage.storage()->OpenStreamW(name, m_mode, m_stm);
    if (Failed(hr)) {
        // Released before the report, so the record is closed even if raiseStorageError throws. If
        // it returns, the caller gets the original failure code.
        m_stm.reset();
        raiseStorageError(hr, m_path, m_mode, 0);
    }
    return hr;
}

void CStmfile::Close()
{
    if (m_stm) {
        // A local guard does the release, so stream, path and buffer state are cleared even when
        // Flush throws. The path must last until then, because a report from Flush names it.
        struct Release
        {
            CStmfile &f;
            ~Release()
            {
                f.m_stm.reset();
                f.m_path.clear();
                f.resetBuffer();
            }
        } release{*this};
        Flush();
    }
}

std::uint32_t CStmfile::Tell()
{
    return m_base + m_index;
}

int CStmfile::StreamSeek(std::uint32_t offset, int origin, int negate)
{
    std::int64_t move = negate ? -static_cast<std::int64_t>(offset) : offset;
    std::uint64_t position = m_counter;
    HRESULT hr = m_stm ? m_stm->Seek(move, static_cast<std::uint32_t>(origin), &position)
                       : STG_E_INVALIDHANDLE;
    // A failed seek keeps the old m_counter, which Seek then takes as the new buffer base.
    if (Succeeded(hr))
        m_counter = static_cast<std::uint32_t>(position);
    if (Failed(hr) && m_reporting)
        raiseStorageError(hr, m_path, m_mode, m_counter, btn::QuitContinueCancel);
    return hr == S_OK ? 1 : 0;
}

// A signed move through the virtual StreamSeek.
int CStmfile::seekTo(std::int64_t move, int origin)
{
    if (move < 0)
        return StreamSeek(static_cast<std::uint32_t>(-move), origin, 1);
    return StreamSeek(static_cast<std::uint32_t>(move), origin, 0);
}

std::uint32_t CStmfile::StreamWrite(const void *buffer, std::uint32_t count)
{
    std::uint32_t done = 0;
    HRESULT hr = m_stm ? m_stm->Write(buffer, count, &done) : STG_E_INVALIDHANDLE;
    m_counter += done;
    if (!m_reporting)
        return done;
    if (Failed(hr))
        raiseStorageError(hr, m_path, m_mode, m_counter);
    if (done < count)
        raiseStorageError(STG_E_WRITEFAULT, m_path, m_mode, m_counter);
    return done;
}

std::uint32_t CStmfile::StreamRead(void *buffer, std::uint32_t count)
{
    std::uint32_t done = 0;
    HRESULT hr = m_stm ? m_stm->Read(buffer, count, &done) : STG_E_INVALIDHANDLE;
    m_counter += done;
    if (Failed(hr) && m_reporting)
        raiseStorageError(hr, m_path, m_mode, m_counter);
    return done;
}

void CStmfile::FillBuffer()
{
    m_valid = m_high = m_index = 0;
    // A write-only stream starts with an empty block: m_valid stays 0 and grows only as WriteRaw
    // puts bytes in.
    if ((m_mode & STGM_ACCESS_MASK) != STGM_WRITE) {
        StreamSeek(m_base, fseek::Begin, 0);
        m_valid = StreamRead(m_buffer.get(), BufferSize);
    }
    m_dirty = false;
    m_loaded = true;
}

Cfile &CStmfile::Flush()
{
    if (m_dirty) {
        StreamSeek(m_base, fseek::Begin, 0);
        // Writes up to m_high, not m_index, since the caller may have moved back inside the block
        // after writing. With base 0, index 100 and m_high 300, 300 bytes go out and the next
        // block starts at 100.
        StreamWrite(m_buffer.get(), m_high);
        m_dirty = false;
    }
    m_base += m_index;
    StreamSeek(m_base, fseek::Begin, 0);
    m_loaded = false;
    m_valid = m_high = m_index = 0;
    return *this;
}

std::int64_t CStmfile::Seek(std::int32_t offset, int origin, int negate)
{
    std::int64_t move = negate ? -static_cast<std::int64_t>(offset) : offset;
    if (origin == fseek::Begin || origin == fseek::Current) {
        std::int64_t target =
            origin == fseek::Begin ? move : static_cast<std::int64_t>(m_base) + m_index + move;
        if (m_loaded && target >= m_base && target < static_cast<std::int64_t>(m_base) + m_valid) {
            m_index = static_cast<std::uint32_t>(target - m_base);
            return 1;
        }
    }
    // Flushing first puts the buffered bytes into the stream, so a seek from the end counts them
    // and a seek from the current position starts at the logical one.
    Flush();
    int r = seekTo(move, origin);
    m_base = m_counter;
    return r;
}

std::uint32_t CStmfile::GetLength()
{
    return m_stm ? static_cast<std::uint32_t>(m_stm->Size()) : 0;
}

int CStmfile::IsEOF()
{
    return Tell() >= GetLength() ? 1 : 0;
}

std::size_t CStmfile::ReadRaw(void *buffer, std::size_t size, std::size_t count)
{
    std::size_t n = size * count;
    if (n == 0)
        return 0;
    if (!m_loaded)
        FillBuffer();
    auto *out = static_cast<std::uint8_t *>(buffer);
    std::size_t copied = 0;
    while (copied < n) {
        std::size_t k = std::min<std::size_t>(n - copied, m_valid - m_index);
        std::memcpy(out + copied, m_buffer.get() + m_index, k);
        m_index += static_cast<std::uint32_t>(k);
        copied += k;
        if (m_index == m_valid && m_valid < BufferSize)
            break; // the data is exhausted
        if (m_index == BufferSize) {
            Flush();
            FillBuffer();
        }
    }
    return copied;
}

std::size_t CStmfile::WriteRaw(const void *buffer, std::size_t size, std::size_t count)
{
    std::size_t n = size * count;
    if (!m_loaded)
        FillBuffer();
    const auto *in = static_cast<const std::uint8_t *>(buffer);
    std::size_t done = 0;
    do {
        m_dirty = true;
        std::size_t k = std::min<std::size_t>(n - done, BufferSize - m_index);
        if (k > 0)
            std::memcpy(m_buffer.get() + m_index, in + done, k);
        m_index += static_cast<std::uint32_t>(k);
        done += k;
        m_high = std::max(m_high, m_index);
        m_valid = std::max(m_valid, m_index);
        // Emptying a full buffer at once leaves room for the next pass. 10000 bytes into an empty
        // buffer go as 8192, flushed here, and 1808, which stay buffered.
        if (m_index == BufferSize) {
            Flush();
            FillBuffer();
        }
    } while (done < n);
    return n;
}

} // namespace kx
