#pragma once
// String tables by id. Each program registers its own table as module 0 (ProgramModule); the
// library's own texts (the error framework's 3 to 53, the dialogs' 55 to 60) are built in as
// the resource module (LibraryModule). Texts are UTF-8.

#include <cstddef>
#include <string>

namespace kx {

using ResourceModule = int;
constexpr ResourceModule ProgramModule = 0;
constexpr ResourceModule LibraryModule = 1;

// Texts longer than this many characters (code points) are cut on a character boundary.
constexpr std::size_t MaxStringChars = 255;

struct StringEntry
{
    int id;
    const char *text; // UTF-8, static storage
};

// Registers (or replaces) the table of a module. The entries must outlive the registration;
// string literals in a static array do. Ids need not be sorted.
void registerStringTable(ResourceModule module, const StringEntry *entries, std::size_t count);
template <std::size_t N>
void registerStringTable(ResourceModule module, const StringEntry (&entries)[N])
{
    registerStringTable(module, entries, N);
}
// A table compiled from its table file: the generated `table` of the area's string ids.
using CompiledTable = const StringEntry *(*)(std::size_t &count);
// Registers a compiled table as the module's; returns its number of strings.
std::size_t registerStringTable(ResourceModule module, CompiledTable table);
// Removes a module's table (tests; a program keeps its table until it ends).
void unregisterStringTable(ResourceModule module);

// The library's resource module. Built in, so it is always present.
ResourceModule GetResourceModule();
// Kept for the start-up sequence of the programs; the built-in table needs no loading.
bool LoadResourceModule();

// The text of `id` in the module's table, at most MaxStringChars characters; "" when missing.
std::string LoadStringFrom(int id, ResourceModule module = ProgramModule);
// The same into `out`; returns its length in characters.
std::size_t LoadStringTo(ResourceModule module, int id, std::string &out);

// Cuts UTF-8 text after `maxChars` code points, never inside a character.
std::string truncateUtf8(const std::string &text, std::size_t maxChars);

} // namespace kx
