#pragma once
// The per-user registry stand-in: typed values (string, 32-bit integer, binary) in keys,
// key and value names compared without regard to ASCII letter case.
//
// Storage: one text file per program key, i.e. per key path cut after its fifth component
// ("Software\Calbrendo\Plumera\Fenlo\PreProcessor"); deeper keys ("...\PreProcessor\Print")
// are sections of that file. The files lie below configHome()/kx2d/registry/<root>/, one
// folder per path component, lower-cased and with unsafe characters %-escaped. Writers
// serialize on one lock file of the store and replace files atomically (locked_update.h),
// so programs that run at the same time lose none of each other's values.
//
// File format (UTF-8, one item per line, '#' comments):
//     kxreg 1
//     key ""                               the program key itself
//     value "Sensitive" dword 3            REG_DWORD, unsigned decimal
//     value "TmpDir" sz "/tmp/work"        REG_SZ: the text without its NUL
//     key "Print"                          a sub-key, '\' between components
//     value "DefaultLogFont" hex 3 3c00..  any type: type number, then the bytes in hex
// Quoted texts escape '\\', '"', and control bytes as \n, \r, \t or \xHH. A string value that
// is not valid UTF-8 or lacks its single trailing NUL is written in the hex form. A line that
// cannot be read is skipped: a damaged value reads as missing, never stops a program. A file
// without the header line, or with a line that cannot be read, is not written over: it is kept
// beside, whole, under a name no later one takes (locked_update.h).
// Reads parse a file once and keep it while it is unchanged (registry_index.h); a file that is
// no regular file, is larger than any the programs write or cannot be read (for any reason but
// its absence) is neither read nor written (settings_file.h).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::platform {

enum class RegRoot { ClassesRoot, CurrentUser, LocalMachine };

// Value types with the numbers of the platform they replace.
namespace regtype {
constexpr uint32_t None = 0;
constexpr uint32_t Sz = 1;
constexpr uint32_t ExpandSz = 2;
constexpr uint32_t Binary = 3;
constexpr uint32_t Dword = 4;
} // namespace regtype

// Status codes, 0 for success, with the numbers callers of the replaced functions test.
namespace regstatus {
constexpr long Success = 0;
constexpr long FileNotFound = 2; // no such value (or key)
constexpr long AccessDenied = 5; // the store could not be written
constexpr long InvalidParameter = 87;
constexpr long MoreData = 234;         // the caller's buffer is too small
constexpr long UnsupportedType = 1630; // the value exists with another type
} // namespace regstatus

struct RegValue
{
    uint32_t type = regtype::None;
    std::vector<uint8_t> data;

    bool operator==(const RegValue &) const = default;
};

// One program key's file in memory. Keys are kept in file order; each holds its values in
// the order they were first written.
struct RegDocument
{
    struct Key
    {
        std::string path; // relative to the program key, components joined by '\'
        std::vector<std::pair<std::string, RegValue>> values;

        // The value of that name in any letter case; null when there is none.
        const RegValue *find(std::string_view name) const;
        // Sets the value (a name it has in any letter case is replaced in its place); false
        // when it held that value already.
        bool set(std::string_view name, const RegValue &value);
    };
    std::vector<Key> keys;

    Key *findKey(std::string_view path);
    const Key *findKey(std::string_view path) const;
    // Finds or adds the key and every key above it within the document.
    Key &ensureKey(std::string_view path);

    // `readable` (when given) tells whether the text was a store file at all: a file of
    // another kind or version reads as empty rather than misread.
    static RegDocument parse(std::string_view text, bool *readable = nullptr);
    std::string serialize() const;
};

// Whether `text` is a store file at all: its first line but blanks and comments is the header,
// or it has none.
bool isStoreText(std::string_view text);

class RegistryStore
{
public:
    // A store whose files lie below `folder` (the registry folder itself).
    explicit RegistryStore(std::filesystem::path folder);
    // The store of the current user: configHome()/kx2d/registry, as it is at the call.
    static RegistryStore forUser();

    // Creates the key and the keys above it within its program key; a key that exists is
    // left alone without writing.
    long createKey(RegRoot root, std::string_view keyPath);
    bool keyExists(RegRoot root, std::string_view keyPath) const;
    // Creates the key when needed and sets the value. InvalidParameter for a key deeper than a
    // reader takes (IndexedDocument::MaxKeyDepth below the program key).
    long setValue(RegRoot root, std::string_view keyPath, std::string_view name,
                  const RegValue &value);
    // FileNotFound when the key or value is missing.
    long queryValue(RegRoot root, std::string_view keyPath, std::string_view name,
                    RegValue &out) const;
    // Reads the key's values, hands them to `edit` and writes them back when it returns true,
    // all in one locked update of the file: values read and written together are never mixed
    // with another program's. The key is made when missing. The status of setValue.
    long updateKey(RegRoot root, std::string_view keyPath,
                   const std::function<bool(RegDocument::Key &)> &edit);

    const std::filesystem::path &folder() const { return m_folder; }
    // The file that holds the key, and the key's path within it.
    std::filesystem::path fileFor(RegRoot root, std::string_view keyPath,
                                  std::string *relative = nullptr) const;

    // Components of a key path: split at '\', empty components dropped.
    static std::vector<std::string> splitKeyPath(std::string_view keyPath);
    // ASCII letter case folded, for comparing names.
    static std::string fold(std::string_view name);
    static constexpr std::size_t ProgramKeyDepth = 5;

private:
    std::filesystem::path lockPath() const { return m_folder / ".lock"; }

    std::filesystem::path m_folder;
};

} // namespace kx::platform
