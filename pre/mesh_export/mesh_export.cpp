/*
 * Exports the mesh with its restraints and loads as a text file in one of three element forms.
 * buildMeshExport copies the store into plain lists and reshapes the elements; writeMeshText
 * prints those lists through the user's formats; exportMeshText runs both, then encodes and writes
 * the file. The formats are loaded from and saved to the ini file, one section per form. The
 * quadrilateral and triangle form inserts nodes and so renumbers them, which is why its node map
 * has to reach the restraint and load records too. A failing step returns its message and ends the
 * export.
 */
#include "pre/mesh_export/mesh_export.h"

#include "library/errors/file_reason.h"

#include "library/files/mem_file.h"
#include "library/settings/ini_backend.h"
#include "library/strings/string_table.h"
#include "library/strings/text_format.h"
#include "model/loads/load_ops.h"
#include "model/solver_input/condition_records.h"
#include "platform/files/atomic_replace.h"
#include "platform/formats/byte_cursor.h"
#include "platform/text/cp932.h"
#include "platform/text/number_text.h"
#include "pre/mesh_export/fortran_format.h"
#include "pre/resources/pre_string_ids.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <span>

namespace kx::pre {

namespace {

// Indexed by export kind, like the pattern, format and per-line tables below; the order of the
// entries must stay the same in each.
constexpr prestr::Id kKindText[kExportKinds] = {prestr::ElementNodeNumbers, prestr::NodeCoordinates,
                                                prestr::Restraint, prestr::PointLoad,
                                                prestr::DistributedLoad};
// One entry per form. The letters must be as many as the values formElements gives an element: 10,
// 4 and 6.
constexpr const char *kElementPattern[3] = {"IIIIIIIIII", "IIII", "IIIIII"};
constexpr const char *kElementFormat[3] = {"10I5", "4I5", "6I5"};
// The element entry is null because its pattern and format depend on the form and come from the
// two tables above.
constexpr const char *kPattern[kExportKinds] = {nullptr, "FF", "IIFF", "IEE", "IEE"};
constexpr const char *kFormat[kExportKinds] = {nullptr, "2F10.3", "2I5,2F10.3", "I5,2E12.4",
                                               "I5,2E12.4"};
constexpr int kDefaultPerLine[kExportKinds] = {1, 3, 1, 1, 1};
constexpr const char *kLineEnd = "\r\n";

int presetOf(MeshExportForm form)
{
    // Forms 1 to 3 become table indexes 0 to 2; a value outside them is clamped, so 7 gives 2, and
    // the tables are not overrun.
    return std::clamp(int(form), 1, 3) - 1;
}

std::string section(int preset)
{
    return "MESHOUTFORMAT" + std::to_string(preset);
}

bool formatFits(const std::string &text, const std::string &pattern)
{
    std::string converted;
    // The length is tested first, so an overlong text is not converted at all.
    return text.size() <= std::size_t(kMaxExportFormatText) &&
           ConvertFortranFormat(text, pattern, converted);
}

// One conversion of a converted format: 'd', 'f', 'e', or 'n' for the record break.
struct Conversion
{
    char kind;
    int width = 0;
    // -1 means the format gave no decimals; formatValue then uses six, as printf does.
    int decimals = -1;
};

// Reads the output of ConvertFortranFormat back into its conversions.
std::vector<Conversion> parseConverted(const std::string &f)
{
    // Nothing is validated here, so the input must come from a conversion that succeeded.
    // "%12.4Fe" is read as width 12, a point, decimals 4, the skipped 'F' and the kind 'e'.
    std::vector<Conversion> out;
    std::size_t i = 0;
    auto number = [&] {
        int v = 0;
        while (i < f.size() && f[i] >= '0' && f[i] <= '9')
            v = v * 10 + (f[i++] - '0');
        return v;
    };
    while (i < f.size()) {
        if (f[i] == '\\') {
            out.push_back({'n'});
            // The break is stored as two characters, backslash and 'n'.
            i += 2;
            continue;
        }
        ++i; // '%'
        Conversion c{'d'};
        c.width = number();
        if (i < f.size() && f[i] == '.') {
            ++i;
            c.decimals = number();
        }
        ++i; // the ignored size prefix 'F'
        c.kind = i < f.size() ? f[i++] : 'd';
        out.push_back(c);
    }
    return out;
}

void padded(std::string &out, const char *p, std::size_t n, int width)
{
    // Values are right-aligned. A longer one is written whole and not cut: 123456 at width 5 takes
    // six characters and shifts what follows.
    if (int(n) < width)
        out.append(std::size_t(width) - n, ' ');
    out.append(p, n);
}

// Locale-independent; the exponent as its sign and three digits ("1.2500e+001"), the form the
// other solvers read, whatever the C library writes.
void formatValue(std::string &out, const Conversion &c, double v)
{
    // Large enough for the longest fixed value: 309 digits before the point, a sign, the point and
    // 100 decimals make 411 characters.
    char buf[512];
    const int decimals = c.decimals < 0 ? 6 : c.decimals;
    if (c.kind == 'd') {
        // The cast drops the fraction towards zero.
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(v));
        padded(out, buf, std::size_t(r.ptr - buf), c.width);
        return;
    }
    // Infinity and NaN have no numeric text and are written as zero.
    if (!std::isfinite(v))
        v = 0.0;
    if (c.kind == 'f') {
        auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
        padded(out, buf, r.ec == std::errc{} ? std::size_t(r.ptr - buf) : 0, c.width);
        return;
    }
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, decimals);
    std::string s(buf, r.ec == std::errc{} ? std::size_t(r.ptr - buf) : 0);
    const std::size_t e = s.find('e');
    if (e != std::string::npos) {
        // to_chars writes at least two exponent digits. Skipping 'e' and the sign leaves "01" of
        // "1.2500e+01", which is filled up to "001".
        std::string digits = s.substr(e + 2);
        while (digits.size() < 3)
            digits.insert(0, "0");
        s = s.substr(0, e + 2) + digits;
    }
    padded(out, s.data(), s.size(), c.width);
}

