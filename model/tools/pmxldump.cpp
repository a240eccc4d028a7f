// pmxldump FILE: every element of a model file as readable text; a damaged file gives a message
// on standard error and status 1.

#include "library/errors/file_reason.h"
#include "model/file/model_dump.h"
#include "platform/process/tool_arguments.h"

#include <iostream>

int main(int argc, char **argv)
{
    const kx::platform::ToolArguments args(argc, argv, "usage: pmxldump FILE\n");
    if (const auto status = args.exitStatus())
        return *status;
    if (args.operands().size() != 1)
        return args.refuse();
    const std::string &file = args.operands()[0];
    if (const std::string refusal = kx::cannotReadMessage(file); !refusal.empty()) {
        std::cerr << "pmxldump: " << refusal << '\n';
        return 1;
    }
    return kx::model::file::dumpModelFile(file, std::cout, std::cerr) ? 0 : 1;
}
