/*
 * Turns registry key paths into one text file per program key and reads and writes the typed
 * values in it. A read goes from fileFor to storeFileNow, which shares a parsed document whose
 * names are already folded; a write goes through updateKey, which parses, edits and serializes a
 * RegDocument of its own inside lockedUpdate. Both sides parse through parseIndexed, so they agree
 * on which lines count. What serialize writes must stay readable to parseValueLine: one line it
 * refuses makes the whole file count as damaged at the next write.
 */
#include "platform/settings/registry_store.h"

#include "platform/formats/little_endian.h"
#include "platform/settings/config_home.h"
#include "platform/settings/locked_update.h"
#include "platform/settings/registry_index.h"
#include "platform/text/cp932.h"
#include "platform/text/number_text.h"

namespace kx::platform {

namespace {

// Compared as a whole line, version number included, so a file that starts with "kxreg 2" is not
// taken for a store file.
constexpr std::string_view Header = "kxreg 1";

// Must treat letters just as RegistryStore::fold does: RegDocument looks names up with this,
// IndexedDocument with folded map keys, and a difference would let a reader and a writer disagree
// on whether a name exists.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// Joins the components from `from` up to but not including `to`; an empty range gives "", the path
// of the program key. Testing `s` for emptiness places the separators correctly only because
// splitKeyPath yields no empty components.
std::string joinPath(const std::vector<std::string> &parts, std::size_t from, std::size_t to)
{
    std::string s;
    for (std::size_t i = from; i < to; ++i) {
        if (!s.empty())
            s += '\\';
        s += parts[i];
    }
    return s;
}

// The inverse of readQuoted. Line ends have to be escaped because the file is split into lines
// before any quote is looked at. Bytes from 0x80 up pass through unchanged, which keeps UTF-8 text
// legible in the file.
void appendQuoted(std::string &out, std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (b < 0x20 || b == 0x7F) {
                out += "\\x";
                // High digit first, always two digits: byte 0x01 becomes \x01, which readQuoted
                // turns back as 0 * 16 + 1.
                out += hex[b >> 4];
                out += hex[b & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted text at `pos` (after blanks); false when it is not one.
bool readQuoted(std::string_view line, std::size_t &pos, std::string &out)
{
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    if (pos >= line.size() || line[pos] != '"')
        return false;
    ++pos;
    // `out` is cleared only once an opening quote is found, and it holds a partial text when the
    // closing quote is missing, so callers use it only after true.
    out.clear();
    while (pos < line.size()) {
        char c = line[pos++];
        if (c == '"')
            return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (pos >= line.size())
            return false;
        char e = line[pos++];
        switch (e) {
        case '\\':
            out += '\\';
            break;
        case '"':
            out += '"';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            // Both digits must lie within the line. With pos at 5 in a line of 6 characters just
            // one is left, and 7 > 6 refuses it before line[pos + 1] is read.
            if (pos + 2 > line.size())
                return false;
            int hi = hexDigit(line[pos]), lo = hexDigit(line[pos + 1]);
            if (hi < 0 || lo < 0)
                return false;
            out += static_cast<char>(hi * 16 + lo);
            pos += 2;
            break;
        }
        default:
            return false;
        }
    }
    return false;
}

// Gives an empty word at the end of the line, which the callers then refuse as an unknown kind or
// a missing number. Only the space separates words; a tab is part of a word.
std::string_view readWord(std::string_view line, std::size_t &pos)
{
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    std::size_t start = pos;
    while (pos < line.size() && line[pos] != ' ')
        ++pos;
    return line.substr(start, pos - start);
}

// Lets trailing spaces pass and nothing else, so a comment after a value on the same line makes
// that line unreadable.
bool atLineEnd(std::string_view line, std::size_t pos)
{
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    return pos == line.size();
}

// Signs are refused here, and the whole word must be consumed, so "12x" fails. Reading into 64
// bits lets the range test see an overflow: 4294967295 passes, 4294967296 does not.
bool readUnsigned(std::string_view word, uint32_t &out)
{
    int64_t v = 0;
    if (word.empty() || word[0] == '-' || word[0] == '+' || parseInt64(word, v) != word.size() ||
        v < 0 || v > 0xFFFFFFFFLL)
        return false;
    out = static_cast<uint32_t>(v);
    return true;
}

// Reads what follows the word "value". On false, `name` and `value` may be partly filled, so the
// caller must drop both.
bool parseValueLine(std::string_view line, std::size_t pos, std::string &name, RegValue &value)
{
    if (!readQuoted(line, pos, name))
        return false;
    std::string_view kind = readWord(line, pos);
    value = RegValue{};
    if (kind == "sz") {
        std::string text;
        if (!readQuoted(line, pos, text) || !atLineEnd(line, pos))
            return false;
        value.type = regtype::Sz;
        value.data.assign(text.begin(), text.end());
        // The file leaves out the closing NUL and the stored data has it, so it is added back
        // here: "ab" gives the three bytes 61 62 00.
        value.data.push_back(0);
        return true;
    }
    if (kind == "dword") {
        uint32_t v;
        if (!readUnsigned(readWord(line, pos), v) || !atLineEnd(line, pos))
            return false;
        value.type = regtype::Dword;
        // Lowest byte first, whatever the byte order of the machine: 258 gives 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            value.data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return true;
    }
    if (kind == "hex") {
        if (!readUnsigned(readWord(line, pos), value.type))
            return false;
        std::string_view bytes = readWord(line, pos);
        if (!atLineEnd(line, pos))
            return false;
        // A lone '-' stands for no bytes; the type has been read by now and the data is still
        // empty from the reset above.
        if (bytes == "-")
            return true;
        if (bytes.size() % 2 != 0)
            return false;
        for (std::size_t i = 0; i < bytes.size(); i += 2) {
            int hi = hexDigit(bytes[i]), lo = hexDigit(bytes[i + 1]);
            if (hi < 0 || lo < 0)
                return false;
            value.data.push_back(static_cast<uint8_t>(hi * 16 + lo));
        }
        return true;
    }
    return false;
}

// Texts written in the readable form: a valid UTF-8 text with one NUL, at the end.
bool isPlainText(const RegValue &v)
{
    if (v.type != regtype::Sz || v.data.empty() || v.data.back() != 0)
        return false;
    std::string_view text(reinterpret_cast<const char *>(v.data.data()), v.data.size() - 1);
    // Only the last byte may be NUL: the sz form adds exactly one when read, and the bytes in
    // front of it must be valid UTF-8. A text that fails either test goes to the hex form, which
    // keeps its bytes exactly.
    return text.find('\0') == std::string_view::npos && isValidUtf8(text);
}

// A path component as a file or folder name.
std::string fileComponent(std::string_view name)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string s;
    // Folding comes before escaping, so every ASCII spelling of a key leads to the same file on a
    // file system that tells letter case apart.
    for (char c : RegistryStore::fold(name)) {
        auto b = static_cast<unsigned char>(c);
        // The dot is left out on purpose of the path rules: ".." becomes "%2E%2E" and cannot climb
        // out of the folder, and a component named "a.kxreg" becomes "a%2Ekxreg", so its folder
        // cannot clash with the file of key "a". '%' is escaped too, which keeps different folded
        // names apart.
        bool safe = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                    c == ' ' || b >= 0x80;
        if (safe) {
            s += c;
        } else {
            s += '%';
            s += hex[b >> 4];
            s += hex[b & 15];
        }
    }
    return s;
}

// These names are part of the path on disk; changing one would leave the values stored under it
// unfound.
const char *rootFolder(RegRoot root)
{
    switch (root) {
    case RegRoot::ClassesRoot:
        return "classes_root";
    case RegRoot::CurrentUser:
        return "current_user";
    case RegRoot::LocalMachine:
        return "local_machine";
    }
    return "current_user";
}

} // namespace

// Compares the path as it stands, without splitting it: "Print\" does not find "Print". Callers
// pass the joined form that fileFor gives. The pointer is good only until a key is added to
// `keys`.
RegDocument::Key *RegDocument::findKey(std::string_view path)
{
    for (Key &k : keys)
        if (sameName(k.path, path))
            return &k;
    return nullptr;
}

const RegDocument::Key *RegDocument::findKey(std::string_view path) const
{
    // Casting const away is sound here because the other overload only searches.
    return const_cast<RegDocument *>(this)->findKey(path);
}

const RegValue *RegDocument::Key::find(std::string_view name) const
{
    for (const auto &[n, v] : values)
        if (sameName(n, name))
            return &v;
    return nullptr;
}

bool RegDocument::Key::set(std::string_view name, const RegValue &value)
{
    for (auto &nv : values)
        if (sameName(nv.first, name)) {
            // Type and bytes must both match. The false travels through updateKey, which then
            // leaves the file unwritten.
            if (nv.second == value)
                return false;
            nv.second = value;
            return true;
        }
    values.emplace_back(std::string(name), value);
    return true;
}

RegDocument::Key &RegDocument::ensureKey(std::string_view path)
{
    std::vector<std::string> parts = RegistryStore::splitKeyPath(path);
    Key *key = nullptr;
    // Starts at n = 0, the empty path, so the program key itself exists first. "Print\Fonts" makes
    // "", "Print" and "Print\Fonts" in that order, and the loop runs at least once, so `key` is
    // not null at the end.
    for (std::size_t n = 0; n <= parts.size(); ++n) {
        std::string p = joinPath(parts, 0, n);
        key = findKey(p);
        if (!key) {
            keys.push_back(Key{p, {}});
            // Taken again after each push_back, which may move the vector's elements. The
            // reference returned is likewise valid only until the next key is added.
            key = &keys.back();
        }
    }
    return *key;
}

namespace {

// Calls `line` with each line that is neither blank nor a comment, without its line end and
// leading blanks, until it returns false.
template <typename Line> void forEachContentLine(std::string_view text, Line line)
{
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a line end still counts; `start` then becomes size + 1 and ends the
        // loop.
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view l = text.substr(start, end - start);
        start = end + 1;
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        std::size_t pos = 0;
        while (pos < l.size() && (l[pos] == ' ' || l[pos] == '\t'))
            ++pos;
        if (pos == l.size() || l[pos] == '#')
            continue;
        if (!line(l.substr(pos)))
            return;
    }
}

} // namespace

bool isStoreText(std::string_view text)
{
    // A file with nothing in it (but comments) is an empty store, not a foreign file.
    bool store = true;
    forEachContentLine(text, [&](std::string_view line) {
        store = line == Header;
        // Stops after the first content line: it alone decides.
        return false;
    });
    return store;
}

namespace {

// Reads the lines after the header of a store file into `doc`; false when a line could not be
// read (it is skipped: its value reads as missing).
bool readStoreLines(std::string_view text, IndexedDocument &doc)
{
    // The key that value lines belong to. It stays NoKey until a key line is read, so a value line
    // ahead of any key is refused.
    std::size_t current = IndexedDocument::NoKey;
    bool headerSeen = false, whole = true;
    forEachContentLine(text, [&](std::string_view line) {
        // The first content line is the header, which the callers have checked with isStoreText;
        // it is passed over here without a second look.
        if (!headerSeen) {
            headerSeen = true;
            return true;
        }
        std::size_t pos = 0;
        std::string_view word = readWord(line, pos);
        bool read = false;
        if (word == "key") {
            std::string path;
            read = readQuoted(line, pos, path) && atLineEnd(line, pos);
            // The values of an unreadable key are not misfiled.
            current = read ? doc.ensureKey(path) : IndexedDocument::NoKey;
            // A path that is quoted correctly but deeper than MaxKeyDepth also counts as unread,
            // so a write does not drop its values unnoticed.
            read = read && current != IndexedDocument::NoKey;
        } else if (word == "value" && current != IndexedDocument::NoKey) {
            std::string name;
            RegValue value;
            read = parseValueLine(line, pos, name, value);
            if (read)
                doc.setValue(current, std::move(name), std::move(value));
        }
        // One bad line makes the result false for good, yet reading goes on so that later values
        // are still found.
        whole = whole && read;
        return true;
    });
    return whole;
}

// Whether `text` is a store file every line of which the store reads.
bool isWholeStoreText(std::string_view text)
{
    // The document is built only to be thrown away: whether a line is readable depends on the key
    // lines before it and their depth, so the lines cannot be judged one at a time.
    IndexedDocument doc;
    return isStoreText(text) && readStoreLines(text, doc);
}

} // namespace

IndexedDocument parseIndexed(std::string_view text, bool *readable)
{
    IndexedDocument doc;
    const bool store = isStoreText(text);
    if (readable)
        *readable = store;
    // A file of another kind or version is not read rather than misread.
    if (store)
        readStoreLines(text, doc);
    return doc;
}

RegDocument RegDocument::parse(std::string_view text, bool *readable)
{
    // Parsing through the index keeps the cost in step with the length of the text; set and
    // ensureKey of RegDocument would scan the earlier entries for every line.
    return parseIndexed(text, readable).takeDocument();
}

std::string RegDocument::serialize() const
{
    static const char hex[] = "0123456789abcdef";
    std::string out = "# kx2d settings of one program key, kept by the programs\n";
    out += Header;
    out += '\n';
    for (const Key &k : keys) {
        out += "key ";
        appendQuoted(out, k.path);
        out += '\n';
        for (const auto &[name, v] : k.values) {
            out += "value ";
            appendQuoted(out, name);
            // The order of the forms matters: hex can hold any value, so it comes last. A Dword of
            // three bytes 1, 2, 3 is written as "hex 4 010203", because the dword form would bring
            // back four bytes.
            if (isPlainText(v)) {
                out += " sz ";
                appendQuoted(out, std::string_view(reinterpret_cast<const char *>(v.data.data()),
                                                   v.data.size() - 1));
            } else if (v.type == regtype::Dword && v.data.size() == 4) {
                const uint32_t d = readLe32(v.data, 0);
                out += " dword " + std::to_string(d);
            } else {
                out += " hex " + std::to_string(v.type) + " ";
                // Without the mark an empty value would leave no word after its type.
                if (v.data.empty())
                    out += '-';
                for (uint8_t b : v.data) {
                    out += hex[b >> 4];
                    out += hex[b & 15];
                }
            }
            out += '\n';
        }
    }
    return out;
}

RegistryStore::RegistryStore(std::filesystem::path folder) : m_folder(std::move(folder)) {}

RegistryStore RegistryStore::forUser()
{
    return RegistryStore(configHome() / ConfigFolderName / "registry");
}

std::vector<std::string> RegistryStore::splitKeyPath(std::string_view keyPath)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Runs while start <= size; after the last component `start` is size + 1. "\a\\b\" gives "a"
    // and "b", since the empty stretches fail the test end > start.
    while (start <= keyPath.size()) {
        std::size_t end = keyPath.find('\\', start);
        if (end == std::string_view::npos)
            end = keyPath.size();
        if (end > start)
            parts.emplace_back(keyPath.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Changes only the bytes 'A' to 'Z', so UTF-8 sequences stay whole and the result does not depend
// on the locale. File names, map keys and sameName all rest on this one rule.
std::string RegistryStore::fold(std::string_view name)
{
    std::string s(name);
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::filesystem::path RegistryStore::fileFor(RegRoot root, std::string_view keyPath,
                                             std::string *relative) const
{
    std::vector<std::string> parts = splitKeyPath(keyPath);
    // With six components, such as "Software\Calbrendo\Plumera\Fenlo\PreProcessor\MRU", depth is
    // 5: four become folders, the fifth names the file and "MRU" is the relative path. A shorter
    // path gets a file of its own at its own depth, with "" as the relative path.
    std::size_t depth = std::min(parts.size(), ProgramKeyDepth);
    std::filesystem::path p = m_folder / rootFolder(root);
    if (depth == 0) {
        // No component can produce this name: fileComponent follows each '%' with two upper-case
        // hex digits, and 'r' is not one.
        p /= "%root.kxreg";
    } else {
        for (std::size_t i = 0; i + 1 < depth; ++i)
            p /= fileComponent(parts[i]);
        p /= fileComponent(parts[depth - 1]) + ".kxreg";
    }
    if (relative)
        *relative = joinPath(parts, depth, parts.size());
    return p;
}

bool RegistryStore::keyExists(RegRoot root, std::string_view keyPath) const
{
    std::string rel;
    const auto doc = storeFileNow(fileFor(root, keyPath, &rel));
    return doc && doc->findKey(rel) != nullptr;
}

long RegistryStore::updateKey(RegRoot root, std::string_view keyPath,
                              const std::function<bool(RegDocument::Key &)> &edit)
{
    std::string rel;
    std::filesystem::path file = fileFor(root, keyPath, &rel);
    // The limit counts from the program key, so a full path may have 5 + 16 = 21 components.
    // Checked before the lock is taken, and nothing is written.
    if (splitKeyPath(rel).size() > IndexedDocument::MaxKeyDepth)
        return regstatus::InvalidParameter; // a key no reader of the file would find
    bool ok = lockedUpdate(
        file, lockPath(),
        [&](const std::optional<std::string> &old, std::string &content) {
            RegDocument doc = old ? RegDocument::parse(*old) : RegDocument{};
            // Must be asked before ensureKey, which would add the key and make the answer true in
            // every case.
            bool existed = doc.findKey(rel) != nullptr;
            // `edit` stands on the left of || so that it runs for a new key too. A key just made
            // has to be written even when `edit` changed nothing; createKey depends on that.
            bool changed = edit(doc.ensureKey(rel)) || !existed;
            if (changed)
                content = doc.serialize();
            return changed;
        },
        // A file of another kind or version, or with lines the store cannot read (a write would
        // drop them), is kept for the user whole; the new file carries over every value the
        // store reads in it (none of a file of another kind).
        isWholeStoreText, DamagedText::Given);
    // Comes after the update, when the file has its new content; the next storeFileNow must then
    // read it afresh instead of trusting its times.
    forgetStoreFile(file);
    return ok ? regstatus::Success : regstatus::AccessDenied;
}

long RegistryStore::createKey(RegRoot root, std::string_view keyPath)
{
    // Spares the lock when the key is there. If another process makes the key after this test,
    // updateKey finds it under the lock and writes nothing.
    if (keyExists(root, keyPath))
        return regstatus::Success;
    return updateKey(root, keyPath, [](RegDocument::Key &) { return false; });
}

long RegistryStore::setValue(RegRoot root, std::string_view keyPath, std::string_view name,
                             const RegValue &value)
{
    return updateKey(root, keyPath, [&](RegDocument::Key &key) { return key.set(name, value); });
}

long RegistryStore::queryValue(RegRoot root, std::string_view keyPath, std::string_view name,
                               RegValue &out) const
{
    std::string rel;
    const auto doc = storeFileNow(fileFor(root, keyPath, &rel));
    const RegValue *value = doc ? doc->findValue(rel, name) : nullptr;
    if (!value)
        return regstatus::FileNotFound;
    // A copy, since the document is shared with other readers. When the value is missing, `out`
    // keeps what it held.
    out = *value;
    return regstatus::Success;
}

} // namespace kx::platform