// Writes one record through its conversions; a record break is a line end.
void writeRecord(std::string &out, const std::vector<Conversion> &conv,
                 const std::vector<double> &values)
{
    std::size_t next = 0;
    for (const Conversion &c : conv) {
        if (c.kind == 'n') {
            out += kLineEnd;
            continue;
        }
        // Missing values print as 0 and surplus ones are dropped. A record break does not advance
        // the value index.
        formatValue(out, c, next < values.size() ? values[next] : 0.0);
        ++next;
    }
}

// One count line of the file's head: its table text holds the count's conversion.
using Row = std::array<std::int16_t, 10>;

// The values of the forms' rows. The generated form keeps the mesh's (eight nodes, material,
// type) and adds beams as three-node rows of the beam type; the constant-strain triangles hold
// three nodes and the material; the quadrilaterals and triangles four nodes (0 for a triangle's
// fourth), the shape and the material.
constexpr int kTriangleValues = 4;
constexpr int kQuadTriValues = 6;
constexpr std::int16_t kShapeQuad = 1, kShapeTriangle = 2;

// Form 3: a centre node per quadrilateral, numbered next to the corner it takes its number from.
MeshExportResult insertCentreNodes(std::vector<Row> &rows, std::vector<std::array<float, 2>> &nodes,
                                   std::vector<int> &centre, std::vector<int> &nodeMap)
{
    // Entry i holds the present number of the node that was i + 1 in the store. It starts as the
    // identity and moves with each insertion.
    nodeMap.resize(nodes.size());
    for (std::size_t i = 0; i < nodeMap.size(); ++i)
        nodeMap[i] = int(i) + 1;
    centre.assign(rows.size(), 0);
    for (std::size_t e = 0; e < rows.size(); ++e) {
        if (nodes.size() >= std::size_t(kMaxExportNodes))
            return {false, kx::text(prestr::NodeCountOverLimit)};
        // Just the quadrilaterals, type 1, get a centre; for other rows the entry stays 0.
        if (rows[e][9] != 1)
            continue;
        const int c1 = rows[e][0], c2 = rows[e][1], c3 = rows[e][2], c4 = rows[e][3];
        // Takes the diagonal whose corner numbers lie closer together, and the larger number on
        // it. Corners 1, 5, 12, 9 differ by 11 and 4, so n is 9: the centre becomes node 9 and the
        // old node 9 becomes 10.
        const int n = std::abs(c1 - c3) >= std::abs(c2 - c4) ? std::max(c2, c4) : std::max(c1, c3);
        if (n < 1 || n > int(nodes.size()))
            return {false, kx::text(prestr::InternalError)};
        centre[e] = n;
        // The coordinates are filled in after the loop; the insertion makes room so that list
        // positions and node numbers stay in step.
        nodes.insert(nodes.begin() + (n - 1), std::array<float, 2>{0.0f, 0.0f});
        // Rows already handled are renumbered as well. Just the first eight slots are nodes; slots
        // 8 and 9, material and type, must not shift. An unused slot of 0 stays 0 because n is at
        // least 1.
        for (Row &r : rows)
            for (int k = 0; k < 8; ++k)
                if (r[k] >= n)
                    ++r[k];
        // The comparison is strict so that the centre just given number n keeps it. No earlier
        // centre can hold n, since n was the number of a corner.
        for (int &c : centre)
            if (c > n)
                ++c;
        for (int &m : nodeMap)
            if (m >= n)
                ++m;
    }
    // A second pass, once all numbers are final: each centre is the mean of its four corners.
    // Corners (0,0), (4,0), (4,2) and (0,2) give (2,1).
    for (std::size_t e = 0; e < rows.size(); ++e) {
        if (rows[e][9] != 1)
            continue;
        if (centre[e] < 1)
            return {false, kx::text(prestr::InternalError)};
        float x = 0.0f, y = 0.0f;
        for (int k = 0; k < 4; ++k) {
            x += nodes[std::size_t(rows[e][k] - 1)][0];
            y += nodes[std::size_t(rows[e][k] - 1)][1];
        }
        nodes[std::size_t(centre[e] - 1)] = {x * 0.25f, y * 0.25f};
    }
    return MeshExportResult::success();
}

