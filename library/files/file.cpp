/*
 * Backs the file interface with a stdio stream on a locked descriptor. A written value becomes
 * text under the current width, precision and notation, goes through writeText, and reaches the
 * stream by way of writeTextBytes, which turns LF into CR LF unless the file is binary;
 * getTextByte undoes that on reading. Stream operations run their body inside a recovery point and
 * report failures from errno, so each body tests the stream and clears old error flags itself,
 * ready to run again. Stored output must not vary with the user's locale, so number formatting
 * switches the thread to the C locale for the length of one conversion.
 */
#include "library/files/file.h"

#include "library/errors/error.h"
#include "library/files/c_locale.h"
#include "library/files/io_report.h"
#include "platform/files/file_calls.h"
#include "platform/files/file_identity.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <locale.h>
#include <stdexcept>
#include <unistd.h>

namespace kx {

locale_t files::cLocale()
{
    // Created once on first use and kept for the life of the process, so callers share the handle
    // and must not free it.
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

namespace {

using files::cLocale;

// Only the calling thread's locale is switched, so other threads keep theirs. Short results come
// straight from the stack buffer; longer ones are formatted a second time at their exact size.
std::string formatC(const char *format, ...)
{
    locale_t old = uselocale(cLocale());
    va_list ap;
    va_start(ap, format);
    // The first vsnprintf uses up its argument list, so the second pass needs a copy taken
    // beforehand.
    va_list ap2;
    va_copy(ap2, ap);
    char small[128];
    int n = std::vsnprintf(small, sizeof small, format, ap);
    std::string out;
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(n));
    } else if (n >= 0) {
        // The extra byte takes the NUL that vsnprintf writes and is cut off again: for n = 200 the
        // string grows to 201 and ends at 200.
        out.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, ap2);
        out.resize(static_cast<std::size_t>(n));
    }
    va_end(ap2);
    va_end(ap);
    uselocale(old);
    return out;
}

// The stored files carry three exponent digits (1.0000e+002); the C library writes two. The
// field keeps its width when it was padded.
std::string widenExponent(std::string s, int width)
{
    // In "1.5e+02" the e is at 3 and the digits begin at 5; two digits remain, so a zero goes in
    // at 5 and gives "1.5e+002". Text without an exponent, such as "inf", is returned as it came.
    std::size_t e = s.find_first_of("eE");
    if (e == std::string::npos || e + 2 >= s.size())
        return s;
    if (s[e + 1] != '+' && s[e + 1] != '-')
        return s;
    if (s.size() - (e + 2) != 2)
        return s;
    s.insert(e + 2, 1, '0');
    // With width 12, "  1.0000e+00" grows to 13 characters and gives up one leading blank. A
    // number that already filled its field has no blank to give and becomes longer.
    if (width > 0 && static_cast<int>(s.size()) > width && s[0] == ' ')
        s.erase(0, 1);
    return s;
}

void checkRange(long long v, long long lo, long long hi)
{
    if (v < lo || v > hi)
        throw std::out_of_range("value does not fit the 32 bits of the stored formats");
}

} // namespace

Cfile &endl(Cfile &f)
{
    return f.EndLine();
}

Cfile::Cfile() = default;

Cfile::Cfile(const std::string &name, unsigned mode, unsigned share)
{
    Open(name, mode, share);
}

Cfile::~Cfile()
{
    // Not Close, because its reports can throw, and an exception must not leave a destructor.
    closeQuietly();
}

void Cfile::closeQuietly()
{
    if (m_stream) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
}

