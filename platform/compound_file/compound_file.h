#pragma once

// Storages and streams of a compound file (structured storage), as the model file and the print
// file need them. Element names are UTF-8 here and UTF-16 on disk; the ...W forms take UTF-16.
//
// A file opened for writing is edited in memory. Commit of the root (or the release of the last
// handle of a modified file) writes a whole new file beside the old one and renames it over it,
// so a failed save leaves the old file as it was. Sub-storage commits change nothing on disk.
// Streams and storages are "direct": a write is visible to every later read at once.
//
// Lookup on open/create/destroy/rename is case-insensitive, as the format orders names;
// FindElement is exact. An element already open cannot be opened a second time
// (STG_E_ACCESSDENIED). Handles are not thread-safe; one file is used by one thread at a time.
// An opened file is read into memory (never mapped: another program may rewrite it in place).

#include "platform/compound_file/stg_result.h"
#include "platform/files/file_identity.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kx {

namespace cfb {
class Document;
struct Node;
} // namespace cfb

using Clsid = std::array<std::uint8_t, 16>;

// One element as enumeration and Stat give it.
struct StatStg
{
    std::string name;       // UTF-8 (unpaired surrogates become U+FFFD)
    std::u16string nameW;   // exactly as stored
    std::uint32_t type = 0; // STGTY_STORAGE or STGTY_STREAM (a root reports STGTY_STORAGE)
    std::uint64_t size = 0; // stream size in bytes, 0 for storages
    Clsid clsid{};
    std::uint32_t mode = 0; // access flags of the handle (Stat only)
};

class Stream;

class Storage
{
public:
    ~Storage();
    Storage(const Storage &) = delete;
    Storage &operator=(const Storage &) = delete;

    // STGM_CREATE replaces an element of that name; without it an existing name gives
    // STG_E_FILEALREADYEXISTS. The new element is opened with `mode`'s access.
    [[nodiscard]] HRESULT CreateStream(std::string_view name, std::uint32_t mode,
                                       std::shared_ptr<Stream> &out);
    [[nodiscard]] HRESULT CreateStreamW(std::u16string_view name, std::uint32_t mode,
                                        std::shared_ptr<Stream> &out);
    [[nodiscard]] HRESULT OpenStream(std::string_view name, std::uint32_t mode,
                                     std::shared_ptr<Stream> &out);
    [[nodiscard]] HRESULT OpenStreamW(std::u16string_view name, std::uint32_t mode,
                                      std::shared_ptr<Stream> &out);
    [[nodiscard]] HRESULT CreateStorage(std::string_view name, std::uint32_t mode,
                                        std::shared_ptr<Storage> &out);
    [[nodiscard]] HRESULT CreateStorageW(std::u16string_view name, std::uint32_t mode,
                                         std::shared_ptr<Storage> &out);
    [[nodiscard]] HRESULT OpenStorage(std::string_view name, std::uint32_t mode,
                                      std::shared_ptr<Storage> &out);
    [[nodiscard]] HRESULT OpenStorageW(std::u16string_view name, std::uint32_t mode,
                                       std::shared_ptr<Storage> &out);

    // Elements directly inside this storage, in the format's name order.
    [[nodiscard]] HRESULT EnumElements(std::vector<StatStg> &out) const;
    // Exact (case-sensitive) UTF-16 match; on a hit sets `type` (STGTY_*) and returns true.
    bool FindElement(std::u16string_view name, std::uint32_t *type = nullptr) const;

    [[nodiscard]] HRESULT DestroyElement(std::string_view name);
    [[nodiscard]] HRESULT DestroyElementW(std::u16string_view name);
    [[nodiscard]] HRESULT RenameElement(std::string_view oldName, std::string_view newName);
    [[nodiscard]] HRESULT RenameElementW(std::u16string_view oldName, std::u16string_view newName);

    // Copies every element of this storage into `dest`: storages of the same name are merged,
    // other elements of the same name replaced. Refused (STG_E_ACCESSDENIED) into itself or a
    // storage inside it, and when it would replace an element that is open.
    [[nodiscard]] HRESULT CopyTo(Storage &dest) const;
    // Copies (STGMOVE_COPY) or moves (STGMOVE_MOVE) one element into `dest` under `newName`.
    [[nodiscard]] HRESULT MoveElementTo(std::string_view name, Storage &dest,
                                        std::string_view newName, std::uint32_t flags);

    [[nodiscard]] HRESULT Stat(StatStg &out) const;

    // On the root: writes the file (see above). On a nested storage: S_OK, nothing to do.
    // A root opened from memory writes nothing; use saveToBytes.
    // `error` (optional) gets the errno of the system call that failed.
    [[nodiscard]] HRESULT Commit(std::uint32_t flags = STGC_DEFAULT, int *error = nullptr);

    // Serialises the whole file this storage belongs to (as Commit would write it).
    [[nodiscard]] HRESULT saveToBytes(std::vector<std::byte> &out) const;

