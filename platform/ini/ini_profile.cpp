/*
 * Reads and edits ini text as a list of lines, so comments, blank lines and lines it cannot
 * interpret stay in place when a key changes. A lookup by file name resolves the path, reads and
 * parses the whole file, and takes the first matching key of the first matching section; no parsed
 * document is kept between calls. Edits change the line list in memory: updatePrivateProfile runs
 * them inside lockedUpdate on the text it is handed, then serializes the result. Section, key and
 * file names compare without regard to ASCII case.
 */
#include "platform/ini/ini_profile.h"

#include "platform/settings/config_home.h"
#include "platform/settings/locked_update.h"
#include "platform/text/cp932.h"

#include <algorithm>

namespace kx::platform {

namespace {

// Strips spaces and tabs only. The result is a view into the caller's text, which must outlive it.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool sameName(std::string_view a, std::string_view b)
{
    // The length test must come first, since this form of std::equal reads as many characters of b
    // as a has. Only A to Z are folded; bytes of multi-byte characters must match exactly.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto low = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return low(x) == low(y);
           });
}

// Folds exactly as sameName compares, so two spellings that match there give one string here; the
// lock file's name relies on this.
std::string foldName(std::string_view s)
{
    std::string r(s);
    for (char &c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// The section name of a "[name]" line.
bool sectionLine(std::string_view line, std::string_view &name)
{
    line = trim(line);
    if (line.size() < 2 || line.front() != '[')
        return false;
    // Text after the first ']' is ignored: "[ Solver ] x" names the section "Solver". A '['
    // without a ']' is no header, so the section above it continues.
    std::size_t close = line.find(']');
    if (close == std::string_view::npos)
        return false;
    name = trim(line.substr(1, close - 1));
    return true;
}

// The key and raw value of a "key=value" line; comments and lines without '=' are not keys.
bool keyLine(std::string_view line, std::string_view &key, std::string_view &value)
{
    std::string_view t = trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[')
        return false;
    // The first '=' splits the line: "a=b=c" is key "a" with value "b=c".
    std::size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = trim(t.substr(0, eq));
    value = trim(t.substr(eq + 1));
    return true;
}

std::string_view withoutByteOrderMark(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    return text;
}

// Text in either encoding the ini is read in; anything else is no ini file of ours.
bool isIniText(std::string_view text)
{
    text = withoutByteOrderMark(text);
    return isValidUtf8(text) || isValidCp932(text);
}

} // namespace

IniDocument IniDocument::parse(std::string_view text)
{
    IniDocument doc;
    text = withoutByteOrderMark(text);
    // Declared outside the branch because text becomes a view into it and is read until the loop
    // ends.
    std::string converted;
    if (!isValidUtf8(text)) {
        converted = cp932ToUtf8(text);
        text = converted;
    }
    std::size_t start = 0;
    // A last line without a break is kept, and a break at the very end adds no empty line: "a\nb"
    // and "a\nb\n" both give two lines.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
            // The first line alone decides the line ending that serialize uses for the whole
            // document.
            if (doc.m_lines.empty())
                doc.m_crlf = true;
        }
        doc.m_lines.emplace_back(line);
        start = end + 1;
    }
    return doc;
}

// Ends every line with a break, the last one too. Text that parse converted from CP932 goes out as
// UTF-8, and a byte order mark is not restored.
std::string IniDocument::serialize() const
{
    std::string out;
    for (const std::string &l : m_lines) {
        out += l;
        out += m_crlf ? "\r\n" : "\n";
    }
    return out;
}

// Gives the first section of that name: its header line and the half-open range [begin, end) up to
// the next header or the end of the document. A later section of the same name is not seen. On
// false the three indexes are left unset.
bool IniDocument::sectionRange(std::string_view section, std::size_t &header, std::size_t &begin,
                               std::size_t &end) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        std::string_view name;
        if (!sectionLine(m_lines[i], name) || !sameName(name, trim(section)))
            continue;
        header = i;
        begin = i + 1;
        end = begin;
        std::string_view other;
        while (end < m_lines.size() && !sectionLine(m_lines[end], other))
            ++end;
        return true;
    }
    return false;
}

