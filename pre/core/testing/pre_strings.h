#pragma once
// The pre-processor's string table, read from the source tree and registered as the program
// registers its own copy.

#include "library/strings/string_table_text.h"

#include <fstream>
#include <sstream>

namespace kx::pre::testing {

// The number of strings registered.
inline int loadPreStrings()
{
    std::ifstream in(KX_SOURCE_DIR "/pre/resources/pre_strings.txt");
    std::stringstream text;
    text << in.rdbuf();
    return kx::registerStringTableText(text.str());
}

} // namespace kx::pre::testing