bool Cfile::Open(const std::string &name, unsigned mode, unsigned share)
{
    // An object still open is closed first, so that its stream is not lost.
    if (m_stream)
        Close();
    // Both tables are indexed by the access code 0 to 5 and must keep the same order, so that the
    // stream mode agrees with the descriptor flags.
    static const char *const access[] = {"r", "w", "a", "r+", "w+", "a+"};
    static const int flags[] = {
        O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC, O_WRONLY | O_CREAT | O_APPEND,
        O_RDWR,   O_RDWR | O_CREAT | O_TRUNC,   O_RDWR | O_CREAT | O_APPEND};
    unsigned a = mode & fmode::AccessMask;
    m_binary = (mode & 0xFF00) == fmode::Binary;
    m_writable = a != fmode::Read;
    withRecoveryPoint([&] {
        // Tested before either table is indexed. EINVAL is set by hand because no system call has
        // failed here.
        if (a > 5) {
            errno = EINVAL;
            files::reportIoError(errinfo::IoOpen);
            return;
        }
        // Others may not write while the file is open: readers share, writers are alone.
        const int fd = platform::openLocked(name, flags[a], m_writable);
        if (fd < 0) {
            files::reportIoError(errinfo::IoOpen);
            return;
        }
        // CR LF translation is done by this class, so the stream itself is always opened as
        // binary.
        std::string m = std::string(access[a]) + "b";
        m_stream = platform::streamOnDescriptor(fd, m.c_str());
        if (!m_stream)
            files::reportIoError(errinfo::IoOpen);
    });
    return m_stream != nullptr;
}

void Cfile::Close()
{
    if (!m_stream)
        return;
    // The flush is a step of its own because it can be retried while the stream exists. After
    // fclose, even a failed one, the stream is gone.
    if (m_writable) {
        withRecoveryPoint([&] {
            std::clearerr(m_stream);
            if (std::fflush(m_stream) != 0)
                files::reportIoError(errinfo::IoOther);
        });
    }
    std::FILE *s = m_stream;
    // Cleared before fclose, so that if the report below throws, the object already counts as
    // closed and the destructor does not close the stream twice.
    m_stream = nullptr;
    // Stands outside a recovery point, since there is nothing left to repeat. The button choice is
    // passed in the bits above the low 16.
    if (std::fclose(s) != 0)
        files::reportIoError(static_cast<ErrorInfo>(btn::ContinueCancel) << 16);
}

std::uint32_t Cfile::Tell()
{
    // Keeps the low 32 bits: position 4294967301 comes back as 5, and a failure as 0xFFFFFFFF.
    return static_cast<std::uint32_t>(Tell64());
}

std::uint64_t Cfile::Tell64()
{
    return withRecoveryPoint([&]() -> std::uint64_t {
        if (!m_stream) {
            errno = EBADF;
            files::reportIoError(errinfo::IoOther);
            return static_cast<std::uint64_t>(-1);
        }
        off_t p = ::ftello(m_stream);
        if (p < 0)
            files::reportIoError(errinfo::IoOther);
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(p));
    });
}

std::int64_t Cfile::Seek64(std::int64_t, int)
{
    return -1;
}

std::int64_t Cfile::Seek(std::int32_t offset, int origin, int negate)
{
    return withRecoveryPoint([&]() -> std::int64_t {
        if (!m_stream) {
            errno = EBADF;
            files::reportIoError(errinfo::IoOther);
            return -1;
        }
        // Widened before negating, because -2147483648 has no positive counterpart in 32 bits.
        off_t move = negate ? -static_cast<off_t>(offset) : static_cast<off_t>(offset);
        std::clearerr(m_stream);
        if (::fseeko(m_stream, move, origin) != 0) {
            files::reportIoError(errinfo::IoOther);
            return -1;
        }
        return 0;
    });
}

Cfile &Cfile::Flush()
{
    withRecoveryPoint([&] {
        if (!m_stream) {
            errno = EBADF;
            files::reportIoError(errinfo::IoOther);
            return;
        }
        std::clearerr(m_stream);
        if (std::fflush(m_stream) != 0)
            files::reportIoError(errinfo::IoOther);
    });
    return *this;
}

Cfile &Cfile::EndLine()
{
    return *this << '\n';
}

// Gives one byte as the program sees it. A CR that no LF follows is data: the byte after it is
// pushed back for the next call.
int Cfile::getTextByte()
{
    int c = std::getc(m_stream);
    if (c != '\r' || m_binary)
        return c;
    // Text mode: CR LF on disk is LF inside.
    int next = std::getc(m_stream);
    if (next == '\n')
        return '\n';
    if (next != EOF)
        std::ungetc(next, m_stream);
    return '\r';
}

void Cfile::ungetTextByte(int c)
{
    if (c != EOF)
        std::ungetc(c, m_stream);
}

