#include "pre/mesh_export/mesh_view_picture.h"

#include "model/element_outline.h"

#include <cstdlib>
#include <initializer_list>

namespace kx::pre {

namespace {

using Row = std::array<std::int16_t, 10>;

constexpr int kQuad = 1, kTriangle = 2, kInfinite = 3, kWire = 4;
// Nodes of the element types 1 to 4.
constexpr int kNodeCounts[] = {8, 6, 5, 3};

std::vector<int> nodesAt(const Row &r, std::initializer_list<int> columns)
{
    std::vector<int> out;
    for (int c : columns)
        out.push_back(r[std::size_t(c)]);
    return out;
}

// The lines inside one element that split it into the form's elements.
void innerLines(MeshViewPicture &out, const Row &r, int type, MeshExportForm form, int centre)
{
    if (form == MeshExportForm::Triangles) {
        if (type == kQuad)
            out.lines.push_back(nodesAt(r, {6, 7, 4, 6, 5, 4})); // m34 m41 m12 m34 m23 m12
        else if (type == kTriangle)
            out.lines.push_back(nodesAt(r, {3, 4, 5, 3})); // m12 m23 m31 m12
    } else if (form == MeshExportForm::QuadTri) {
        if (type == kQuad)
            for (int m : {4, 5, 6, 7}) // each mid-side node to the centre
                out.lines.push_back({r[std::size_t(m)], centre});
        else if (type == kTriangle)
            out.lines.push_back(nodesAt(r, {3, 4, 5}));
    }
}

} // namespace

MeshViewPicture meshViewPicture(const MeshExportData &data, MeshExportForm form)
{
    MeshViewPicture out;
    for (std::size_t e = 0; e < data.mesh.size(); ++e) {
        const Row &r = data.mesh[e];
        const int type = std::abs(r[9]);
        if (type < kQuad || type > kWire)
            continue;
        if (type == kInfinite) {
            out.lines.push_back(nodesAt(r, {0, 1, 2}));
        } else {
            std::vector<int> outline;
            for (int c : model::elementOutlineColumns(type))
                outline.push_back(r[std::size_t(c)]);
            out.lines.push_back(outline);
        }
        innerLines(out, r, type, form, e < data.centres.size() ? data.centres[e] : 0);
        if (form == MeshExportForm::Generated)
            out.numbers.push_back(
                {int(e) + 1, std::vector<int>(r.begin(), r.begin() + kNodeCounts[type - 1])});
    }
    if (form == MeshExportForm::Generated)
        return out;
    // The form's own elements are numbered in their order, each at the mean of its nodes.
    for (std::size_t k = 0; k < data.elements.size(); ++k) {
        const Row &r = data.elements[k];
        std::vector<int> nodes;
        for (int c = 0; c < (form == MeshExportForm::Triangles ? 3 : 4); ++c)
            if (r[std::size_t(c)] > 0)
                nodes.push_back(r[std::size_t(c)]);
        out.numbers.push_back({int(k) + 1, nodes});
    }
    return out;
}

} // namespace kx::pre
