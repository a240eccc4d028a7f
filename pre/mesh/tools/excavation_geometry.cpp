// excavation_geometry MODEL: writes the excavation example's geometry ready to be meshed (four
// sides a region, one step, no mesh) as a new model file.

#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "pre/mesh/example_geometry.h"

#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: excavation_geometry MODEL\n";
        return 2;
    }
    kx::model::ModelData model;
    kx::mesh::buildExcavationGeometry(model);
    model.Doc.path = argv[1];
    model.Doc.hasFile = 0;
    kx::model::file::WriteOptions o;
    o.view = kx::model::file::windowlessView(model);
    o.create = true;
    const kx::model::file::WriteResult r = kx::model::file::writeModelFile(model, argv[1], o);
    if (!r.ok)
        std::cerr << argv[1] << ": " << r.message << '\n';
    return r.ok ? 0 : 1;
}