// Returns how many source bytes were taken, not how many reached the stream: "a\nb" returns 3
// though four bytes are written. Callers compare the result with the length they passed.
std::size_t Cfile::writeTextBytes(const char *p, std::size_t n)
{
    if (m_binary)
        return std::fwrite(p, 1, n, m_stream);
    std::size_t done = 0;
    while (done < n) {
        const void *lf = std::memchr(p + done, '\n', n - done);
        std::size_t run = lf ? static_cast<const char *>(lf) - (p + done) : n - done;
        if (run > 0) {
            std::size_t w = std::fwrite(p + done, 1, run, m_stream);
            done += w;
            if (w < run)
                return done;
        }
        if (lf) {
            if (std::fwrite("\r\n", 1, 2, m_stream) < 2)
                return done;
            ++done;
        }
    }
    return done;
}

std::size_t Cfile::Read(void *buffer, std::size_t size, std::size_t count)
{
    return withRecoveryPoint([&]() -> std::size_t {
        if (!m_stream) {
            errno = EBADF;
            files::reportIoError(errinfo::IoOther);
            return 0;
        }
        // Also keeps the division by `size` below from dividing by zero.
        if (size == 0 || count == 0)
            return 0;
        std::clearerr(m_stream);
        std::size_t got;
        if (m_binary) {
            got = std::fread(buffer, size, count, m_stream);
        } else {
            auto *p = static_cast<unsigned char *>(buffer);
            std::size_t total = size * count;
            std::size_t bytes = 0;
            while (bytes < total) {
                int c = getTextByte();
                if (c == EOF)
                    break;
                p[bytes++] = static_cast<unsigned char>(c);
            }
            // Only whole elements count: 10 bytes read with size 4 give 2.
            got = bytes / size;
        }
        // A short read at end of file is a normal result; only a stream error is reported.
        if (got < count && std::ferror(m_stream))
            files::reportIoError(errinfo::IoOther);
        return got;
    });
}

int Cfile::ReadChar()
{
    unsigned char c = 0;
    // The byte passes through unsigned char, so 0xFF returns 255 and cannot be taken for the -1 of
    // end of file.
    return Read(&c, 1, 1) == 1 ? c : -1;
}

int Cfile::ReadLine(char *buffer, int capacity, int delimiter)
{
    if (!buffer || capacity < 1)
        return -1;
    int stored = 0;
    // One place is kept for the NUL, so a capacity of 1 reads nothing at all.
    while (stored < capacity - 1) {
        unsigned char c = 0;
        if (Read(&c, 1, 1) == 0)
            break;
        if (c == static_cast<unsigned char>(delimiter))
            break;
        buffer[stored++] = static_cast<char>(c);
    }
    buffer[stored] = '\0';
    // "PKT4" returns 3. An empty line and end of file both return -1; IsEOF tells them apart.
    return stored - 1;
}

std::size_t Cfile::Write(const void *buffer, std::size_t size, std::size_t count)
{
    return withRecoveryPoint([&]() -> std::size_t {
        if (!m_stream) {
            errno = EBADF;
            files::reportIoError(errinfo::IoOther);
            return 0;
        }
        if (size == 0 || count == 0)
            return 0;
        std::clearerr(m_stream);
        std::size_t done;
        if (m_binary)
            done = std::fwrite(buffer, size, count, m_stream);
        else
            done = writeTextBytes(static_cast<const char *>(buffer), size * count) / size;
        // A full count means the stream took the data; bytes still buffered can fail later, in
        // Flush or Close.
        if (done < count)
            files::reportIoError(errinfo::IoOther);
        return done;
    });
}

void Cfile::writeText(const std::string &text)
{
    withRecoveryPoint([&] {
        if (!m_stream) {
            errno = EBADF;
            files::reportIoError(errinfo::IoOther);
            return;
        }
        if (text.empty())
            return;
        std::clearerr(m_stream);
        writeTextBytes(text.data(), text.size());
        // The error flag alone decides here, which works because it was cleared just before the
        // write.
        if (std::ferror(m_stream))
            files::reportIoError(errinfo::IoOther);
    });
}

Cfile &Cfile::SetFormat(int width, int precision)
{
    m_width = width;
    m_precision = precision;
    return *this;
}

Cfile &Cfile::SetWidth(int width)
{
    m_width = width;
    return *this;
}