bool IniDocument::find(std::string_view section, std::string_view key, std::string &value) const
{
    std::size_t header, begin, end;
    if (!sectionRange(section, header, begin, end))
        return false;
    for (std::size_t i = begin; i < end; ++i) {
        std::string_view k, v;
        if (keyLine(m_lines[i], k, v) && sameName(k, trim(key))) {
            // One pair of matching quotes is removed, which keeps blanks inside them; setAsIs
            // relies on exactly one pair going. A lone quote character stays.
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            value = std::string(v);
            return true;
        }
    }
    return false;
}

// Keys come in file order and in the file's spelling, duplicates included; a missing section gives
// an empty list.
std::vector<std::string> IniDocument::keys(std::string_view section) const
{
    std::vector<std::string> out;
    std::size_t header, begin, end;
    if (!sectionRange(section, header, begin, end))
        return out;
    for (std::size_t i = begin; i < end; ++i) {
        std::string_view k, v;
        if (keyLine(m_lines[i], k, v))
            out.emplace_back(k);
    }
    return out;
}

void IniDocument::set(std::string_view section, std::string_view key, std::string_view value)
{
    // A line break in a value would start a line of its own (a key or section nobody wrote).
    std::string text(value);
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::string line = std::string(trim(key)) + "=" + text;
    std::size_t header, begin, end;
    if (!sectionRange(section, header, begin, end)) {
        if (!m_lines.empty() && !trim(m_lines.back()).empty())
            m_lines.emplace_back();
        m_lines.push_back("[" + std::string(trim(section)) + "]");
        m_lines.push_back(line);
        return;
    }
    // A new key goes after the section's last non-blank line, so blank lines before the next
    // header stay there. With "[A]", "a=1", "", "[B]" lastContent is 1 and the key is inserted at
    // index 2. An empty section gets it right under its header.
    std::size_t lastContent = header;
    for (std::size_t i = begin; i < end; ++i) {
        std::string_view k, v;
        if (keyLine(m_lines[i], k, v) && sameName(k, trim(key))) {
            m_lines[i] = line;
            return;
        }
        if (!trim(m_lines[i]).empty())
            lastContent = i;
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(lastContent + 1), line);
}

bool IniDocument::holdsAsIs(std::string_view value)
{
    return value.find_first_of("\r\n") == std::string_view::npos;
}

// Stores a value so that find returns it unchanged; with a line break in it, returns false and
// leaves the document alone.
bool IniDocument::setAsIs(std::string_view section, std::string_view key, std::string_view value)
{
    if (!holdsAsIs(value))
        return false;
    // A value already in quotes needs a second pair, since find would strip its own: "x" with its
    // quotes is stored as ""x"" and read back as "x".
    const bool enclosed = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                          value.back() == value.front();
    if (trim(value).size() == value.size() && !enclosed) {
        set(section, key, value);
        return true;
    }
    set(section, key, "\"" + std::string(value) + "\"");
    return true;
}

