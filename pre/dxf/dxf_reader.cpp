#include "pre/dxf/dxf_reader.h"

#include "library/strings/string_table.h"
#include "library/strings/text_format.h"
#include "platform/text/number_text.h"
#include "pre/resources/pre_string_ids.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>

namespace kx::pre::dxf {

namespace {

// Thrown inside the reader when the file cannot be read; readDxf turns it into the refusal.
struct Damaged
{
    std::string message;
};

struct Group
{
    int code = 0;
    std::string_view value; // valid until the next read
    bool cut = false;       // the value line was longer than kMaxLineBytes
};

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::string notACode(long line)
{
    return kx::formatText(prestr::DxfNotAGroupCode, line);
}

// Enough of the start to tell an encoding by: the longest byte-order mark, or a group code's
// first line in EBCDIC.
constexpr std::size_t kSniffBytes = 16;

// The name of the encoding a text starting with `start` is in when it is one the reader cannot
// take; null for UTF-8, Shift_JIS or ASCII.
const char *dxfTextEncoding(std::string_view start)
{
    struct Mark
    {
        std::string_view bytes;
        const char *name;
    };
    // Longer marks first: a UTF-32 mark begins as a UTF-16 one.
    static constexpr Mark kMarks[] = {
        {{"\x00\x00\xFE\xFF", 4}, "UTF-32"},
        {{"\xFF\xFE\x00\x00", 4}, "UTF-32"},
        {"\xDD\x73\x66\x73", "UTF-EBCDIC"},
        {"\x84\x31\x95\x33", "GB18030"},
        {"+/v8", "UTF-7"},
        {"+/v9", "UTF-7"},
        {"+/v+", "UTF-7"},
        {"+/v/", "UTF-7"},
        {"\xF7\x64\x4C", "UTF-1"},
        {"\x0E\xFE\xFF", "SCSU"},
        {"\xFB\xEE\x28", "BOCU-1"},
        {"\xFE\xFF", "UTF-16"},
        {"\xFF\xFE", "UTF-16"},
    };
    for (const Mark &m : kMarks)
        if (start.starts_with(m.bytes))
            return m.name;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(start[i]); };
    // A group code's digit or blank with zero bytes beside it: three for UTF-32, one for UTF-16.
    const auto ascii = [](unsigned char c) { return c >= 0x09 && c < 0x7F; };
    if (start.size() >= 4 && ((ascii(byte(0)) && byte(1) == 0 && byte(2) == 0 && byte(3) == 0) ||
                              (byte(0) == 0 && byte(1) == 0 && byte(2) == 0 && ascii(byte(3)))))
        return "UTF-32";
    if (start.size() >= 2 && ((ascii(byte(0)) && byte(1) == 0) || (byte(0) == 0 && ascii(byte(1)))))
        return "UTF-16";
    // EBCDIC: blanks (0x40), a minus (0x60) and digits (0xF0 to 0xF9) up to its line end.
    bool digit = false;
    for (std::size_t i = 0; i < start.size(); ++i) {
        const unsigned char c = byte(i);
        if (c >= 0xF0 && c <= 0xF9)
            digit = true;
        else if (c == 0x15 || c == 0x25 || c == 0x0D)
            return digit ? "EBCDIC" : nullptr;
        else if (c != 0x40 && c != 0x60)
            return nullptr;
    }
    return nullptr;
}

class GroupReader
{
public:
    explicit GroupReader(const DxfSource &source) : m_source(source) {}

    // The next group; false at the end of the text.
    bool next(Group &g)
    {
        if (m_putBack) {
            m_putBack = false;
            g = m_last;
            return true;
        }
        bool cut = false;
        if (!line(m_codeLine, cut))
            return false;
        const long line = m_line;
        const std::string_view codeLine = trimmed(m_codeLine);
        if (codeLine.empty() && !cut && atEnd())
            return false; // a last empty line
        if (cut)
            throw Damaged{notACode(line)};
        m_last.code = parseCode(codeLine, line);
        if (!this->line(m_valueLine, m_last.cut))
            throw Damaged{kx::text(prestr::DxfEndsInGroup)};
        // Values keep their inner spaces (layer names may have them) but not the line end.
        std::string_view value = m_valueLine;
        if (!value.empty() && value.back() == '\r')
            value.remove_suffix(1);
        m_last.value = value;
        g = m_last;
        return true;
    }
    // The next read returns the last group again.
    void putBack() { m_putBack = true; }
    long lineNumber() const { return m_line; }

private:
    bool fill()
    {
        if (m_done)
            return false;
        m_at = 0;
        m_end = m_source(m_buffer.data(), m_buffer.size());
        m_done = m_end == 0;
        return !m_done;
    }

