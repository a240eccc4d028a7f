/*
 * Converts numbers and raw bytes to and from a byte stream. The writer owns a growing buffer, and
 * its writes end in put, which overwrites at the position and extends the buffer only where it
 * runs past the end. The reader looks at bytes owned by its caller, and its reads end in take,
 * which checks the length before it moves the position. Signed and floating-point values pass
 * through the unsigned helpers, so the byte order is settled in u16 and u32 alone.
 */
#pragma once
// Little-endian value access for the model file's streams. Every persisted layout is read and
// written through these helpers; a read past the bytes that exist is a format error, never an
// overrun or a silently unchanged variable.

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace kx::modelfile {

// A damaged or hostile model file: the open fails as a whole and the store is reset.
class FormatError : public std::runtime_error
{
public:
    explicit FormatError(const std::string &what) : std::runtime_error(what) {}
};

using Bytes = std::vector<std::uint8_t>;

class ByteWriter
{
public:
    ByteWriter() = default;
    // The position starts at 0, so the first writes replace the initial bytes instead of following
    // them.
    explicit ByteWriter(Bytes initial) : m_bytes(std::move(initial)) {}

    void u8(std::uint8_t v) { put(&v, 1); }
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void u16(std::uint16_t v)
    {
        // The low byte goes first: 0x1234 is stored as 34 12.
        std::uint8_t b[2] = {std::uint8_t(v), std::uint8_t(v >> 8)};
        put(b, 2);
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void u32(std::uint32_t v)
    {
        std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                             std::uint8_t(v >> 24)};
        put(b, 4);
    }
    void f32(float v)
    {
        // Copying the bits keeps the value exact, NaN payloads included, where a cast would
        // convert the number.
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        u32(u);
    }
    void f64(double v)
    {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        // The low half must go first to give eight little-endian bytes: 1.0 becomes six zero
        // bytes, then F0 3F.
        u32(std::uint32_t(u));
        u32(std::uint32_t(u >> 32));
    }
    void bytes(const void *p, std::size_t n) { put(static_cast<const std::uint8_t *>(p), n); }
    void zeros(std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            u8(0);
    }

    // Writing happens at the position; bytes beyond it stay (streams opened for update are
    // overwritten from their start without being shortened).
    std::size_t pos() const { return m_pos; }
    void seek(std::size_t p)
    {
        // Seeking past the end fills the gap with zeros: from 4 bytes, seek(10) adds 6. Seeking
        // back shortens nothing.
        if (p > m_bytes.size())
            m_bytes.resize(p, 0);
        m_pos = p;
    }
    void truncateHere() { m_bytes.resize(m_pos); }
    const Bytes &data() const { return m_bytes; }
    // Moves the buffer out but leaves the position as it was, so call this last.
    Bytes take() { return std::move(m_bytes); }

private:
    void put(const std::uint8_t *p, std::size_t n)
    {
        // An empty source may come with a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (n == 0)
            return;
        // With 10 bytes held, 4 bytes written at position 8 replace two and grow the buffer to 12.
        if (m_pos + n > m_bytes.size())
            m_bytes.resize(m_pos + n);
        std::memcpy(m_bytes.data() + m_pos, p, n);
        m_pos += n;
    }
    Bytes m_bytes;
    std::size_t m_pos = 0;
};

// The reader holds only a pointer, so the caller's bytes must outlive it and must not be
// reallocated meanwhile.
class ByteReader
{
public:
    ByteReader(const std::uint8_t *data, std::size_t size, std::string context)
        : m_data(data), m_size(size), m_context(std::move(context))
    {}
    ByteReader(const Bytes &b, std::string context)
        : ByteReader(b.data(), b.size(), std::move(context))
    {}
    ByteReader(Bytes &&, std::string) = delete; // the reader keeps no copy

    std::uint8_t u8() { return *take(1); }
    std::uint16_t u16()
    {
        const std::uint8_t *p = take(2);
        return std::uint16_t(p[0] | (p[1] << 8));
    }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32()
    {
        const std::uint8_t *p = take(4);
        // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would
        // be shifted into the sign bit.
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
               (std::uint32_t(p[3]) << 24);
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    float f32()
    {
        std::uint32_t u = u32();
        float v;
        std::memcpy(&v, &u, 4);
        return v;
    }
    double f64()
    {
        // Two statements fix the order of the reads; within one expression the halves could be
        // read in either order.
        std::uint64_t lo = u32();
        std::uint64_t hi = u32();
        std::uint64_t u = lo | (hi << 32);
        double v;
        std::memcpy(&v, &u, 8);
        return v;
    }
    std::string bytes(std::size_t n)
    {
        if (n == 0)
            return {};
        const std::uint8_t *p = take(n);
        return std::string(reinterpret_cast<const char *>(p), n);
    }
    void skip(std::size_t n) { take(n); }

    std::size_t pos() const { return m_pos; }
    std::size_t size() const { return m_size; }
    std::size_t remaining() const { return m_size - m_pos; }
    bool atEnd() const { return m_pos >= m_size; }
    void seek(std::size_t p)
    {
        // A position equal to the size is allowed and means the end.
        if (p > m_size)
            fail("position " + std::to_string(p) + " beyond the end (" + std::to_string(m_size) +
                 " bytes)");
        m_pos = p;
    }
    // Checks a count of records of `recordSize` bytes against what is left.
    void requireRecords(std::size_t count, std::size_t recordSize, const char *what)
    {
        // Dividing avoids the overflow that count * recordSize could bring. With 100 bytes left
        // and records of 12, 8 pass and 9 fail. A record size of 0 accepts any count.
        if (recordSize != 0 && count > remaining() / recordSize)
            fail(std::string(what) + " count " + std::to_string(count) + " exceeds the stream");
    }
    [[noreturn]] void fail(const std::string &why) const
    {
        throw FormatError(m_context + ": " + why);
    }
    const std::string &context() const { return m_context; }

private:
    const std::uint8_t *take(std::size_t n)
    {
        // m_pos never exceeds m_size, so the subtraction cannot wrap, whereas m_pos + n could for
        // a huge n. A failed read leaves the position unmoved.
        if (n > m_size - m_pos)
            fail("read of " + std::to_string(n) + " bytes at " + std::to_string(m_pos) +
                 " passes the end (" + std::to_string(m_size) + " bytes)");
        const std::uint8_t *p = m_data + m_pos;
        m_pos += n;
        return p;
    }
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    std::string m_context;
};

} // namespace kx::modelfile