// The solver input's restraint and load records of the store, read back from their binary form.
MeshExportResult conditionRecords(const model::ModelData &store, const std::vector<int> *nodeMap,
                                  MeshExportData &out)
{
    // The loads split as for the solver input.
    const model::loads::SolverLoads split = model::loads::splitLoads(store);
    // A refusal or a bad reference ends the export before any record is written, so the lists are
    // not filled in part.
    if (!split.refusal.empty())
        return {false, kx::formatText(prestr::LoadsNotExported, split.refusal.c_str())};
    if (std::string why = model::checkConditionReferences(store, split); !why.empty())
        return {false, why};
    CMemfile m;
    // The reading below depends on this order: restraints, then point loads, then edge loads. With
    // a node map the records carry the renumbered nodes.
    model::WriteRestraintRecords(m, store, nodeMap);
    model::WriteLoadRecords(m, store, split, nodeMap);
    const std::uint8_t *p = m.GetBuffer();
    ByteReader in(p, p ? m.GetLength() : 0, "conditions");
    for (;;) {
        // Braced initialisers are evaluated from left to right, so the fields are read in the
        // order written here. Each list ends with a record whose node is 0; it is read in full
        // before the test, which leaves the reader at the start of the next list.
        MeshExportData::Restraint r{in.i16(), in.i16(), in.f32(), in.f32()};
        if (r.node == 0)
            break;
        out.restraints.push_back(r);
    }
    for (;;) {
        MeshExportData::PointLoad r{in.i16(), in.f32(), in.f32()};
        if (r.node == 0)
            break;
        out.pointLoads.push_back(r);
    }
    for (;;) {
        MeshExportData::EdgeLoad r{};
        // The record holds its three nodes first, then three values and three more, one of each
        // per node.
        for (auto &n : r.node)
            n = in.i16();
        for (auto &v : r.first)
            v = in.f32();
        for (auto &v : r.second)
            v = in.f32();
        if (r.node[0] == 0)
            break;
        out.edgeLoads.push_back(r);
    }
    return MeshExportResult::success();
}

} // namespace