    bool atEnd() { return m_at == m_end && !fill(); }

    // The encoding of a text the reader cannot take, told by its start (dxfTextEncoding); null
    // for one it can.
    const char *foreignEncoding()
    {
        // The source may hand the text over a byte at a time: the first bytes are gathered.
        while (m_end - m_at < kSniffBytes && !m_done) {
            const std::size_t n = m_source(m_buffer.data() + m_end, m_buffer.size() - m_end);
            m_done = n == 0;
            m_end += n;
        }
        const std::string_view start(m_buffer.data() + m_at, std::min(m_end - m_at, kSniffBytes));
        return dxfTextEncoding(start);
    }

    // The next line without its line feed, its first kMaxLineBytes bytes kept (`cut` says when
    // there were more); false at the end of the text.
    bool line(std::string &out, bool &cut)
    {
        out.clear();
        cut = false;
        if (atEnd())
            return false;
        if (m_line == 0)
            if (const char *encoding = foreignEncoding())
                throw Damaged{kx::formatText(prestr::DxfTextEncoding, encoding)};
        for (;;) {
            if (atEnd())
                break; // a last line without a line feed
            const char *from = m_buffer.data() + m_at;
            const std::size_t left = m_end - m_at;
            const void *feed = std::memchr(from, '\n', left);
            const std::size_t n =
                feed ? static_cast<std::size_t>(static_cast<const char *>(feed) - from) : left;
            // A NUL byte belongs to no text drawing.
            if (std::memchr(from, '\0', n) != nullptr)
                throw Damaged{kx::text(prestr::DxfBinary)};
            const std::size_t keep = std::min(n, kMaxLineBytes - out.size());
            out.append(from, keep);
            cut = cut || keep < n;
            m_at += n;
            if (feed) {
                ++m_at;
                break;
            }
        }
        ++m_line;
        if (m_line == 1 && out.find("Binary DXF") != std::string::npos)
            throw Damaged{kx::text(prestr::DxfBinary)};
        // A byte-order mark before the first group is no part of it.
        if (m_line == 1 && out.starts_with("\xEF\xBB\xBF"))
            out.erase(0, 3);
        return true;
    }

    static int parseCode(std::string_view s, long line)
    {
        int v = 0;
        bool any = false;
        size_t i = 0;
        const bool negative = !s.empty() && s[0] == '-';
        if (negative)
            i = 1;
        for (; i < s.size(); ++i) {
            if (s[i] < '0' || s[i] > '9' || v > 100000)
                throw Damaged{notACode(line)};
            v = v * 10 + (s[i] - '0');
            any = true;
        }
        if (!any)
            throw Damaged{notACode(line)};
        return negative ? -v : v;
    }

    const DxfSource &m_source;
    std::array<char, 64 * 1024> m_buffer{};
    std::size_t m_at = 0;
    std::size_t m_end = 0;
    bool m_done = false;
    long m_line = 0;
    std::string m_codeLine;
    std::string m_valueLine;
    Group m_last;
    bool m_putBack = false;
};

class Parser
{
public:
    explicit Parser(const DxfSource &source) : m_groups(source) {}

    Document run()
    {
        Group g;
        while (m_groups.next(g)) {
            if (g.code != 0)
                continue;
            if (g.value == "EOF")
                break;
            if (g.value != "SECTION")
                continue;
            Group name;
            if (!m_groups.next(name))
                throw Damaged{endsEarly()};
            if (name.code != 2) {
                m_groups.putBack();
                skipSection();
            } else if (name.value == "TABLES") {
                readTables();
            } else if (name.value == "BLOCKS") {
                readBlocks();
            } else if (name.value == "ENTITIES") {
                readEntities(m_doc.entities, "ENDSEC");
            } else {
                skipSection();
            }
        }
        for (const Entity &e : m_doc.entities)
            addLayer(e.layer);
        return std::move(m_doc);
    }

private:
    std::string endsEarly() const { return kx::text(prestr::DxfEndsEarly); }
    // A refusal that names the line being read.

    Group required()
    {
        Group g;
        if (!m_groups.next(g))
            throw Damaged{endsEarly()};
        return g;
    }

    double number(const Group &g)
    {
        double v = 0.0;
        if (g.cut || !platform::parseWholeDouble(g.value, v))
            throw Damaged{kx::formatText(prestr::DxfBadNumber, m_groups.lineNumber())};
        return v;
    }

