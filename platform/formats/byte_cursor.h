#pragma once
// A bounds-checked cursor over a byte buffer: ByteReader for untrusted input (a read past the end
// is a FormatError, never an overrun or a silently unchanged variable) and ByteWriter for images
// built in memory and committed as a whole. Values are little-endian (little_endian.h).

#include "platform/formats/little_endian.h"
#include "platform/input_error.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace kx {

// A damaged or hostile input: the whole read fails.
class FormatError : public InputError
{
public:
    explicit FormatError(const std::string &what) : InputError(what) {}
};

using Bytes = std::vector<std::uint8_t>;
// Bytes read elsewhere (a stream inside a file held in memory), looked at without a copy.
using ByteView = std::span<const std::uint8_t>;

// The 16-bit value a stream begins with (version and layout streams); none when the stream is
// missing or shorter than two bytes.
inline std::optional<std::uint16_t> leadingLe16(const std::optional<Bytes> &stream)
{
    if (!stream || stream->size() < 2)
        return std::nullopt;
    return readLe16(*stream, 0);
}

class ByteWriter
{
public:
    ByteWriter() = default;
    explicit ByteWriter(Bytes initial) : m_bytes(std::move(initial)) {}

    void u8(std::uint8_t v) { put(&v, 1); }
    void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
    void u16(std::uint16_t v) { writeLe16(room(2), 0, v); }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void u32(std::uint32_t v) { writeLe32(room(4), 0, v); }
    void f32(float v) { writeLeFloat(room(4), 0, v); }
    void f64(double v) { writeLeDouble(room(8), 0, v); }
    void bytes(const void *p, std::size_t n) { put(static_cast<const std::uint8_t *>(p), n); }
    void zeros(std::size_t n) { std::memset(room(n).data(), 0, n); }

    // Writing happens at the position; bytes beyond it stay (an image opened for update is
    // overwritten from its start without being shortened).
    std::size_t pos() const { return m_pos; }
    void seek(std::size_t p)
    {
        if (p > m_bytes.size())
            m_bytes.resize(p, 0);
        m_pos = p;
    }
    void truncateHere() { m_bytes.resize(m_pos); }
    const Bytes &data() const { return m_bytes; }
    Bytes take() { return std::move(m_bytes); }

private:
    // The next n bytes, the image grown to hold them; the position moves past them.
    std::span<std::byte> room(std::size_t n)
    {
        if (m_pos + n > m_bytes.size())
            m_bytes.resize(m_pos + n);
        std::span<std::byte> s = std::as_writable_bytes(std::span(m_bytes)).subspan(m_pos, n);
        m_pos += n;
        return s;
    }
    void put(const std::uint8_t *p, std::size_t n)
    {
        if (n != 0)
            std::memcpy(room(n).data(), p, n);
    }
    Bytes m_bytes;
    std::size_t m_pos = 0;
};

class ByteReader
{
public:
    // `context` names the input in every error (a stream name, a file).
    ByteReader(const std::uint8_t *data, std::size_t size, std::string context)
        : m_data(data), m_size(size), m_context(std::move(context))
    {}
    ByteReader(std::span<const std::byte> b, std::string context)
        : ByteReader(reinterpret_cast<const std::uint8_t *>(b.data()), b.size(), std::move(context))
    {}
    ByteReader(const Bytes &b, std::string context)
        : ByteReader(b.data(), b.size(), std::move(context))
    {}
    ByteReader(Bytes &&, std::string) = delete; // the reader keeps no copy

    std::uint8_t u8() { return std::to_integer<std::uint8_t>(take(1)[0]); }
    std::uint16_t u16() { return readLe16(take(2), 0); }
    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
    std::uint32_t u32() { return readLe32(take(4), 0); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    float f32() { return readLeFloat(take(4), 0); }
    double f64() { return readLeDouble(take(8), 0); }
    std::string bytes(std::size_t n)
    {
        if (n == 0)
            return {};
        std::span<const std::byte> p = take(n);
        return std::string(reinterpret_cast<const char *>(p.data()), n);
    }
    void skip(std::size_t n) { take(n); }

    std::size_t pos() const { return m_pos; }
    std::size_t size() const { return m_size; }
    std::size_t remaining() const { return m_size - m_pos; }
    bool atEnd() const { return m_pos >= m_size; }
    void seek(std::size_t p)
    {
        if (p > m_size)
            fail("position " + std::to_string(p) + " beyond the end (" + std::to_string(m_size) +
                 " bytes)");
        m_pos = p;
    }
    // Checks a count of records of `recordSize` bytes against what is left.
    void requireRecords(std::size_t count, std::size_t recordSize, const char *what)
    {
        if (recordSize != 0 && count > remaining() / recordSize)
            fail(std::string(what) + " count " + std::to_string(count) + " exceeds the stream");
    }
    [[noreturn]] void fail(const std::string &why) const
    {
        throw FormatError(m_context + ": " + why);
    }
    const std::string &context() const { return m_context; }

private:
    std::span<const std::byte> take(std::size_t n)
    {
        if (n > m_size - m_pos)
            fail("read of " + std::to_string(n) + " bytes at " + std::to_string(m_pos) +
                 " passes the end (" + std::to_string(m_size) + " bytes)");
        std::span<const std::byte> p(reinterpret_cast<const std::byte *>(m_data) + m_pos, n);
        m_pos += n;
        return p;
    }
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    std::string m_context;
};

} // namespace kx