// A kind outside the table gives an empty text.
std::string meshExportKindText(int kind)
{
    return kind >= 0 && kind < kExportKinds ? kx::text(kKindText[kind]) : std::string();
}

MeshExportFormats defaultMeshExportFormats(MeshExportForm form)
{
    MeshExportFormats f;
    f.preset = presetOf(form);
    for (int k = 0; k < kExportKinds; ++k) {
        // Elements are the one kind whose format and pattern change with the form.
        f.format[k] = k == kExportElements ? kElementFormat[f.preset] : kFormat[k];
        f.pattern[k] = k == kExportElements ? kElementPattern[f.preset] : kPattern[k];
        f.perLine[k] = kDefaultPerLine[k];
    }
    return f;
}

// Returns an empty string when the formats can be used, otherwise the message for the first
// problem found. writeMeshText relies on this check for its indexes and conversions.
std::string checkMeshExportFormats(const MeshExportFormats &f)
{
    for (int kind : f.order) {
        // The range test has to come first, because the kind indexes the arrays in the lines after
        // it.
        if (kind < 0 || kind >= kExportKinds)
            return kx::text(prestr::ExportOrderInvalid);
        if (!formatFits(f.format[kind], f.pattern[kind]))
            return kx::formatText(prestr::ExportFormatInvalid, kx::text(kKindText[kind]).c_str());
        if (f.perLine[kind] < 1 || f.perLine[kind] > kMaxRecordsPerLine)
            return kx::formatText(prestr::ExportPerLineInvalid, kx::text(kKindText[kind]).c_str());
    }
    // Sorted, a valid order is exactly 0 to 4. This catches a kind listed twice, such as 0, 1, 1,
    // 3, 4, where each entry alone is in range.
    std::array<int, kExportKinds> sorted = f.order;
    std::sort(sorted.begin(), sorted.end());
    for (int k = 0; k < kExportKinds; ++k)
        if (sorted[k] != k)
            return kx::text(prestr::ExportOrderInvalid);
    return {};
}

MeshExportFormats loadMeshExportFormats(MeshExportForm form)
{
    // Starting from the defaults lets each stored entry be judged alone: a bad format or count
    // keeps its default and the others still load. The pattern is not read from the ini file;
    // stored formats are tested against the default one.
    MeshExportFormats f = defaultMeshExportFormats(form);
    IniBackend &ini = iniBackend();
    const std::string sec = section(f.preset);
    std::array<int, kExportKinds> order{};
    for (int i = 0; i < kExportKinds; ++i) {
        const std::string n = std::to_string(i);
        order[i] = ini.getInt(VorizuIni, sec, "JUN" + n, i);
        const int per = ini.getInt(VorizuIni, sec, "NUMELEMINLINE" + n, f.perLine[i]);
        if (per >= 1 && per <= kMaxRecordsPerLine)
            f.perLine[i] = per;
        const std::string text = ini.getString(VorizuIni, sec, "FORMAT" + n, f.format[i]);
        if (formatFits(text, f.pattern[i]))
            f.format[i] = text;
    }
    // The order is taken whole or not at all, since one bad entry would leave a kind out or repeat
    // it.
    std::array<int, kExportKinds> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    if (sorted == std::array<int, kExportKinds>{0, 1, 2, 3, 4})
        f.order = order;
    return f;
}

MeshExportFormats storedMeshExportFormats(MeshExportForm form, const MeshExportFormats &numbering)
{
    MeshExportFormats f = loadMeshExportFormats(form);
    // The numbering switches are not kept in the ini file, so they are carried over from the
    // formats passed in.
    f.elementNumbers = numbering.elementNumbers;
    f.nodeNumbers = numbering.nodeNumbers;
    return f;
}