    int integer(const Group &g)
    {
        int32_t v = 0;
        if (g.cut || !platform::parseWholeInt(g.value, v))
            throw Damaged{kx::formatText(prestr::DxfBadInteger, m_groups.lineNumber())};
        return v;
    }

    // A layer or block name kept: counted against kMaxNameBytes.
    std::string_view keptName(const Group &g)
    {
        if (g.cut)
            throw Damaged{kx::formatText(prestr::DxfNameTooLong, m_groups.lineNumber())};
        m_nameBytes += g.value.size();
        if (m_nameBytes > kMaxNameBytes)
            throw Damaged{kx::formatText(prestr::DxfNamesTooLong, int(kMaxNameBytes >> 20))};
        return g.value;
    }

    // One more figure kept: an entity or a polyline vertex.
    void figure()
    {
        if (++m_figures > kMaxPrimitives)
            throw Damaged{tooManyFiguresMessage()};
    }

    // One more layer-table entry or block definition.
    void tableEntry()
    {
        if (++m_tableEntries > kMaxTableEntries)
            throw Damaged{kx::formatText(prestr::DxfTooManyTableEntries, int(kMaxTableEntries))};
    }

    void addLayer(std::string_view name)
    {
        if (m_layerKeys.insert(nameKey(name)).second)
            m_doc.layers.emplace_back(name);
    }

    void skipSection()
    {
        for (;;) {
            const Group g = required();
            if (g.code == 0 && g.value == "ENDSEC")
                return;
        }
    }

    // Hands each group of the current entry to `take`, up to the next code 0, which is put back.
    template <class Take> void entryGroups(Take &&take)
    {
        for (;;) {
            const Group g = required();
            if (g.code == 0) {
                m_groups.putBack();
                return;
            }
            take(g);
        }
    }

    // Skips the groups of an entry up to the next code 0, which is put back.
    void skipEntry()
    {
        entryGroups([](const Group &) {});
    }

    // The name of the next entry (the value of the next code 0); what is before it is passed over.
    std::string_view nextEntry()
    {
        for (;;) {
            const Group g = required();
            if (g.code == 0)
                return g.value;
        }
    }

    void readTables()
    {
        for (;;) {
            const std::string_view name = nextEntry();
            if (name == "ENDSEC")
                return;
            if (name != "LAYER")
                continue;
            tableEntry();
            entryGroups([&](const Group &f) {
                if (f.code == 2)
                    addLayer(keptName(f));
            });
        }
    }

    void readBlocks()
    {
        for (;;) {
            const std::string_view name = nextEntry();
            if (name == "ENDSEC")
                return;
            if (name != "BLOCK")
                continue;
            tableEntry();
            Block b;
            entryGroups([&](const Group &f) {
                if (f.code == 2)
                    b.name = keptName(f);
                else if (f.code == 10)
                    b.baseX = number(f);
                else if (f.code == 20)
                    b.baseY = number(f);
            });
            readEntities(b.entities, "ENDBLK");
            skipEntry();
            m_doc.blocks.push_back(std::move(b));
        }
    }

    void readEntities(std::vector<Entity> &out, std::string_view terminator)
    {
        for (;;) {
            const std::string_view name = nextEntry();
            if (name == terminator)
                return;
            if (name == "ENDSEC" || name == "EOF" || name == "SECTION")
                throw Damaged{endsEarly()};
            const bool kept = name == "POINT" || name == "LINE" || name == "ARC" ||
                              name == "CIRCLE" || name == "INSERT" || name == "POLYLINE" ||
                              name == "LWPOLYLINE";
            if (kept)
                figure();
            Entity e;
            if (name == "POINT")
                e.kind = Entity::Kind::Point;
            else if (name == "LINE")
                e.kind = Entity::Kind::Line;
            else if (name == "ARC")
                e.kind = Entity::Kind::Arc;
            else if (name == "CIRCLE")
                e.kind = Entity::Kind::Circle;
            else if (name == "INSERT")
                e.kind = Entity::Kind::Insert;
            else if (name == "POLYLINE") {
                if (readPolyline(e))
                    out.push_back(std::move(e));
                continue;
            } else if (name == "LWPOLYLINE") {
                readLightPolyline(e);
                out.push_back(std::move(e));
                continue;
            } else {
                skipEntry();
                continue;
            }
            readEntity(e);
            out.push_back(std::move(e));
        }
    }

