/*
 * Parses a string table given as text and registers the result as the program's table. Each line
 * is reduced to an id and a text held in static storage, which the registry then points into. A
 * new call empties that storage first, so no lookup in the program's table may run until the call
 * has registered again.
 */
#include "library/strings/string_table_text.h"

#include "library/strings/string_table.h"

#include <cctype>
#include <charconv>
#include <deque>
#include <sstream>
#include <vector>

namespace kx {

namespace {

bool isName(const std::string &field)
{
    if (field.empty() || std::isdigit(static_cast<unsigned char>(field[0])))
        return false;
    for (unsigned char c : field) {
        if (!std::isalnum(c) && c != '_')
            return false;
    }
    return true;
}

} // namespace

int registerStringTableText(const std::string &tableText)
{
    // The registration keeps pointers: the texts live as long as the program.
    static std::deque<std::string> texts;
    static std::vector<StringEntry> entries;
    texts.clear();
    entries.clear();
    std::istringstream in(tableText);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        int id = 0;
        const auto [p, ec] = std::from_chars(line.data(), line.data() + tab, id);
        // The number must fill the whole field: "12x" stops at the x and the line is skipped.
        if (ec != std::errc() || p != line.data() + tab)
            continue;
        // A name between the id and the text is for the generated ids, not for the table.
        std::size_t start = tab + 1;
        const auto nameEnd = line.find('\t', start);
        // In "not a name<TAB>here" the blanks rule out a name, so the tab stays part of the text.
        if (nameEnd != std::string::npos && isName(line.substr(start, nameEnd - start)))
            start = nameEnd + 1;
        std::string text;
        for (std::size_t i = start; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
                text += '\n';
                ++i;
            } else {
                text += line[i];
            }
        }
        texts.push_back(std::move(text));
        // The pointer is filled in by index after the loop, so each kept line must add to both
        // containers.
        entries.push_back(StringEntry{id, nullptr});
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].text = texts[i].c_str();
    registerStringTable(ProgramModule, entries.data(), entries.size());
    return static_cast<int>(entries.size());
}

} // namespace kx
