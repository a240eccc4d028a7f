// excavation_geometry MODEL: writes the excavation example's geometry ready to be meshed (four
// sides a region, one step, no mesh) as a new model file.

#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "platform/process/tool_arguments.h"
#include "pre/mesh/example_geometry.h"

#include <iostream>

int main(int argc, char **argv)
{
    const kx::platform::ToolArguments args(argc, argv, "usage: excavation_geometry MODEL\n");
    if (const auto status = args.exitStatus())
        return *status;
    if (args.operands().size() != 1)
        return args.refuse();
    const std::string path = args.operands()[0];
    kx::model::ModelData model;
    kx::mesh::buildExcavationGeometry(model);
    model.Doc.path = path;
    model.Doc.hasFile = 0;
    kx::model::file::WriteOptions o;
    o.view = kx::model::file::windowlessView(model);
    o.create = true;
    const kx::model::file::WriteResult r = kx::model::file::writeModelFile(model, path, o);
    if (!r.ok)
        std::cerr << path << ": " << r.message << '\n';
    return r.ok ? 0 : 1;
}