// Removes the first match only, the same line find would have used.
void IniDocument::removeKey(std::string_view section, std::string_view key)
{
    std::size_t header, begin, end;
    if (!sectionRange(section, header, begin, end))
        return;
    for (std::size_t i = begin; i < end; ++i) {
        std::string_view k, v;
        if (keyLine(m_lines[i], k, v) && sameName(k, trim(key))) {
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// Takes everything up to the next header, including comments and blank lines.
void IniDocument::removeSection(std::string_view section)
{
    std::size_t header, begin, end;
    if (sectionRange(section, header, begin, end))
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(end));
}

// A null key removes the whole section, whatever value is; a null value removes the key.
void IniDocument::write(std::string_view section, const char *key, const char *value)
{
    if (!key)
        removeSection(section);
    else if (!value)
        removeKey(section, key);
    else
        set(section, key, value);
}

// A bare name is looked up in configHome(), a name with a directory in that directory. An exact
// match wins over other spellings.
std::filesystem::path resolveIniFile(std::string_view fileName)
{
    std::filesystem::path given{std::string(fileName)};
    std::filesystem::path dir = given.has_parent_path() ? given.parent_path() : configHome();
    std::string name = given.filename().string();
    std::error_code ec;
    if (std::filesystem::exists(dir / name, ec))
        return dir / name;
    // Another spelling of the same name; the lowest in byte order when there are several.
    std::string found;
    // If the directory cannot be opened, ec makes the iterator empty and the name is returned as
    // given.
    for (const auto &entry : std::filesystem::directory_iterator(dir, ec)) {
        std::string candidate = entry.path().filename().string();
        if (sameName(candidate, name) && (found.empty() || candidate < found))
            found = candidate;
    }
    return dir / (found.empty() ? name : found);
}

namespace {

bool readValue(std::string_view section, std::string_view key, std::string_view fileName,
               std::string &value)
{
    auto text = readWholeFile(resolveIniFile(fileName));
    return text && IniDocument::parse(*text).find(section, key, value);
}

} // namespace

// Reads leading digits and stops at the first other character: "12abc" gives 12. The default
// applies only to an empty value; "abc" gives 0.
int32_t profileIntOf(std::string_view value, int32_t defaultValue)
{
    if (value.empty())
        return defaultValue;
    std::size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+'))
        negative = value[i++] == '-';
    unsigned base = 10;
    if (i + 1 < value.size() && value[i] == '0' && (value[i + 1] == 'x' || value[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Unsigned arithmetic wraps as the 32-bit result of the replaced function does.
    uint32_t result = 0;
    for (; i < value.size(); ++i) {
        char c = value[i];
        unsigned d;
        if (c >= '0' && c <= '9')
            d = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        // "0x1F" runs 0, 1, 1 × 16 + 15 = 31; "4294967297" wraps to 1.
        result = result * base + d;
    }
    if (negative)
        result = 0u - result;
    return static_cast<int32_t>(result);
}

int32_t GetPrivateProfileInt(std::string_view section, std::string_view key, int32_t defaultValue,
                             std::string_view fileName)
{
    std::string value;
    if (!readValue(section, key, fileName, value))
        return defaultValue;
    return profileIntOf(value, defaultValue);
}

// The default is used only when the file or key cannot be read; a key with an empty value returns
// an empty string.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue, std::string_view fileName)
{
    std::string value;
    if (readValue(section, key, fileName, value))
        return value;
    // Trailing spaces are cut from the default only, not from a value found in the file.
    while (!defaultValue.empty() && defaultValue.back() == ' ')
        defaultValue.remove_suffix(1);
    return std::string(defaultValue);
}

bool WritePrivateProfileString(std::string_view section, const char *key, const char *value,
                               std::string_view fileName)
{
    return updatePrivateProfile(fileName, [&](IniDocument &doc, bool existed) {
        if (!existed && (!key || !value))
            return false; // nothing to delete in a file that does not exist
        doc.write(section, key, value);
        return true;
    });
}

bool updatePrivateProfile(std::string_view fileName,
                          const std::function<bool(IniDocument &doc, bool existed)> &edit)
{
    std::filesystem::path file = resolveIniFile(fileName);
    // The folded name gives all spellings of one file the same lock: "Quiva.INI" and "quiva.ini"
    // both use ".quiva.ini.lock" beside the file.
    std::filesystem::path lock =
        file.parent_path() / ("." + foldName(file.filename().string()) + ".lock");
    return lockedUpdate(
        file, lock,
        [&](const std::optional<std::string> &old, std::string &content) {
            // The edit must work on the text passed in here, not on an earlier read, or it could
            // undo another writer's change. Without a file it starts from an empty document, and
            // existed tells it so.
            IniDocument doc = old ? IniDocument::parse(*old) : IniDocument{};
            if (!edit(doc, old.has_value()))
                return false;
            content = doc.serialize();
            return true;
        },
        isIniText);
}

} // namespace kx::platform