// Writes the keys that loadMeshExportFormats reads. Nothing is checked here; unusable values are
// dropped on loading.
void saveMeshExportFormats(const MeshExportFormats &f)
{
    IniBackend &ini = iniBackend();
    const std::string sec = section(f.preset);
    for (int i = 0; i < kExportKinds; ++i) {
        const std::string n = std::to_string(i);
        ini.writeString(VorizuIni, sec, ("JUN" + n).c_str(), std::to_string(f.order[i]).c_str());
        ini.writeString(VorizuIni, sec, ("NUMELEMINLINE" + n).c_str(),
                        std::to_string(f.perLine[i]).c_str());
        ini.writeString(VorizuIni, sec, ("FORMAT" + n).c_str(), f.format[i].c_str());
    }
}

namespace {

// Collects element rows, each from its values in order.
struct ElementRows
{
    std::vector<Row> rows;
    void add(std::initializer_list<int> v)
    {
        // Slots without a value stay 0. There is no bounds check, so a caller may pass at most ten
        // values.
        Row r{};
        std::size_t k = 0;
        for (int x : v)
            r[k++] = std::int16_t(x);
        rows.push_back(r);
    }
};

// The generated elements as they are, then a beam element per division of each beam segment.
std::vector<Row> generatedElements(const model::ModelData &store, const std::vector<Row> &rows)
{
    ElementRows out{rows};
    for (int i = 0; i < store.segmentCount; ++i) {
        const model::segment &s = store.SegmentTable[i];
        if (!(s.flags & model::segflag::Beam))
            continue;
        // Neighbouring divisions share a node: division 0 takes chain entries 0, 1, 2 and division
        // 1 takes 2, 3, 4. The second condition keeps the last entry inside the chain. This form
        // inserts no nodes, so the store's numbers are valid as they are.
        for (int k = 0; k < s.divisionCount && 2 * k + 2 < model::kNodeChainLength; ++k)
            out.add({s.nodeChain[2 * k], s.nodeChain[2 * k + 1], s.nodeChain[2 * k + 2], 1, 1, 1, 1,
                     1, s.memberSet, etype::Beam});
    }
    return out.rows;
}

// Each quadrilateral in six triangles, each triangle in four.
std::vector<Row> triangleElements(const std::vector<Row> &rows)
{
    ElementRows out;
    for (const Row &r : rows) {
        // Slot 8 is the material and is passed on to each part.
        const int m = r[8];
        if (r[9] == 1) {
            const int c1 = r[0], c2 = r[1], c3 = r[2], c4 = r[3];
            const int m12 = r[4], m23 = r[5], m34 = r[6], m41 = r[7];
            // The line from m12 to m34 halves the quadrilateral, and each half gives three
            // triangles. The midside nodes become corners, so no new node is needed.
            out.add({c1, m12, m41, m});
            out.add({m41, m12, m34, m});
            out.add({m41, m34, c4, m});
            out.add({m12, c2, m23, m});
            out.add({m12, m23, m34, m});
            out.add({m34, m23, c3, m});
        } else if (r[9] == 2) {
            const int c1 = r[0], c2 = r[1], c3 = r[2], m12 = r[3], m23 = r[4], m31 = r[5];
            out.add({c1, m12, m31, m});
            out.add({m12, m23, m31, m});
            out.add({c2, m23, m12, m});
            out.add({m31, m23, c3, m});
        }
    }
    return out.rows;
}

// Each quadrilateral in four about its centre node, each triangle in two triangles and a
// quadrilateral.
std::vector<Row> quadTriElements(const std::vector<Row> &rows, const std::vector<int> &centre)
{
    ElementRows out;
    for (std::size_t e = 0; e < rows.size(); ++e) {
        const Row &r = rows[e];
        const int m = r[8];
        if (r[9] == 1) {
            const int c1 = r[0], c2 = r[1], c3 = r[2], c4 = r[3];
            // The rows and the centre list share the index e, and both already hold the numbers
            // from after the insertions.
            const int m12 = r[4], m23 = r[5], m34 = r[6], m41 = r[7], c = centre[e];
            out.add({m41, c1, m12, c, kShapeQuad, m});
            out.add({m12, c2, m23, c, kShapeQuad, m});
            out.add({m23, c3, m34, c, kShapeQuad, m});
            out.add({m34, c4, m41, c, kShapeQuad, m});
        } else if (r[9] == 2) {
            const int c1 = r[0], c2 = r[1], c3 = r[2], m12 = r[3], m23 = r[4], m31 = r[5];
            // Corners c2 and c3 are cut off as triangles, and what remains around c1 is the
            // quadrilateral.
            out.add({c2, m23, m12, 0, kShapeTriangle, m});
            out.add({m31, m23, c3, 0, kShapeTriangle, m});
            out.add({c1, m12, m23, m31, kShapeQuad, m});
        }
    }
    return out.rows;
}

std::vector<Row> formElements(const model::ModelData &store, MeshExportForm form,
                              const std::vector<Row> &rows, const std::vector<int> &centre,
                              int &valuesPerElement)
{
    // valuesPerElement tells writeMeshText how many of a row's ten slots to print.
    switch (form) {
    case MeshExportForm::Generated:
        valuesPerElement = 10;
        return generatedElements(store, rows);
    case MeshExportForm::Triangles:
        valuesPerElement = kTriangleValues;
        return triangleElements(rows);
    case MeshExportForm::QuadTri:
        valuesPerElement = kQuadTriValues;
        return quadTriElements(rows, centre);
    }
    return {};
}

} // namespace