    // Replaces the file at `path` with the whole file this storage belongs to, the way Commit
    // writes a root (under an exclusive lock on the old file, written aside, synced, renamed;
    // a symbolic link stays and its target is replaced). For roots edited in memory.
    // STG_E_SHAREVIOLATION when another handle has the file open. `written` (optional) gets the
    // identity of the new file; `error` (optional) the errno of the system call that failed.
    [[nodiscard]] HRESULT commitAs(std::string_view path, platform::FileIdentity *written = nullptr,
                                   int *error = nullptr) const;

    // A new root in memory, open for writing, with this storage's elements: the stream bytes are
    // shared with this file until they are written (nothing is copied). Changes to the copy never
    // reach this file.
    [[nodiscard]] HRESULT cloneInMemory(std::shared_ptr<Storage> &out) const;

    // The bytes of the stream `name` (exact name) where they lie in one piece in memory: a view
    // into the file read (valid while this storage lives) instead of a copy. Empty optional when
    // there is no such stream or its bytes are scattered (read it with Read then).
    std::optional<std::span<const std::byte>> streamView(std::u16string_view name) const;

    Storage(std::shared_ptr<cfb::Document> doc, cfb::Node *node, std::uint32_t mode);

private:
    std::shared_ptr<cfb::Document> m_doc;
    cfb::Node *m_node;
    std::uint32_t m_mode;
};

class Stream
{
public:
    ~Stream();
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;

    // Reads up to `count` bytes at the position; `*done` (optional) gets the bytes read.
    [[nodiscard]] HRESULT Read(void *buffer, std::uint32_t count, std::uint32_t *done);
    // Writes at the position, growing the stream; bytes beyond the written range stay.
    [[nodiscard]] HRESULT Write(const void *buffer, std::uint32_t count, std::uint32_t *done);
    // `move` is relative to STREAM_SEEK_SET/CUR/END; a target below 0 gives STG_E_INVALIDFUNCTION.
    [[nodiscard]] HRESULT Seek(std::int64_t move, std::uint32_t origin, std::uint64_t *newPosition);
    // Shrinks or grows (with zeros) the stream; the position is left as it is.
    [[nodiscard]] HRESULT SetSize(std::uint64_t size);
    [[nodiscard]] HRESULT Stat(StatStg &out) const;
    // Copies up to `count` bytes from the position to `dest` at its position.
    [[nodiscard]] HRESULT CopyTo(Stream &dest, std::uint64_t count, std::uint64_t *read,
                                 std::uint64_t *written);
    // Direct mode: nothing to do.
    [[nodiscard]] HRESULT Commit(std::uint32_t flags = STGC_DEFAULT);

    std::uint64_t Size() const;
    std::uint64_t position() const { return m_position; }

    Stream(std::shared_ptr<cfb::Document> doc, cfb::Node *node, std::uint32_t mode);

private:
    std::shared_ptr<cfb::Document> m_doc;
    cfb::Node *m_node;
    std::uint32_t m_mode;
    std::uint64_t m_position = 0;
};

// Creates a compound file. With STGM_CREATE an existing file is replaced at the first commit
// (until then it stays as it was); without it an existing file gives STG_E_FILEALREADYEXISTS.
// A new file is written empty at once. Write access is required.
[[nodiscard]] HRESULT StgCreateDocfile(std::string_view path, std::uint32_t mode,
                                       std::shared_ptr<Storage> &out);
// Opens an existing compound file. Damaged files give STG_E_INVALIDHEADER (not a compound
// file, bad header) or STG_E_DOCFILECORRUPT (bad tables); a missing file STG_E_FILENOTFOUND;
// a file locked by another writer STG_E_SHAREVIOLATION.
[[nodiscard]] HRESULT StgOpenStorage(std::string_view path, std::uint32_t mode,
                                     std::shared_ptr<Storage> &out);
// Reads the compound file at `path` into a document held in memory and open for writing; the
// file is neither kept open nor locked afterwards, and commitAs writes the result. `read`
// (optional) gets the identity of the file the bytes came from.
[[nodiscard]] HRESULT StgOpenStorageForUpdate(std::string_view path, std::shared_ptr<Storage> &out,
                                              platform::FileIdentity *read = nullptr);
// The same, read-only: the one read of a file whose bytes are both parsed and kept.
[[nodiscard]] HRESULT readStorageFile(std::string_view path, std::shared_ptr<Storage> &out,
                                      platform::FileIdentity *read = nullptr);
// Opens a compound file held in memory (the bytes are copied). Write access edits the copy;
// saveToBytes gives the result.
[[nodiscard]] HRESULT StgOpenStorageOnMemory(std::span<const std::byte> bytes, std::uint32_t mode,
                                             std::shared_ptr<Storage> &out);
// An empty compound file in memory, for writing with saveToBytes.
[[nodiscard]] HRESULT StgCreateDocfileInMemory(std::shared_ptr<Storage> &out);
// S_OK for a compound file, S_FALSE for another file, STG_E_FILENOTFOUND when missing.
[[nodiscard]] HRESULT StgIsStorageFile(std::string_view path);

} // namespace kx
