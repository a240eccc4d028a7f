/*
 * Holds an editable copy of a model's materials and writes it back on request. The constructor
 * fills the copy, the editing calls touch nothing else, and apply carries it into the model and,
 * given a library and a valid row, into one file per material. Names and values are parallel lists
 * with one index, and m_current picks the entry that the single-material calls work on, -1 meaning
 * none. The row's letters decide which slots paste, readFile and the table use; '.' marks a slot
 * without a parameter. MaterialTableGrid lays the same data out as a table.
 */
#include "pre/model_editors/material_editor.h"

#include "library/grid/grid_ex_core.h"
#include "library/strings/string_table.h"
#include "model/material_table.h"
#include "pre/resources/pre_string_ids.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <sstream>

namespace kx::pre {

namespace {

// Splits at spaces, tabs and carriage returns, so the "\r" of a Windows line end does not stick to
// the last number. Runs of separators yield no empty tokens.
std::vector<std::string> tokens(const std::string &line)
{
    std::vector<std::string> t;
    std::string cur;
    for (char ch : line) {
        if (ch == ' ' || ch == '\t' || ch == '\r') {
            if (!cur.empty())
                t.push_back(std::move(cur));
            // A moved-from string has an unspecified value, so it is cleared before the next token
            // is collected.
            cur.clear();
        } else {
            cur += ch;
        }
    }
    if (!cur.empty())
        t.push_back(cur);
    return t;
}

} // namespace

// from_chars ignores the locale but accepts neither leading blanks nor a plus sign, so both are
// skipped by hand. `out` is left alone when the text is refused.
bool parseMaterialValue(const std::string &text, float &out)
{
    double v = 0;
    const char *b = text.data();
    const char *e = b + text.size();
    while (b < e && *b == ' ')
        ++b;
    if (b < e && *b == '+')
        ++b;
    const auto [end, ec] = std::from_chars(b, e, v);
    // The whole text must be used up, so "12x" fails. from_chars also reads "inf" and "nan", which
    // isfinite rejects, and the limit lies just under the largest float, so the cast below cannot
    // overflow.
    if (ec != std::errc() || end != e || !std::isfinite(v) || std::fabs(v) > 3.4e38)
        return false;
    out = static_cast<float>(v);
    return true;
}

// Slots start at 0, then 4 and 5 get fixed values, and last the letters' own defaults overwrite
// them. The 5.0 goes in only when the row has no letter for slot 4.
std::array<float, model::kMaterialValues> MaterialEditor::defaults(int row)
{
    std::array<float, model::kMaterialValues> v{};
    if (model::parameterLetter(row, 4) == '.')
        v[4] = 5.0f;
    v[5] = 40.0f;
    for (int k = 0; k < model::kMaterialSlots; ++k)
        if (const auto d = model::letterDefault(model::parameterLetter(row, k)))
            v[k] = *d;
    return v;
}

MaterialEditor::MaterialEditor(const model::ModelData &s)
{
    m_row = model::materialModelRow(s.MaterialModel, s.NonlinearModel);
    // The smallest of the three limits keeps every index valid in both lists: a count of 3 with 2
    // names gives 2 materials.
    const int n = std::min<int>({int(s.materialCount), int(s.MaterialNames.size()), kMaxMaterials});
    m_names.assign(s.MaterialNames.begin(), s.MaterialNames.begin() + n);
    m_original = m_names;
    for (int i = 0; i < n; ++i) {
        std::array<float, model::kMaterialValues> v;
        // The model's table is flat: material i starts at i * kMaterialValues.
        for (int k = 0; k < model::kMaterialValues; ++k)
            v[k] = s.MaterialTable[std::size_t(i) * model::kMaterialValues + k];
        m_values.push_back(v);
    }
    m_originalValues = m_values;
    if (n > 0)
        m_current = 0;
}

char MaterialEditor::letter(int slot) const
{
    return model::parameterLetter(m_row, slot);
}

// An index outside the list leaves the selection as it was.
void MaterialEditor::select(int index)
{
    if (index >= 0 && index < count())
        m_current = index;
}

float MaterialEditor::value(int slot) const
{
    if (m_current < 0 || slot < 0 || slot >= model::kMaterialValues)
        return 0.0f;
    return m_values[m_current][slot];
}

// Ignores the call when no material is current, the slot is out of range or the value is not
// finite.
void MaterialEditor::setValue(int slot, float v)
{
    if (m_current >= 0 && slot >= 0 && slot < model::kMaterialValues && std::isfinite(v))
        m_values[m_current][slot] = v;
}

int MaterialEditor::brush() const
{
    return m_current < 0 ? 0 : m_names[m_current].brushIndex;
}

// The brush is assigned even when another material has it; the return value only reports the first
// such material. A refused call also returns -1.
int MaterialEditor::setBrush(int b)
{
    if (m_current < 0 || b < 0 || b >= model::kMaterialBrushCount)
        return -1;
    int other = -1;
    for (int i = 0; i < count() && other < 0; ++i)
        if (i != m_current && m_names[i].brushIndex == b)
            other = i;
    m_names[m_current].brushIndex = b;
    return other;
}

std::vector<std::string> MaterialEditor::namesExcept(int index) const
{
    std::vector<std::string> out;
    for (int i = 0; i < count(); ++i)
        if (i != index)
            out.push_back(m_names[i].name);
    return out;
}

// No index equals -1, so the name is compared with those of all materials.
NameProblem MaterialEditor::checkNewName(const std::string &name) const
{
    return checkMaterialName(name, namesExcept(-1));
}

int MaterialEditor::add(const std::string &name, NameProblem &problem)
{
    problem = checkNewName(name);
    if (problem != NameProblem::None)
        return -1;
    // The values are appended only after the name was accepted, which keeps both lists the same
    // length.
    if (!model::addMaterialName(m_names, name))
        return -2;
    m_values.push_back(defaults(m_row));
    m_current = count() - 1;
    return m_current;
}

NameProblem MaterialEditor::rename(int index, const std::string &name)
{
    if (index < 0 || index >= count())
        return NameProblem::Empty;
    // An unchanged name succeeds without being checked again.
    if (m_names[index].name == name)
        return NameProblem::None;
    const NameProblem p = checkMaterialName(name, namesExcept(index));
    if (p == NameProblem::None)
        m_names[index].name = name;
    return p;
}

// Handles the text line by line: an existing name has its values overwritten, an unknown one is
// registered through add. The material of the last line taken ends up current.
int MaterialEditor::paste(const std::string &text, std::vector<std::string> &refused)
{
    std::istringstream in(text);
    int taken = 0;
    bool first = true;
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> t = tokens(line);
        if (t.empty())
            continue;
        // Only the first line with tokens can be the heading; the same word further down is
        // treated as a material name.
        if (first && t[0] == kx::text(prestr::MaterialNameHeading)) {
            first = false;
            continue; // the heading names the columns in the fields' order
        }
        first = false;
        int index = model::findMaterialName(m_names, t[0]);
        if (index < 0) {
            NameProblem p;
            index = add(t[0], p);
            if (index < 0) {
                refused.push_back(line);
                continue;
            }
        }
        m_current = index;
        std::size_t next = 1;
        bool ok = true;
        // Tokens are matched to the slots that have a letter. With letters in slots 0, 1 and 3
        // only, the tokens 1, 2 and 3 after the name go to those slots. A shorter line leaves the
        // remaining slots unchanged.
        for (int k = 0; k < model::kMaterialSlots && next < t.size(); ++k) {
            if (letter(k) == '.')
                continue;
            float v;
            // The token is consumed even when it cannot be read, so the numbers after it still
            // reach their own slots.
            if (parseMaterialValue(t[next++], v))
                m_values[index][k] = v;
            else
                ok = false;
        }
        // Such a line is listed as refused and still counted as taken, since its readable numbers
        // were stored.
        if (!ok)
            refused.push_back(line);
        ++taken;
    }
    return taken;
}

