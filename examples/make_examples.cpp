// make_examples OUTDIR: writes the example models square.pmxl (one step, no mesh),
// square_mesh.pmxl (one step with a 2 × 2 mesh) and excavation.pmxl (two steps: the second
// excavates the upper layer).

#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "platform/process/tool_arguments.h"

#include <filesystem>
#include <iostream>

using namespace kx;

namespace {

bool write(model::ModelData &st, const std::string &path, bool create)
{
    st.Doc.path = path;
    st.Doc.hasFile = create ? 0 : 1;
    model::file::WriteOptions o;
    o.view = model::file::windowlessView(st);
    o.create = create;
    model::file::WriteResult r = model::file::writeModelFile(st, path, o);
    if (!r.ok)
        std::cerr << path << ": " << r.message << '\n';
    return r.ok;
}

} // namespace

int main(int argc, char **argv)
{
    const platform::ToolArguments args(argc, argv, "usage: make_examples OUTDIR\n");
    if (const auto status = args.exitStatus())
        return *status;
    if (args.operands().size() != 1)
        return args.refuse();
    const std::filesystem::path dir(args.operands()[0]);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    model::ModelData st;
    bool ok = true;
    model::file::buildSquareModel(st, false);
    ok &= write(st, (dir / "square.pmxl").string(), true);
    model::file::buildSquareModel(st, true, 1.0, true);
    ok &= write(st, (dir / "square_mesh.pmxl").string(), true);
    const std::string exc = (dir / "excavation.pmxl").string();
    model::file::buildExcavationStep(st, 1, 100.0f);
    // The second step is added to the file the first made: without it there is nothing to add to,
    // and the first refusal already says why.
    if (write(st, exc, true)) {
        model::file::buildExcavationStep(st, 2, 40.0f);
        ok &= write(st, exc, false);
    } else {
        ok = false;
    }
    return ok ? 0 : 1;
}
