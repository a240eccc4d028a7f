#pragma once
// What the mesh view draws of one form of the export: the outlines of the generated mesh's
// elements and of its wires, the lines that split the elements into the form's own, and where
// each element number stands. Joints and beams are not drawn, nor the beam line elements the
// generated form adds. Node numbers are the form's.

#include "pre/mesh_export/mesh_export.h"

#include <vector>

namespace kx::pre {

struct MeshViewPicture
{
    std::vector<std::vector<int>> lines; // polylines through node numbers
    struct Number
    {
        int number;             // the element's number in the form
        std::vector<int> nodes; // it stands at their mean
    };
    std::vector<Number> numbers;
};

MeshViewPicture meshViewPicture(const MeshExportData &data, MeshExportForm form);

} // namespace kx::pre
