#pragma once
// One stream of a compound file behind the typed file interface (binary form), with an
// 8192-byte buffer in front of the stream. Opened on a storage record (CStgfile) only.
//
// Written data reaches the stream at the latest on Flush or Close. Close reports a failure of
// that last write; the destructor writes quietly, so close explicitly where a failure matters.

#include "library/files/bin_file.h"
#include "library/files/stg_file.h"

#include <memory>

namespace kx {

class CStmfile : public CBinfile
{
public:
    static constexpr std::uint32_t BufferSize = 8192;

    CStmfile();
    // Opens (or creates, for modes 1 and 4) the stream `name` of `storage`; see Open.
    CStmfile(CStgfile &storage, const std::string &name, unsigned mode, unsigned share);
    ~CStmfile() override;

    // Creates the stream (replacing one of that name) when the flags contain create, else opens
    // it; reports a failure (code 14) and returns the result code. No recovery point of its own.
    HRESULT Open(CStgfile &storage, const std::string &name, unsigned mode, unsigned share);
    // A stream file is opened on a storage only: this does nothing and returns false.
    bool Open(const std::string &name, unsigned mode, unsigned share = 0) override;
    // Flushes, then releases the stream.
    void Close() override;
    bool isOpen() const override { return m_stm != nullptr; }

    // The logical position: buffer base + index.
    std::uint32_t Tell() override;
    // Inside the loaded block only the index moves; otherwise the buffer is flushed and the
    // stream sought. Returns 1, or the stream seek's success (1/0).
    std::int64_t Seek(std::int32_t offset, int origin, int negate = 0) override;
    // Writes the buffer's written bytes and puts the stream at the logical position.
    Cfile &Flush() override;
    // The stream's size; bytes still in the buffer beyond it are not counted.
    std::uint32_t GetLength() override;
    int IsEOF() override;

    std::size_t ReadRaw(void *buffer, std::size_t size, std::size_t count) override;
    std::size_t WriteRaw(const void *buffer, std::size_t size, std::size_t count) override;

    // Direct stream transfers (reported with code 14; a failed seek offers no Retry).
    // The move is `offset` (unsigned), negated when `negate` is set.
    virtual int StreamSeek(std::uint32_t offset, int origin, int negate);
    virtual std::uint32_t StreamWrite(const void *buffer, std::uint32_t count);
    virtual std::uint32_t StreamRead(void *buffer, std::uint32_t count);
    // Loads the block at the buffer base (nothing is read from a write-only stream).
    virtual void FillBuffer();

    const std::string &elementPath() const { return m_path; }
    std::uint32_t openMode() const { return m_mode; }
    Stream *stream() const { return m_stm.get(); }

private:
    HRESULT openStream(CStgfile &storage, const std::u16string &name, const std::string &path,
                       unsigned mode, unsigned share);
    int seekTo(std::int64_t move, int origin);
    void resetBuffer();

    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::uint32_t m_base = 0;
    std::uint32_t m_index = 0;
    std::uint32_t m_valid = 0;
    std::uint32_t m_high = 0;
    bool m_dirty = false;
    bool m_loaded = false;
    bool m_reporting = true; // false while the destructor writes
    std::string m_path;
    std::uint32_t m_mode = 0;
    std::shared_ptr<Stream> m_stm; // the plain-file stream of Cfile stays unused
};

} // namespace kx
