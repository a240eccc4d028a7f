#pragma once

// The in-memory form of one compound file: a tree of elements whose stream bytes stay in the
// file they were read from until they are first written, the defensive reader that builds it,
// and the writer that lays out a complete new file from it.

#include "platform/compound_file/compound_file.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kx::cfb {

// Bytes a file was read from (a read-only mapping or a private copy).
class Source
{
public:
    virtual ~Source() = default;
    virtual std::span<const std::byte> Bytes() const = 0;
};

std::shared_ptr<const Source> makeMemorySource(std::span<const std::byte> bytes);

struct Node
{
    std::u16string name;
    bool storage = false;
    bool root = false;
    bool removed = false;
    int openCount = 0;
    Clsid clsid{};
    std::uint32_t stateBits = 0;
    std::uint64_t created = 0;
    std::uint64_t modified = 0;
    Node *parent = nullptr;
    std::vector<Node *> children;

    // Stream content: either `data` (materialized) or units of `unit` bytes at `offsets` in `src`.
    std::uint64_t size = 0;
    bool materialized = true;
    std::vector<std::byte> data;
    std::shared_ptr<const Source> src;
    std::vector<std::uint64_t> offsets;
    std::uint32_t unit = 0;

    // Copies up to `count` bytes at `at` (clipped to the size); returns the bytes copied.
    std::size_t readAt(std::uint64_t at, std::byte *out, std::size_t count) const;
    // The content where it lies in one piece (a materialized stream, or units that follow each
    // other in the source); none when scattered.
    std::optional<std::span<const std::byte>> contiguousBytes() const;
    // Loads the bytes from the source so that they can be changed. The range [skipAt,
    // skipAt + skipCount) is about to be overwritten: it is not read, and room is made for it.
    void materialize(std::uint64_t skipAt = 0, std::uint64_t skipCount = 0);
};

// Where a save writes its bytes; a failure stops the save with that result.
using ByteSink = std::function<HRESULT(std::span<const std::byte>)>;

class Document
{
public:
    Document();
    ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    Node *root() const { return m_root; }
    Node *newNode();

    // Reads the file in `src`; on failure the document is left empty.
    [[nodiscard]] HRESULT Load(std::shared_ptr<const Source> src);
    // Writes the whole file, version 3, deterministically.
    [[nodiscard]] HRESULT serialize(const ByteSink &sink) const;
    // Writes the file beside the old one and renames it over it (see compound_file.h).
    // `error` (optional) gets the errno of the call that failed.
    [[nodiscard]] HRESULT commitToFile(int *error = nullptr);
    // Replaces `target` with the serialised file (platform/files/atomic_replace.h); with
    // `keepLockedFd` the new file stays open, locked, and its descriptor is stored there.
    // `error` (optional) gets the errno of the call that failed.
    [[nodiscard]] HRESULT writeFile(const std::string &target, int *keepLockedFd,
                                    int *error = nullptr) const;

    bool writable = false;
    bool dirty = false;
    bool storeFailed =
        false; // the last commit failed: the caller was told, the release does not retry
    bool inMemory = true;
    std::string path; // target of commits (symbolic links resolved)
    int lockFd = -1;  // holds the advisory lock on the current file

private:
    std::vector<std::unique_ptr<Node>> m_nodes;
    Node *m_root = nullptr;
};

// Children of `parent` that are still present, in directory order.
std::vector<Node *> sortedChildren(const Node &parent);
// Case-insensitive lookup among the present children.
Node *findChild(const Node &parent, std::u16string_view name);

} // namespace kx::cfb
