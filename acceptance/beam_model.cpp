// beam_model MODEL: writes the square example block with beams along its right side and its
// loaded top and a wire along its left side, meshed and not yet analysed, for the scripts that
// look at member forces.

#include "acceptance/fixture_file.h"
#include "model/file/example_models.h"

#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: beam_model MODEL\n";
        return 2;
    }
    kx::model::ModelData st;
    kx::model::file::buildSquareWithMembers(st);
    return writeFixture(st, argv[1]);
}