MeshExportResult buildMeshExport(const model::ModelData &store, MeshExportForm form,
                                 MeshExportData &out)
{
    out = MeshExportData{};
    if (store.elementCount <= 0 || store.nodeCount <= 0)
        return {false, kx::text(prestr::NoMesh)};
    const int elements = std::min<int>(store.elementCount, kMaxElements);
    std::vector<Row> rows(std::size_t(elements), Row{});
    // Signs are dropped: a stored -3 is exported as 3.
    for (int e = 0; e < elements; ++e)
        for (int k = 0; k < 10; ++k)
            rows[e][k] = std::int16_t(std::abs(store.elementAt(e, k)));
    out.nodes.resize(std::size_t(std::min<int>(store.nodeCount, kMaxNodes)));
    // The table holds the x values of all nodes first, and the y values start at kMaxNodes.
    for (std::size_t n = 0; n < out.nodes.size(); ++n)
        out.nodes[n] = {store.NodeCoordTable[n], store.NodeCoordTable[kMaxNodes + n]};

    std::vector<int> centre, nodeMap;
    // Has to come before the elements and the conditions are built, because it changes the node
    // numbers both of them use.
    if (form == MeshExportForm::QuadTri) {
        if (MeshExportResult r = insertCentreNodes(rows, out.nodes, centre, nodeMap); !r.ok)
            return r;
    }
    out.mesh = rows;
    out.centres = centre;
    // The other forms leave the list empty; it is filled with zeros to one entry per row.
    out.centres.resize(rows.size());
    out.elements = formElements(store, form, rows, centre, out.valuesPerElement);
    // 32767 is the largest 16-bit signed number. With six triangles each, 5461 quadrilaterals give
    // 32766 elements and pass, while 5462 give 32772 and are refused.
    if (out.elements.size() > 32767)
        return {false, kx::text(prestr::TooManyElements)};
    // The map is passed just for the form that fills it.
    return conditionRecords(store, form == MeshExportForm::QuadTri ? &nodeMap : nullptr, out);
}

