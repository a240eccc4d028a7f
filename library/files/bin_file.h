#pragma once
// The typed file interface in binary form: every value is written and read as its little-endian
// bytes without separators (double 8, int/long/unsigned long/float 4, short 2, char 1; a string
// is its bytes without NUL or length). Formatting does nothing and `endl` adds no byte.
// Base of the memory file and of the compound-file stream, which replace the raw transfer.
//
// Read and Write of this family return bytes, not elements (they are ReadRaw and WriteRaw).

#include "library/files/file.h"

namespace kx {

class CBinfile : public Cfile
{
public:
    // Opens at once, always binary (the mode word is or-ed with 0x100).
    CBinfile(const std::string &name, unsigned mode, unsigned share = 0);

    bool Open(const std::string &name, unsigned mode, unsigned share = 0) override;
    // The byte counter: bytes transferred since the open, or the position of the last Seek.
    std::uint32_t Tell() override;
    std::uint64_t Tell64() override;
    // Returns 1 after a move, 0 when there is no file or the move is refused (the position
    // stays). Reports nothing.
    std::int64_t Seek(std::int32_t offset, int origin, int negate = 0) override;
    Cfile &Flush() override;
    Cfile &EndLine() override;
    std::size_t Read(void *buffer, std::size_t size, std::size_t count) override;
    int ReadChar() override;

    Cfile &operator>>(double &v) override;
    Cfile &operator>>(int &v) override;
    Cfile &operator>>(char &v) override;
    Cfile &operator>>(unsigned short &v) override;
    Cfile &operator>>(short &v) override;
    Cfile &operator>>(unsigned char &v) override;
    Cfile &operator>>(unsigned long &v) override;
    Cfile &operator>>(long &v) override;
    Cfile &operator>>(float &v) override;
    using Cfile::operator>>;

    std::size_t Write(const void *buffer, std::size_t size, std::size_t count) override;
    Cfile &SetFormat(int width, int precision) override;
    Cfile &SetWidth(int width) override;
    Cfile &Fixed() override;
    Cfile &Scientific() override;
    Cfile &WriteBlanks(int count) override;

    Cfile &operator<<(double v) override;
    Cfile &operator<<(int v) override;
    Cfile &operator<<(unsigned char v) override;
    Cfile &operator<<(unsigned short v) override;
    Cfile &operator<<(short v) override;
    Cfile &operator<<(const char *s) override;
    Cfile &operator<<(char v) override;
    Cfile &operator<<(unsigned long v) override;
    Cfile &operator<<(long v) override;
    Cfile &operator<<(float v) override;
    using Cfile::operator<<;

    // 1 when Tell >= GetLength.
    int IsEOF() override;

    // Reads up to size x count bytes; a short read (end of data) is not reported and leaves the
    // rest of the buffer as it was. Returns the bytes read.
    virtual std::size_t ReadRaw(void *buffer, std::size_t size, std::size_t count);
    // Writes size x count bytes; a short write is reported (code 12). Returns the bytes written.
    virtual std::size_t WriteRaw(const void *buffer, std::size_t size, std::size_t count);

protected:
    CBinfile() = default;

    std::uint32_t m_counter = 0;

private:
    template <class T> void readValue(T &v);
    template <class T> void writeValue(T v);
};

} // namespace kx
