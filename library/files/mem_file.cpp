/*
 * Implements the file interface over one heap block. Seek and WriteRaw first call grow, then move
 * m_counter and raise m_size to it, so m_size never passes m_capacity and a throw from grow leaves
 * position and contents as they were. ReadRaw stays within m_size and never grows the block.
 */
#include "library/files/mem_file.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kx {

CMemfile::CMemfile() = default;

CMemfile::~CMemfile() = default;

bool CMemfile::Open(const std::string &, unsigned, unsigned)
{
    return true;
}

void CMemfile::Close() {}

void CMemfile::grow(std::uint64_t end)
{
    if (end <= m_capacity)
        return;
    // MaxSize lies one step below 2^32 - 1, so the rounded capacity still fits the 32-bit
    // m_capacity.
    if (end > MaxSize)
        throw std::bad_alloc();
    // The next multiple of the step strictly above the end.
    std::uint64_t capacity = ((end >> 14) + 1) << 14;
    auto block = std::make_unique<std::uint8_t[]>(capacity); // zeroed: no stale bytes
    // An empty file may have no old block to copy from.
    if (m_size > 0)
        std::memcpy(block.get(), m_block.get(), m_size);
    m_block = std::move(block);
    m_capacity = static_cast<std::uint32_t>(capacity);
}

std::int64_t CMemfile::Seek(std::int32_t offset, int origin, int negate)
{
    // Widened first, as negating -2147483648 would overflow 32 bits.
    std::int64_t move = negate ? -static_cast<std::int64_t>(offset) : offset;
    std::int64_t target;
    switch (origin) {
    case fseek::Begin:
        target = move;
        break;
    case fseek::Current:
        target = static_cast<std::int64_t>(m_counter) + move;
        break;
    case fseek::End:
        target = static_cast<std::int64_t>(m_size) + move;
        break;
    default:
        target = m_counter;
        break;
    }
    // Below the start would wrap to a huge position over a small block.
    if (target < 0 || static_cast<std::uint64_t>(target) > MaxSize)
        return -1;
    grow(static_cast<std::uint64_t>(target));
    m_counter = static_cast<std::uint32_t>(target);
    m_size = std::max(m_size, m_counter);
    return target;
}

std::uint32_t CMemfile::GetLength()
{
    return m_size;
}

int CMemfile::IsEOF()
{
    return m_counter >= m_size ? 1 : 0;
}

std::size_t CMemfile::ReadRaw(void *buffer, std::size_t size, std::size_t count)
{
    // Keeps size * count from wrapping; the result is in bytes, not items.
    if (size != 0 && count > SIZE_MAX / size)
        count = SIZE_MAX / size;
    std::uint64_t want = static_cast<std::uint64_t>(size) * count;
    // A position at or past the end leaves 0 rather than a wrapped difference.
    std::uint64_t left = m_counter < m_size ? m_size - m_counter : 0;
    std::size_t n = static_cast<std::size_t>(std::min(want, left));
    if (n > 0)
        std::memcpy(buffer, m_block.get() + m_counter, n);
    m_counter += static_cast<std::uint32_t>(n);
    return n;
}

std::size_t CMemfile::WriteRaw(const void *buffer, std::size_t size, std::size_t count)
{
    // Dividing avoids the overflow that size * count could have; this holds a single write to
    // MaxSize, and grow holds the end position to it.
    if (size != 0 && count > MaxSize / size)
        throw std::bad_alloc();
    std::uint64_t n = static_cast<std::uint64_t>(size) * count;
    if (n == 0)
        return 0;
    std::uint64_t end = static_cast<std::uint64_t>(m_counter) + n;
    grow(end);
    std::memcpy(m_block.get() + m_counter, buffer, static_cast<std::size_t>(n));
    m_counter = static_cast<std::uint32_t>(end);
    m_size = std::max(m_size, m_counter);
    return static_cast<std::size_t>(n);
}

void CMemfile::Reset()
{
    m_block.reset();
    m_counter = 0;
    m_size = 0;
    m_capacity = 0;
}

} // namespace kx
