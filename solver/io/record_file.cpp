/*
 * Gives access to binary files in two ways. RecordFile loads the file into an image at open,
 * serves reads and writes from it, and merges the changes into one dirty byte range that flush()
 * writes out. ByteStream reads directly from the file and keeps its own offset in step with the
 * stream.
 */
#include "solver/io/record_file.h"

#include "platform/files/file_calls.h"
#include "platform/files/file_tree.h"
#include "platform/formats/little_endian.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <unistd.h>

namespace kx::solver::io {

RecordFile::~RecordFile()
{
    close();
}

bool RecordFile::open(const std::string &path, int recordLength, bool create)
{
    // Pending writes of a previously opened file go out before its image is replaced, even if the
    // new open then fails.
    close();
    if (recordLength <= 0)
        return false;
    m_file = platform::openStream(path, "r+b", create);
    if (!m_file)
        return false;
    long end = -1;
    if (std::fseek(m_file, 0, SEEK_END) == 0)
        end = std::ftell(m_file);
    // A failed seek or ftell leaves the length negative, and the file is then closed again so that
    // isOpen() reports false.
    if (end < 0 || std::fseek(m_file, 0, SEEK_SET) != 0) {
        std::fclose(m_file);
        m_file = nullptr;
        return false;
    }
    m_image.assign(static_cast<std::size_t>(end), std::byte{0});
    if (end > 0 && std::fread(m_image.data(), 1, m_image.size(), m_file) != m_image.size()) {
        std::fclose(m_file);
        m_file = nullptr;
        m_image.clear();
        return false;
    }
    m_path = path;
    m_recl = recordLength;
    // Equal bounds mean that nothing is waiting to be written.
    m_dirtyFrom = m_dirtyTo = 0;
    m_truncated = false;
    return true;
}

void RecordFile::close(bool remove)
{
    if (!m_file)
        return;
    // The result of this flush is not passed on; a caller that must know whether the data reached
    // the disk calls flush() itself before closing.
    if (!remove)
        flush();
    std::fclose(m_file);
    m_file = nullptr;
    m_image.clear();
    m_image.shrink_to_fit();
    if (remove)
        platform::removePath(m_path);
}

bool RecordFile::read(int32_t record, std::span<std::byte> out)
{
    const std::size_t recl = static_cast<std::size_t>(m_recl);
    if (!m_file || record < 1 || out.size() < recl)
        return false;
    // Records count from 1: with a length of 8, record 3 starts at byte 16.
    const std::size_t at = static_cast<std::size_t>(record - 1) * recl;
    if (at + recl > m_image.size())
        return false;
    std::memcpy(out.data(), m_image.data() + at, recl);
    return true;
}

// Keeps a single range that covers all changes. Writing records 1 and 3 of length 8 gives 0..24,
// so unchanged bytes in between are written again with their current contents.
void RecordFile::markDirty(std::size_t from, std::size_t to)
{
    if (m_dirtyFrom == m_dirtyTo) {
        m_dirtyFrom = from;
        m_dirtyTo = to;
    } else {
        m_dirtyFrom = std::min(m_dirtyFrom, from);
        m_dirtyTo = std::max(m_dirtyTo, to);
    }
}

bool RecordFile::write(int32_t record, std::span<const std::byte> data)
{
    const std::size_t recl = static_cast<std::size_t>(m_recl);
    if (!m_file || record < 1 || data.size() > recl)
        return false;
    const std::size_t at = static_cast<std::size_t>(record - 1) * recl;
    if (at + recl > m_image.size()) {
        // Records between the old end and this one become zeros so that the file has no holes
        // of undefined content; a partial last record counts as missing.
        const std::size_t whole = m_image.size() / recl * recl;
        m_truncated = m_truncated || whole != m_image.size();
        // Cutting back to whole records before growing makes the leftover bytes zero as well. With
        // 11 bytes and a length of 8, writing record 3 shrinks the image to 8 and then extends it
        // to 24.
        m_image.resize(whole);
        m_image.resize(at + recl, std::byte{0});
        markDirty(whole, m_image.size());
    }
    if (!data.empty())
        std::memcpy(m_image.data() + at, data.data(), data.size());
    // The whole record is marked even when the data is shorter, because its tail is part of the
    // image too.
    markDirty(at, at + recl);
    return true;
}

int64_t RecordFile::recordCount() const
{
    return m_file ? static_cast<int64_t>(m_image.size()) / m_recl : 0;
}

bool RecordFile::flush()
{
    if (!m_file)
        return false;
    if (m_dirtyFrom == m_dirtyTo && !m_truncated)
        return true;
    bool ok = std::fseek(m_file, static_cast<long>(m_dirtyFrom), SEEK_SET) == 0 &&
              std::fwrite(m_image.data() + m_dirtyFrom, 1, m_dirtyTo - m_dirtyFrom, m_file) ==
                  m_dirtyTo - m_dirtyFrom &&
              std::fflush(m_file) == 0;
    if (ok && m_truncated)
        ok = platform::resizeFile(m_file, m_image.size()) == 0;
    // After a failure the range and the flag stay set, so a later flush tries the same bytes
    // again.
    if (ok) {
        m_dirtyFrom = m_dirtyTo = 0;
        m_truncated = false;
    }
    return ok;
}

ByteStream::~ByteStream()
{
    close();
}

bool ByteStream::open(const std::string &path, bool create)
{
    close();
    m_file = platform::openStream(path, "rb", create);
    m_pos = 0;
    return m_file != nullptr;
}

void ByteStream::close()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

// Measures by seeking to the end, then returns to m_pos so that sequential reads go on where they
// were. A closed file or a failed seek counts as size 0.
int64_t ByteStream::size()
{
    if (!m_file || std::fseek(m_file, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(m_file);
    std::fseek(m_file, static_cast<long>(m_pos), SEEK_SET);
    return end < 0 ? 0 : end;
}

bool ByteStream::seek(int64_t offset)
{
    if (!m_file || offset < 0 || std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0)
        return false;
    m_pos = offset;
    return true;
}

bool ByteStream::readBytes(std::span<std::byte> out)
{
    if (!m_file)
        return false;
    const std::size_t got = std::fread(out.data(), 1, out.size(), m_file);
    // The offset advances by the bytes really obtained, also on a short read.
    m_pos += static_cast<int64_t>(got);
    return got == out.size();
}

bool ByteStream::readI2(int16_t &v)
{
    std::byte b[2];
    if (!readBytes(b))
        return false;
    v = kx::readLeInt16(b, 0);
    return true;
}

bool ByteStream::readR4(float &v)
{
    std::byte b[4];
    if (!readBytes(b))
        return false;
    v = kx::readLeFloat(b, 0);
    return true;
}

} // namespace kx::solver::io