Cfile &Cfile::Fixed()
{
    m_fixed = 1;
    m_general = 0;
    return *this;
}

Cfile &Cfile::Scientific()
{
    m_fixed = 0;
    m_general = 0;
    return *this;
}

Cfile &Cfile::General()
{
    // m_fixed may keep its value, since it is not consulted while m_general is set.
    m_general = 1;
    return *this;
}

Cfile &Cfile::WriteBlanks(int count)
{
    for (int i = 0; i < count; ++i)
        *this << ' ';
    return *this;
}

// Width 12 and precision 4 in scientific notation give "%12.4e"; -1 means unset, and with neither
// set the result is "%f" or "%e" with the C default of six decimals.
std::string Cfile::realConversion() const
{
    std::string f = "%";
    if (m_width != -1)
        f += std::to_string(m_width);
    if (m_general) {
        // General notation keeps a precision when one is set.
        if (m_precision != -1)
            f += "." + std::to_string(m_precision);
        return f + "g";
    }
    // A width without a precision leaves a bare dot, which printf takes as precision zero: "%10.f"
    // prints 3.7 as 4, right-aligned in ten columns.
    if (m_width != -1 || m_precision != -1)
        f += ".";
    if (m_precision != -1)
        f += std::to_string(m_precision);
    return f + (m_fixed ? "f" : "e");
}

std::string Cfile::formatReal(double v) const
{
    std::string s = formatC(realConversion().c_str(), v);
    // Fixed notation has no exponent to widen; general notation may have one, as in 1e+20, which
    // becomes 1e+020.
    return m_fixed && !m_general ? s : widenExponent(std::move(s), m_width);
}

std::string Cfile::formatSigned(long long v) const
{
    std::string f = "%";
    if (m_width != -1)
        f += std::to_string(m_width);
    return formatC((f + "lld").c_str(), v);
}

std::string Cfile::formatUnsigned(unsigned long long v) const
{
    std::string f = "%";
    if (m_width != -1)
        f += std::to_string(m_width);
    return formatC((f + "llu").c_str(), v);
}

Cfile &Cfile::operator<<(double v)
{
    writeText(formatReal(v));
    return *this;
}

Cfile &Cfile::operator<<(int v)
{
    writeText(formatSigned(v));
    return *this;
}

Cfile &Cfile::operator<<(unsigned char v)
{
    writeText(std::string(1, static_cast<char>(v)));
    return *this;
}

Cfile &Cfile::operator<<(unsigned short v)
{
    writeText(formatUnsigned(v));
    return *this;
}

Cfile &Cfile::operator<<(short v)
{
    writeText(formatSigned(v));
    return *this;
}

Cfile &Cfile::operator<<(FileManipulator m)
{
    return m ? m(*this) : *this;
}

Cfile &Cfile::operator<<(const char *s)
{
    if (s)
        writeText(s);
    return *this;
}

Cfile &Cfile::operator<<(char v)
{
    writeText(std::string(1, v));
    return *this;
}

Cfile &Cfile::operator<<(unsigned long v)
{
    // A long has 64 bits here: 4294967295 passes, 4294967296 throws before anything is written.
    if (v > 0xFFFFFFFFul)
        throw std::out_of_range("value does not fit the 32 bits of the stored formats");
    writeText(formatUnsigned(v));
    return *this;
}

Cfile &Cfile::operator<<(long v)
{
    checkRange(v, INT32_MIN, INT32_MAX);
    writeText(formatSigned(v));
    return *this;
}

Cfile &Cfile::operator<<(float v)
{
    return *this << static_cast<double>(v);
}

int Cfile::IsEOF()
{
    // The flag is set by a read that runs past the end, so it is still 0 just after the last byte
    // has been read.
    return m_stream && std::feof(m_stream) ? 1 : 0;
}

std::uint32_t Cfile::GetLength()
{
    if (!m_stream)
        return 0;
    if (m_writable)
        std::fflush(m_stream); // bytes still in the runtime's buffer belong to the file
    // The size comes from the descriptor, so the stream position does not move. It counts bytes on
    // disk, CRs included, and keeps only the low 32 bits.
    const platform::FileIdentity file = platform::identityOf(::fileno(m_stream));
    return file.exists ? static_cast<std::uint32_t>(file.size) : 0;
}

} // namespace kx
