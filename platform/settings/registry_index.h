#pragma once
// A store file's document with its key and value names folded into hash maps, so that reading
// a file costs what its length does (a file of many values is not compared line by line with
// every earlier one), and the document of each file the programs read, kept while the file is
// unchanged (same identity, size and times, those older than the read), so that a program reads
// and parses it once rather than once per value.

#include "platform/settings/registry_store.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kx::platform {

class IndexedDocument
{
public:
    // Keys deeper than this below the program key are not read (their values are not misfiled
    // elsewhere): the programs use a few levels, and every level of a key line makes a key.
    static constexpr std::size_t MaxKeyDepth = 16;
    static constexpr std::size_t NoKey = static_cast<std::size_t>(-1);

    // The key and every key above it, made when missing; NoKey when the path is too deep.
    std::size_t ensureKey(std::string_view path);
    // Sets the value of the key at `key` (an index from ensureKey): a name it already has, in
    // any letter case, is replaced in its place.
    void setValue(std::size_t key, std::string name, RegValue value);

    const RegDocument::Key *findKey(std::string_view path) const;
    const RegValue *findValue(std::string_view path, std::string_view name) const;

    const RegDocument &document() const { return m_doc; }
    RegDocument takeDocument() { return std::move(m_doc); }

private:
    RegDocument m_doc;
    std::unordered_map<std::string, std::size_t> m_keys;                // folded path
    std::vector<std::unordered_map<std::string, std::size_t>> m_values; // folded name, by key
};

// Parses a store file's text (RegDocument::parse is this without the maps).
IndexedDocument parseIndexed(std::string_view text, bool *readable = nullptr);

// The parsed file as it is now: read again when its identity changed since the last read in
// this process, or when its times were within a second of that read (a write in the same step
// of the clock would not have changed them). Null when there is no file or it is left alone
// (settings_file.h).
std::shared_ptr<const IndexedDocument> storeFileNow(const std::filesystem::path &file);
// Drops what is kept of `file`, after this process wrote it: a file written twice within the
// clock's step may come back with the inode, size and times of one read before.
void forgetStoreFile(const std::filesystem::path &file);

} // namespace kx::platform
