#include "library/strings/string_table_text.h"

#include "library/strings/string_table.h"

#include <charconv>
#include <deque>
#include <sstream>
#include <vector>

namespace kx {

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
        if (ec != std::errc() || p != line.data() + tab)
            continue;
        std::string text;
        for (std::size_t i = tab + 1; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
                text += '\n';
                ++i;
            } else {
                text += line[i];
            }
        }
        texts.push_back(std::move(text));
        entries.push_back(StringEntry{id, nullptr});
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].text = texts[i].c_str();
    registerStringTable(ProgramModule, entries.data(), entries.size());
    return static_cast<int>(entries.size());
}

} // namespace kx
