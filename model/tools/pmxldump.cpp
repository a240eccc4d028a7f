// pmxldump FILE: every element of a model file as readable text; a damaged file gives a message
// on standard error and status 1.

#include "library/errors/file_reason.h"
#include "model/file/model_dump.h"

#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: pmxldump FILE\n";
        return 2;
    }
    if (const std::string refusal = kx::cannotReadMessage(argv[1]); !refusal.empty()) {
        std::cerr << "pmxldump: " << refusal << '\n';
        return 1;
    }
    return kx::model::file::dumpModelFile(argv[1], std::cout, std::cerr) ? 0 : 1;
}
