#pragma once
// The typed file interface and its text-file form. Every format reader and writer of the suite
// is written once against `Cfile&` and works on text files, binary files (CBinfile), memory
// blocks (CMemfile) and compound-file streams (CStmfile).
//
// Bytes pass unchanged: text that a format holds as CP932 is converted by the format's code,
// not here. Numbers are written and read independently of the process locale.
//
// Failures are reported through the error framework (library/errors/error.h); an operation that
// touches the file runs inside a recovery point, so Retry in the error dialog repeats it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace kx {

class Cfile;

// Open mode word: the low byte selects the access, 0x100 selects binary.
namespace fmode {
constexpr unsigned Read = 0;         // "r"
constexpr unsigned Write = 1;        // "w"
constexpr unsigned Append = 2;       // "a"
constexpr unsigned ReadUpdate = 3;   // "r+"
constexpr unsigned WriteUpdate = 4;  // "w+"
constexpr unsigned AppendUpdate = 5; // "a+"
constexpr unsigned AccessMask = 0xFF;
constexpr unsigned Binary = 0x100;
} // namespace fmode

// Share values; plain files ignore them (they always deny others write access).
namespace fshare {
constexpr unsigned Exclusive = 16;
constexpr unsigned DenyWrite = 32;
constexpr unsigned DenyRead = 48;
constexpr unsigned DenyNone = 64;
} // namespace fshare

// Seek origins.
namespace fseek {
constexpr int Begin = 0;
constexpr int Current = 1;
constexpr int End = 2;
} // namespace fseek

using FileManipulator = Cfile &(*)(Cfile &);

// Ends a record: a line end in a text file, nothing in a binary one.
Cfile &endl(Cfile &f);

class Cfile
{
public:
    // Opens at once through Open; a failed open leaves the object without a stream.
    Cfile(const std::string &name, unsigned mode, unsigned share = 0);
    virtual ~Cfile();

    Cfile(const Cfile &) = delete;
    Cfile &operator=(const Cfile &) = delete;

    // Opens a closed object (an open stream is closed first). True when a stream is open after.
    virtual bool Open(const std::string &name, unsigned mode, unsigned share = 0);
    // Flushes written data (reporting a failure), then closes. Safe to call when closed.
    virtual void Close();
    virtual std::uint32_t Tell();
    virtual std::uint64_t Tell64();
    // Not supported by the plain text file: returns -1 and does nothing.
    virtual std::int64_t Seek64(std::int64_t offset, int origin);
    // Moves by `offset` (negated when `negate` is non-zero) from fseek:: origin.
    // A negative offset moves backwards. Text file: 0, or -1 after a reported failure; the
    // other back ends say what they return.
    virtual std::int64_t Seek(std::int32_t offset, int origin, int negate = 0);
    virtual Cfile &Flush();
    virtual Cfile &EndLine();
    // Raw transfer in elements of `size` bytes; returns the elements transferred.
    virtual std::size_t Read(void *buffer, std::size_t size, std::size_t count);
    // One byte, or -1 when none is left.
    virtual int ReadChar();
    // Reads up to `capacity` - 1 bytes or to `delimiter` (consumed, not stored), NUL-terminates.
    // Returns the bytes stored minus one (-1 for an empty line).
    virtual int ReadLine(char *buffer, int capacity, int delimiter = '\n');

    virtual Cfile &operator>>(double &v);
    virtual Cfile &operator>>(int &v);
    virtual Cfile &operator>>(char &v);
    virtual Cfile &operator>>(unsigned short &v);
    virtual Cfile &operator>>(short &v);
    virtual Cfile &operator>>(unsigned char &v);
    virtual Cfile &operator>>(unsigned long &v); // a 32-bit value in every format
    virtual Cfile &operator>>(long &v);          // a 32-bit value in every format
    virtual Cfile &operator>>(float &v);
    // uint32_t is unsigned int here; it reads as the 32-bit unsigned long of the formats.
    Cfile &operator>>(unsigned int &v);

    virtual std::size_t Write(const void *buffer, std::size_t size, std::size_t count);
    virtual Cfile &SetFormat(int width, int precision);
    virtual Cfile &SetWidth(int width);
    virtual Cfile &Fixed();
    virtual Cfile &Scientific();
    virtual Cfile &General();
    virtual Cfile &WriteBlanks(int count);

    virtual Cfile &operator<<(double v);
    virtual Cfile &operator<<(int v);
    virtual Cfile &operator<<(unsigned char v); // written as a character
    virtual Cfile &operator<<(unsigned short v);
    virtual Cfile &operator<<(short v);
    virtual Cfile &operator<<(FileManipulator m);
    virtual Cfile &operator<<(const char *s); // the bytes without the NUL
    virtual Cfile &operator<<(char v);
    // Stored formats hold 32 bits: a binary write of a value outside the 32-bit range is a
    // programming error (std::out_of_range).
    virtual Cfile &operator<<(unsigned long v);
    virtual Cfile &operator<<(long v);
    virtual Cfile &operator<<(float v);
    Cfile &operator<<(unsigned int v) { return *this << static_cast<unsigned long>(v); }
    Cfile &operator<<(const std::string &s) { return *this << s.c_str(); }

    virtual int IsEOF();
    virtual std::uint32_t GetLength();

    virtual bool isOpen() const { return m_stream != nullptr; }
    int width() const { return m_width; }
    int precision() const { return m_precision; }

protected:
    // For back ends that have no plain file (memory, stream): settings only, no stream.
    Cfile();

    // The printf-style conversion of a real from the current settings, e.g. "%12.4e".
    std::string realConversion() const;
    // The text of a written value under the current settings, locale-independent.
    std::string formatReal(double v) const;
    std::string formatSigned(long long v) const;
    std::string formatUnsigned(unsigned long long v) const;

    // Closes the stream without reporting (destructors).
    void closeQuietly();

    std::FILE *m_stream = nullptr;
    int m_width = -1;
    int m_precision = -1;
    int m_fixed = 1;
    int m_general = 0;

private:
    // Text-mode transfer (CR LF on disk, LF inside) and the typed scans behind operator>>.
    int getTextByte();
    void ungetTextByte(int c);
    std::size_t writeTextBytes(const char *p, std::size_t n);
    void writeText(const std::string &text);
    enum class ScanKind { Real, Signed, Unsigned };
    // Scans one value; returns 1 converted, 0 nothing converted, -1 end of file, reporting as
    // the read conversions do. On success `out` holds the scanned characters.
    int scanToken(ScanKind kind, std::string &out);
    template <class T> void readSigned(T &v);
    template <class T> void readUnsigned(T &v);
    template <class T> void readReal(T &v);
    void readCharacter(char &v);

    bool m_binary = false;
    bool m_writable = false;
};

} // namespace kx