// Looks only at the first line that has tokens. Text without any yields false, as there is nothing
// to ask about.
bool MaterialEditor::pasteLacksHeading(const std::string &text)
{
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> t = tokens(line);
        if (!t.empty())
            return t[0] != kx::text(prestr::MaterialNameHeading);
    }
    return false;
}

bool MaterialEditor::readFile(const std::filesystem::path &file, MaterialFileProblem *problem)
{
    if (m_current < 0)
        return false;
    const MaterialRecords r = MaterialLibrary::read(file, problem);
    bool any = false;
    for (int k = 0; k < model::kMaterialSlots; ++k) {
        const char l = letter(k);
        if (l == '.')
            continue;
        // A letter missing from the file, or with a value that is not finite, leaves the slot as
        // it was.
        if (const auto it = r.find(l); it != r.end() && std::isfinite(it->second)) {
            m_values[m_current][k] = it->second;
            any = true;
        }
    }
    return any;
}

// Compares entry by entry and writes only differences into the model, so the notices at the end go
// out only for real changes. The editor's own copy stays as it is.
MaterialEditor::Applied MaterialEditor::apply(model::ModelData &s,
                                              const MaterialLibrary *library) const
{
    Applied a;
    const int n = count();
    if (int(s.MaterialNames.size()) > n)
        s.MaterialNames.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        // New materials go to the end of the list, so an index at or past the opening count marks
        // one.
        const bool isNew = i >= int(m_original.size());
        if (isNew) {
            s.MaterialNames.resize(std::max<std::size_t>(s.MaterialNames.size(), i + 1));
            s.MaterialNames[i] = m_names[i];
            a.valuesOrNames = a.brushes = true;
        } else {
            if (s.MaterialNames[i].name != m_names[i].name) {
                s.MaterialNames[i].name = m_names[i].name;
                a.valuesOrNames = true;
            }
            if (s.MaterialNames[i].brushIndex != m_names[i].brushIndex) {
                s.MaterialNames[i].brushIndex = m_names[i].brushIndex;
                a.brushes = true;
            }
        }
        bool valuesChanged = isNew;
        for (int k = 0; k < model::kMaterialValues; ++k) {
            float &stored = s.MaterialTable[std::size_t(i) * model::kMaterialValues + k];
            // Comparing the bits treats a NaN as equal to its own copy, where != would report a
            // change each time. It also tells 0.0 from -0.0.
            if (std::memcmp(&stored, &m_values[i][k], sizeof(float)) != 0) {
                stored = m_values[i][k];
                valuesChanged = true;
            }
        }
        a.valuesOrNames = a.valuesOrNames || valuesChanged;
        // Every material's file, changed or not: the library follows the model confirmed last.
        if (library && m_row >= 0) {
            MaterialFileProblem why = MaterialFileProblem::None;
            if (library->write(m_names[i].name, m_row, m_values[i].data(), &why)) {
                a.written.push_back(m_names[i].name);
            } else {
                // Both lists grow together, so a reason has the same index as its file's name.
                a.failedWrites.push_back(m_names[i].name);
                a.failedWhy.push_back(why);
            }
        }
    }
    // The count is only ever raised here, never lowered.
    if (s.materialCount < n)
        s.materialCount = static_cast<int16_t>(n);
    // The two kinds are noted separately: a brush change alone does not count as a data change,
    // while a new material causes both.
    if (a.valuesOrNames)
        s.noteChange(model::ChangeKind::DataOnly);
    if (a.brushes)
        s.noteChange(model::ChangeKind::Materials);
    return a;
}

