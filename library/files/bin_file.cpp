/*
 * Moves typed values to and from a binary file as their raw bytes. The operators go through
 * readValue and writeValue to the virtual ReadRaw and WriteRaw, so a derived class that replaces
 * those two redirects all typed transfers. The raw calls and Seek keep m_counter in step with the
 * stream, and Tell and IsEOF answer from it. The formatting calls do nothing, so code written for
 * a text file can run unchanged.
 */
#include "library/files/bin_file.h"

#include "library/errors/error.h"
#include "library/files/io_report.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/types.h>

namespace kx {

// The stored formats are little-endian and values are copied as they lie in memory.
static_assert(std::endian::native == std::endian::little, "the binary formats are little-endian");

CBinfile::CBinfile(const std::string &name, unsigned mode, unsigned share)
{
    // During construction a virtual call reaches this class's own Open, not an override in a
    // derived class.
    Open(name, mode, share);
}

bool CBinfile::Open(const std::string &name, unsigned mode, unsigned share)
{
    // Reset before the open is tried, so the counter is 0 after a failed open too.
    m_counter = 0;
    return Cfile::Open(name, mode | fmode::Binary, share);
}

std::uint32_t CBinfile::Tell()
{
    return m_counter;
}

std::uint64_t CBinfile::Tell64()
{
    // The counter has 32 bits and wraps at 4 GiB, so an open stream is asked through Cfile.
    // Without a stream, the counter is the only position there is.
    return m_stream ? Cfile::Tell64() : Tell();
}

std::int64_t CBinfile::Seek(std::int32_t offset, int origin, int negate)
{
    if (!m_stream)
        return 0;
    // Widening comes before negating, so where off_t has 64 bits even INT32_MIN can be negated. An
    // offset of 4 with negate set moves 4 bytes back from the origin.
    off_t move = negate ? -static_cast<off_t>(offset) : static_cast<off_t>(offset);
    // The counter takes the position the runtime answers: -1 when it refused the move.
    const off_t p = ::fseeko(m_stream, move, origin) == 0 ? ::ftello(m_stream) : off_t(-1);
    m_counter = static_cast<std::uint32_t>(p < 0 ? off_t(-1) : p);
    return 1;
}

Cfile &CBinfile::Flush()
{
    return *this;
}

Cfile &CBinfile::EndLine()
{
    return *this;
}

std::size_t CBinfile::Read(void *buffer, std::size_t size, std::size_t count)
{
    return ReadRaw(buffer, size, count);
}

int CBinfile::ReadChar()
{
    unsigned char c = 0;
    // The unsigned byte keeps data apart from the end mark: a stored 0xFF returns 255, and only a
    // failed read returns -1.
    return ReadRaw(&c, 1, 1) == 1 ? c : -1;
}

std::size_t CBinfile::ReadRaw(void *buffer, std::size_t size, std::size_t count)
{
    return withRecoveryPoint([&]() -> std::size_t {
        if (!m_stream || size == 0 || count == 0)
            return 0;
        // An element size of 1 makes fread count bytes: asking for 3 elements of 4 bytes with 10
        // bytes left returns 10, where counting elements would give 2.
        std::size_t n = std::fread(buffer, 1, size * count, m_stream);
        m_counter += static_cast<std::uint32_t>(n);
        return n;
    });
}

std::size_t CBinfile::WriteRaw(const void *buffer, std::size_t size, std::size_t count)
{
    return withRecoveryPoint([&]() -> std::size_t {
        std::size_t total = size * count;
        // Tested before the stream, so an empty write reports nothing even when no file is open.
        if (total == 0)
            return 0;
        if (!m_stream) {
            // No system call has failed at this point, so errno is set by hand; otherwise it could
            // still hold an unrelated earlier error when the report is made.
            errno = EBADF;
            files::reportIoError(errinfo::IoOther);
            return 0;
        }
        std::size_t n = std::fwrite(buffer, 1, total, m_stream);
        if (n < total)
            files::reportIoError(errinfo::IoOther);
        // The bytes that did get out are counted even after a reported short write.
        m_counter += static_cast<std::uint32_t>(n);
        return n;
    });
}

std::size_t CBinfile::Write(const void *buffer, std::size_t size, std::size_t count)
{
    return WriteRaw(buffer, size, count);
}

template <class T> void CBinfile::readValue(T &v)
{
    // A short read changes only the bytes that arrived.
    ReadRaw(&v, sizeof(T), 1);
}

template <class T> void CBinfile::writeValue(T v)
{
    WriteRaw(&v, sizeof(T), 1);
}

Cfile &CBinfile::operator>>(double &v)
{
    readValue(v);
    return *this;
}

Cfile &CBinfile::operator>>(int &v)
{
    static_assert(sizeof(int) == 4);
    readValue(v);
    return *this;
}

Cfile &CBinfile::operator>>(char &v)
{
    readValue(v);
    return *this;
}

Cfile &CBinfile::operator>>(unsigned short &v)
{
    readValue(v);
    return *this;
}

Cfile &CBinfile::operator>>(short &v)
{
    readValue(v);
    return *this;
}

Cfile &CBinfile::operator>>(unsigned char &v)
{
    readValue(v);
    return *this;
}

Cfile &CBinfile::operator>>(unsigned long &v)
{
    // Four bytes in the formats.
    std::uint32_t x = static_cast<std::uint32_t>(v);
    // x starts with the low four bytes of v, so a short read keeps the rest of them: if v is
    // 0x11223344 and only the byte AA arrives, v becomes 0x112233AA.
    readValue(x);
    v = x;
    return *this;
}

Cfile &CBinfile::operator>>(long &v)
{
    // Going through a signed 32-bit value carries the sign into a wider long: four bytes FF read
    // as -1, not 4294967295.
    std::int32_t x = static_cast<std::int32_t>(v);
    readValue(x);
    v = x;
    return *this;
}

Cfile &CBinfile::operator>>(float &v)
{
    readValue(v);
    return *this;
}

Cfile &CBinfile::SetFormat(int, int)
{
    return *this;
}

Cfile &CBinfile::SetWidth(int)
{
    return *this;
}

Cfile &CBinfile::Fixed()
{
    return *this;
}

Cfile &CBinfile::Scientific()
{
    return *this;
}

Cfile &CBinfile::WriteBlanks(int)
{
    return *this;
}

Cfile &CBinfile::operator<<(double v)
{
    writeValue(v);
    return *this;
}

Cfile &CBinfile::operator<<(int v)
{
    writeValue(v);
    return *this;
}

Cfile &CBinfile::operator<<(unsigned char v)
{
    writeValue(v);
    return *this;
}

Cfile &CBinfile::operator<<(unsigned short v)
{
    writeValue(v);
    return *this;
}

Cfile &CBinfile::operator<<(short v)
{
    writeValue(v);
    return *this;
}

Cfile &CBinfile::operator<<(const char *s)
{
    // A null pointer writes nothing, the same as an empty string.
    if (s)
        WriteRaw(s, 1, std::strlen(s));
    return *this;
}

Cfile &CBinfile::operator<<(char v)
{
    writeValue(v);
    return *this;
}

Cfile &CBinfile::operator<<(unsigned long v)
{
    // Where long has 64 bits, a larger value would lose its upper half unnoticed. The throw comes
    // before any byte is written, so the file and the counter stay as they were.
    if (v > 0xFFFFFFFFul)
        throw std::out_of_range("value does not fit the 32 bits of the stored formats");
    writeValue(static_cast<std::uint32_t>(v));
    return *this;
}

Cfile &CBinfile::operator<<(long v)
{
    // Both ends are checked because the value is signed: -2147483648 is still stored, -2147483649
    // throws.
    if (v < INT32_MIN || v > INT32_MAX)
        throw std::out_of_range("value does not fit the 32 bits of the stored formats");
    writeValue(static_cast<std::int32_t>(v));
    return *this;
}

Cfile &CBinfile::operator<<(float v)
{
    writeValue(v);
    return *this;
}

int CBinfile::IsEOF()
{
    // Compares positions instead of waiting for a read to fail, so the end shows right after the
    // last byte: a counter of 10 against a length of 10 gives 1.
    return Tell() >= GetLength() ? 1 : 0;
}

} // namespace kx
