// make_examples OUTDIR: writes the example models square.pmxl (one step, no mesh),
// square_mesh.pmxl (one step with a 2 × 2 mesh) and excavation.pmxl (two steps: the second
// excavates the upper layer). OUTDIR is the name the user gave: decided once as an output name
// is (another user's link in a shared folder refused), made when missing, and the models go into
// the folder it reached; a folder refused or not made stops the tool with its reason (status 1).

#include "library/errors/file_reason.h"
#include "library/strings/string_table.h"
#include "model/file/example_models.h"
#include "model/file/model_file.h"
#include "model/resources/model_string_ids.h"
#include "platform/files/atomic_replace.h"
#include "platform/files/file_tree.h"
#include "platform/process/tool_arguments.h"

#include <cerrno>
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

// The folder the models go into: `operand` decided as an output name is, made when missing, and
// decided again once it is there (a link another user put at a name still missing at the first
// look is refused too). Then named without links, so that no later change of the name
// redirects the models; in a shared folder only the user can change it then. 0 or the errno.
int decideFolder(const std::string &operand, std::string &folder)
{
    if (const int error = platform::writtenFile(operand, folder); error != 0)
        return error;
    if (const int error = platform::makeFolders(folder); error != 0)
        return error;
    if (const int error = platform::writtenFile(operand, folder); error != 0)
        return error;
    folder = platform::resolvedPath(folder);
    return folder.empty() ? ENOENT : 0;
}

// The folder operand refused or not made: said as a model write's refusal, the operand named.
int refuseFolder(const std::string &operand, int error)
{
    std::cerr << "make_examples: "
              << withWriteErrorReason(kx::text(modelstr::CannotWriteModel) +
                                          writeErrorReason(error, operand),
                                      error, operand)
              << '\n';
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    const platform::ToolArguments args(argc, argv, "usage: make_examples OUTDIR\n");
    if (const auto status = args.exitStatus())
        return *status;
    if (args.operands().size() != 1)
        return args.refuse();
    const std::string &operand = args.operands()[0];
    std::string folder;
    if (const int error = decideFolder(operand, folder); error != 0)
        return refuseFolder(operand, error);
    const std::filesystem::path dir(folder);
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
