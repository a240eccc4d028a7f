// make_examples OUTDIR: writes the example models square.pmxl (one step, no mesh),
// square_mesh.pmxl (one step, meshed 2 × 2) and excavation.pmxl (two steps: the second
// excavates the upper layer), their meshes made by the mesh generator.

#include "platform/files/file_tree.h"
#include "platform/process/tool_arguments.h"
#include "pre/mesh/bundled_examples.h"

#include <iostream>

using namespace kx;

int main(int argc, char **argv)
{
    const platform::ToolArguments args(argc, argv, "usage: make_examples OUTDIR\n");
    if (const auto status = args.exitStatus())
        return *status;
    if (args.operands().size() != 1)
        return args.refuse();
    const std::string dir = args.operands()[0];
    platform::makeFolders(dir);
    return mesh::writeBundledExamples(dir, std::cerr) ? 0 : 1;
}
