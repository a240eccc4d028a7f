#include "library/strings/string_table.h"

#include "library/strings/library_strings.h"

#include <map>
#include <utility>

namespace kx {

namespace {

struct Table
{
    const StringEntry *entries = nullptr;
    std::size_t count = 0;
};

// The registry of tables; the library's own table is there from the first use.
std::map<ResourceModule, Table> &tables()
{
    static std::map<ResourceModule, Table> t = [] {
        std::map<ResourceModule, Table> m;
        std::size_t n = 0;
        const StringEntry *e = libstr::table(n);
        m[LibraryModule] = Table{e, n};
        return m;
    }();
    return t;
}

// Length of the UTF-8 sequence that starts with `lead`; 1 for a stray byte, so that damaged
// text still advances.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

void registerStringTable(ResourceModule module, const StringEntry *entries, std::size_t count)
{
    tables()[module] = Table{entries, count};
}

std::size_t registerStringTable(ResourceModule module, CompiledTable table)
{
    std::size_t count = 0;
    const StringEntry *entries = table(count);
    registerStringTable(module, entries, count);
    return count;
}

void unregisterStringTable(ResourceModule module)
{
    tables().erase(module);
}

ResourceModule GetResourceModule()
{
    return LibraryModule;
}

bool LoadResourceModule()
{
    tables(); // the built-in table registers itself
    return true;
}

std::string truncateUtf8(const std::string &text, std::size_t maxChars)
{
    std::size_t pos = 0;
    std::size_t chars = 0;
    while (pos < text.size() && chars < maxChars) {
        std::size_t len = sequenceLength(static_cast<unsigned char>(text[pos]));
        if (pos + len > text.size())
            break; // a sequence cut short at the end is dropped, not half-copied
        pos += len;
        ++chars;
    }
    return text.substr(0, pos);
}

std::string LoadStringFrom(int id, ResourceModule module)
{
    std::string out;
    LoadStringTo(module, id, out);
    return out;
}

std::size_t LoadStringTo(ResourceModule module, int id, std::string &out)
{
    out.clear();
    auto it = tables().find(module);
    if (it == tables().end())
        return 0;
    const Table &t = it->second;
    for (std::size_t i = 0; i < t.count; ++i) {
        if (t.entries[i].id == id && t.entries[i].text) {
            out = truncateUtf8(t.entries[i].text, MaxStringChars);
            break;
        }
    }
    std::size_t chars = 0;
    for (unsigned char c : out)
        chars += (c & 0xC0) != 0x80;
    return chars;
}

} // namespace kx