    // The groups every entity shares; false for a group that is not one of them.
    bool common(Entity &e, const Group &g)
    {
        switch (g.code) {
        case 8:
            e.layer = keptName(g);
            return true;
        case 67:
            e.paperSpace = integer(g) != 0;
            return true;
        case 230:
            e.flipped = number(g) < 0.0;
            return true;
        default:
            return false;
        }
    }

    void readEntity(Entity &e)
    {
        const bool insert = e.kind == Entity::Kind::Insert;
        entryGroups([&](const Group &g) {
            if (common(e, g))
                return;
            switch (g.code) {
            case 10:
                e.x = number(g);
                break;
            case 20:
                e.y = number(g);
                break;
            case 11:
                e.x2 = number(g);
                break;
            case 21:
                e.y2 = number(g);
                break;
            case 40:
                e.radius = number(g);
                break;
            case 50:
                e.angle1 = number(g);
                break;
            case 51:
                e.angle2 = number(g);
                break;
            case 2:
                if (insert)
                    e.block = keptName(g);
                break;
            case 41:
                if (insert)
                    e.scaleX = number(g);
                break;
            case 42:
                if (insert)
                    e.scaleY = number(g);
                break;
            case 44:
                if (insert)
                    e.columnSpacing = number(g);
                break;
            case 45:
                if (insert)
                    e.rowSpacing = number(g);
                break;
            case 70:
                if (insert)
                    e.columns = integer(g);
                break;
            case 71:
                if (insert)
                    e.rows = integer(g);
                break;
            default:
                break;
            }
        });
        if (e.layer.empty())
            e.layer = "0";
    }

    // POLYLINE, its VERTEX records and SEQEND. False for polyface and mesh polylines, which hold
    // faces, not a line.
    bool readPolyline(Entity &e)
    {
        e.kind = Entity::Kind::Polyline;
        int flags = 0;
        entryGroups([&](const Group &g) {
            if (!common(e, g) && g.code == 70)
                flags = integer(g);
        });
        e.closed = (flags & 1) != 0;
        // A 3-D polyline lies in world coordinates; only plane ones follow the extrusion.
        if (flags & 8)
            e.flipped = false;
        for (;;) {
            const std::string_view name = nextEntry();
            if (name == "SEQEND") {
                skipEntry();
                break;
            }
            if (name != "VERTEX")
                throw Damaged{kx::text(prestr::DxfPolylineWithoutEnd)};
            Vertex v;
            int vertexFlags = 0;
            entryGroups([&](const Group &f) {
                switch (f.code) {
                case 10:
                    v.x = number(f);
                    break;
                case 20:
                    v.y = number(f);
                    break;
                case 42:
                    v.bulge = number(f);
                    break;
                case 70:
                    vertexFlags = integer(f);
                    break;
                default:
                    break;
                }
            });
            if ((vertexFlags & 128) == 0) {
                figure();
                e.vertices.push_back(v);
            }
        }
        if (e.layer.empty())
            e.layer = "0";
        return (flags & (16 | 64)) == 0;
    }

    void readLightPolyline(Entity &e)
    {
        e.kind = Entity::Kind::Polyline;
        entryGroups([&](const Group &g) {
            if (common(e, g))
                return;
            switch (g.code) {
            case 70:
                e.closed = (integer(g) & 1) != 0;
                break;
            case 10:
                figure();
                e.vertices.push_back({number(g), 0.0, 0.0});
                break;
            case 20:
                if (!e.vertices.empty())
                    e.vertices.back().y = number(g);
                break;
            case 42:
                if (!e.vertices.empty())
                    e.vertices.back().bulge = number(g);
                break;
            default:
                break;
            }
        });
        if (e.layer.empty())
            e.layer = "0";
    }

    GroupReader m_groups;
    Document m_doc;
    std::unordered_set<std::string> m_layerKeys;
    long m_figures = 0;
    long m_tableEntries = 0;
    std::size_t m_nameBytes = 0;
};

} // namespace

std::string tooManyFiguresMessage()
{
    return kx::formatText(prestr::DxfTooManyFigures, int(kMaxPrimitives));
}

ReadResult readDxf(const DxfSource &source)
{
    ReadResult r;
    try {
        r.document = Parser(source).run();
        r.ok = true;
    } catch (const Damaged &d) {
        r.message = d.message;
    }
    return r;
}

ReadResult readDxf(std::string_view text)
{
    return readDxf([&text](char *buffer, std::size_t size) {
        const std::size_t n = std::min(size, text.size());
        std::memcpy(buffer, text.data(), n);
        text.remove_prefix(n);
        return n;
    });
}

std::string nameKey(std::string_view name)
{
    std::string key(name);
    for (char &c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

} // namespace kx::pre::dxf
