#pragma once
// String tables. Each table file (library/resources/library_strings.txt, the model's, the
// driver's and each program's) is compiled into its area by tools/strings/gen_string_table.py:
// a namespace (libstr, modelstr, driverstr, prestr, poststr) with the table's own id type `Id`,
// one name per text, and its lookup. Code takes a text by its name through one lookup,
// `kx::text(id)` (window code: `kx::ui::text(id)`, library/ui/ui_text.h, for a QString); the id's
// type says which table it is in, so no module number is passed. The generated `str(id)` is
// that lookup's inside; product code does not call it (tools/strings/check_texts.py --calls).
// A printf-form text is filled through `kx::formatText` (library/strings/text_format.h), which
// checks its arguments when compiling; a "%1" text through `withArgs`
// (library/text/string_helpers.h). Texts are UTF-8.
//
// Some texts are numbered by data rather than named in code: a command's prompt shares the
// command's number, a message of a peer or of a packed error names its text by number. Those are
// taken by `kx::numberedText` from the registry below (a program's table as module 0,
// ProgramModule; the library's built in as LibraryModule).

#ifndef Q_MOC_RUN // moc does not read concepts
#include <concepts>
#endif
#include <cstddef>
#include <string>
#include <type_traits>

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
// The text a number from data names (a command's number, a message code): the same lookup, for
// the places where no name can be written.
inline std::string numberedText(int number, ResourceModule module = ProgramModule)
{
    return LoadStringFrom(number, module);
}
// The same into `out`; returns its length in characters.
std::size_t LoadStringTo(ResourceModule module, int id, std::string &out);

#ifndef Q_MOC_RUN
// An id of a compiled table: its generated `Id` type, whose table's `str` is found by the type.
template <class T>
concept TextId = std::is_enum_v<T> && requires(T id)
{
    {
        str(id)
        } -> std::convertible_to<const char *>;
};

// The text of `id` in its table; "" when the table has none.
template <TextId Id> std::string text(Id id)
{
    return str(id);
}

// The number of `id` in its table, for the places that hand a text on by number (a peer's message,
// a numbered lookup); an id never becomes a number otherwise.
template <TextId Id> constexpr int textNumber(Id id)
{
    return static_cast<int>(id);
}

// The id `offset` places after `first` in a numbered run of texts (the first of the run is
// named; the table keeps the run's order), for texts chosen by a code or an index.
template <TextId Id> constexpr Id textAt(Id first, int offset)
{
    return static_cast<Id>(static_cast<int>(first) + offset);
}
#endif

// Cuts UTF-8 text after `maxChars` code points, never inside a character.
std::string truncateUtf8(const std::string &text, std::size_t maxChars);

} // namespace kx
