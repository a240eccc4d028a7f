// make_examples OUTDIR: writes the example models square.pmxl (one step, no mesh),
// square_mesh.pmxl (one step, meshed 2 × 2) and excavation.pmxl (two steps: the second
// excavates the upper layer), each step's mesh generated and decided (its nodes renumbered) as in
// pre. OUTDIR is the name the user gave: decided as an output name is (another user's link or
// folder in a shared folder refused), made when missing, and the models go into the folder it
// reached; a folder refused or not made stops the tool with its reason (status 1).

#include "library/errors/file_reason.h"
#include "library/strings/string_table.h"
#include "model/resources/model_string_ids.h"
#include "platform/files/atomic_replace.h"
#include "platform/process/tool_arguments.h"
#include "pre/mesh/bundled_examples.h"

#include <iostream>

using namespace kx;

namespace {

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
    if (const int error = platform::writtenFolder(operand, folder); error != 0)
        return refuseFolder(operand, error);
    return mesh::writeBundledExamples(folder, std::cerr) ? 0 : 1;
}