MeshExportResult writeMeshText(const MeshExportFormats &f, const MeshExportData &data,
                               std::string &text)
{
    // Checked before anything is printed: the kinds below are used as indexes and the result of
    // the conversion is not tested again.
    if (std::string why = checkMeshExportFormats(f); !why.empty())
        return {false, why};
    // Nodes of the distributed loads, each once with the values of its first division.
    struct NodeValues
    {
        int node;
        float v1, v2;
    };
    // Collected before the head because the head states its size. Edges with nodes 1, 2, 3 and 3,
    // 4, 5 give five entries, and node 3 keeps the values of the first edge.
    std::vector<NodeValues> distributed;
    for (const auto &r : data.edgeLoads)
        for (int k = 0; k < 3; ++k)
            if (std::none_of(distributed.begin(), distributed.end(),
                             [&](const NodeValues &d) { return d.node == r.node[k]; }))
                distributed.push_back({r.node[k], r.first[k], r.second[k]});

    text.clear();
    // The counts keep this fixed order whatever order the user chose for the sections.
    text += kx::formatText(prestr::ExportElementCount, unsigned(data.elements.size())) + kLineEnd;
    text += kx::formatText(prestr::ExportNodeCount, unsigned(data.nodes.size())) + kLineEnd;
    text +=
        kx::formatText(prestr::ExportRestraintCount, unsigned(data.restraints.size())) + kLineEnd;
    text +=
        kx::formatText(prestr::ExportPointLoadCount, unsigned(data.pointLoads.size())) + kLineEnd;
    text +=
        kx::formatText(prestr::ExportDistributedLoadCount, unsigned(distributed.size())) + kLineEnd;
    for (int kind : f.order) {
        std::string converted;
        ConvertFortranFormat(f.format[kind], f.pattern[kind], converted);
        const std::vector<Conversion> conv = parseConverted(converted);
        int counter = 0;
        // Writes one record and ends the line after perLine of them. With three per line, seven
        // nodes give lines of 3, 3 and 1; the line end of the last comes after the switch.
        auto record = [&](const std::vector<double> &values, int number, bool numbered,
                          const char *tail) {
            if (numbered)
                text += "[" + std::to_string(number) + "] ";
            writeRecord(text, conv, values);
            text += tail;
            if (++counter == f.perLine[kind]) {
                text += kLineEnd;
                counter = 0;
            }
        };
        switch (kind) {
        case kExportElements:
            for (std::size_t e = 0; e < data.elements.size(); ++e) {
                // Just the slots the form uses are passed on; the rest of the ten are padding.
                std::vector<double> v(data.elements[e].begin(),
                                      data.elements[e].begin() + data.valuesPerElement);
                record(v, int(e) + 1, f.elementNumbers, "");
            }
            break;
        case kExportNodes:
            // Numbered nodes get three spaces behind them, which separate a record from the next
            // number on the same line.
            for (std::size_t n = 0; n < data.nodes.size(); ++n)
                record({data.nodes[n][0], data.nodes[n][1]}, int(n) + 1, f.nodeNumbers,
                       f.nodeNumbers ? "   " : "");
            break;
        case kExportRestraints:
            for (const auto &r : data.restraints)
                record({double(r.node), double(r.code), r.v1, r.v2}, 0, false, "");
            break;
        case kExportPointLoads:
            for (const auto &r : data.pointLoads)
                record({double(r.node), r.v1, r.v2}, 0, false, "");
            break;
        case kExportDistributedLoads:
            for (const auto &d : distributed)
                record({double(d.node), d.v1, d.v2}, 0, false, "");
            break;
        }
        // Closes a line that is not full. A full last line already has its end, so no blank line
        // follows it.
        if (counter != 0)
            text += kLineEnd;
    }
    return MeshExportResult::success();
}

// The file is touched only after the whole text has been built, so a refused export leaves an
// existing file as it was.
MeshExportResult exportMeshText(const model::ModelData &store, MeshExportForm form,
                                const MeshExportFormats &formats, const std::string &path)
{
    MeshExportData data;
    if (MeshExportResult r = buildMeshExport(store, form, data); !r.ok)
        return r;
    std::string text;
    if (MeshExportResult r = writeMeshText(formats, data, text); !r.ok)
        return r;
    // The text is built as UTF-8 and written in code page 932, the Japanese Windows encoding.
    const std::string bytes = platform::utf8ToCp932(text);
    const platform::ReplaceResult written =
        platform::replaceFile(path, std::as_bytes(std::span(bytes.data(), bytes.size())));
    if (!written.ok()) // the path, then why it could not be written
        return {false, kx::formatText(prestr::OutputNotWritable, path.c_str()) + "\n" +
                           writeErrorReason(written.error, path)};
    return MeshExportResult::success();
}

} // namespace kx::pre