namespace {

// A brush of the material table as the grid's swatch: solid, or hatched with the hatch's number
// (0 horizontal, 3 backward diagonal, 4 cross, 5 diagonal cross).
kx::LogBrush gridBrush(const model::MaterialBrush &b)
{
    // Indexed by the pattern, which must be 0 to 4. Pattern 0 gives -1, meaning solid; pattern 2
    // gives hatch 0, horizontal.
    static constexpr int32_t kHatch[] = {-1, 3, 0, 5, 4};
    const int32_t hatch = kHatch[b.pattern];
    // A solid brush gets style 0, and its -1 is raised to 0; a hatched one gets style 2 with its
    // hatch number.
    return {hatch < 0 ? 0u : 2u, b.colorRef, std::max(hatch, 0)};
}

} // namespace

// Out-of-range limits are clamped, so a reversed range gives an empty table. The rows point into
// m_names and last until the next build.
std::vector<kx::GridColumnDesc> MaterialTableGrid::build(const MaterialEditor &ed, int from, int to)
{
    from = std::clamp(from, 0, ed.count());
    to = std::clamp(to, from, ed.count());
    m_names.clear();
    m_rows.clear();
    for (int i = from; i < to; ++i)
        m_names.push_back(ed.names()[i].name);
    // A second loop on purpose: the name list must be complete before c_str is taken, since
    // growing it could move the strings and leave the rows with dangling pointers.
    for (int i = from; i < to; ++i) {
        Row r{gridBrush(model::brushOfMaterial(ed.names(), i)),
              m_names[std::size_t(i - from)].c_str(),
              {}};
        for (int k = 0; k < model::kMaterialValues; ++k)
            r.values[k] = ed.valueOf(i, k);
        m_rows.push_back(r);
    }
    // The brush and the name, then a column per letter of the row, captioned by its label.
    std::vector<kx::GridColumnDesc> cols{{kx::coltype::Brush, int32_t(offsetof(Row, brush)), 6, 0,
                                          0, 0, kx::text(prestr::MaterialBrushHeading)},
                                         {kx::coltype::String, int32_t(offsetof(Row, name)), 15, 0,
                                          0, kx::colflag::Left,
                                          kx::text(prestr::MaterialNameHeading)}};
    // A row stores every value, but only slots with a letter get a column; the offset of slot k
    // leads to the right float.
    for (int k = 0; k < model::kMaterialSlots; ++k) {
        const char l = ed.letter(k);
        if (l == '.')
            continue;
        // Cuts the label at its "(&" access key and drops trailing blanks, so "Label (&L)" becomes
        // "Label".
        std::string caption = model::letterLabel(l);
        if (const auto at = caption.find("(&"); at != std::string::npos)
            caption.erase(at);
        while (!caption.empty() && caption.back() == ' ')
            caption.pop_back();
        // Seven significant digits: a float's values survive the copy and a paste back.
        cols.push_back({kx::coltype::Float, int32_t(offsetof(Row, values) + k * sizeof(float)), 14,
                        7, 2, 0, caption});
    }
    // The closing entry carries the row size, the distance from one row to the next in data().
    cols.push_back({kx::coltype::End, int32_t(sizeof(Row)), 0, 0, 0, 0, ""});
    return cols;
}

// The copy bits are cleared before the new format is set, so that an earlier choice does not mix
// with it. Other style bits stay.
void MaterialTableGrid::prepare(kx::CGridExCore &grid)
{
    // The copy carries the picture too.
    grid.SetStyle((grid.GetStyle() & ~(kx::gxstyle::CopyMask | kx::gxstyle::NoMetafile)) |
                  kx::gxstyle::Tab | kx::gxstyle::CopyHeader);
}

} // namespace kx::pre
