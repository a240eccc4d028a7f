#pragma once
// The pre-processor's string table registered as the program registers it.

#include "library/strings/string_table.h"
#include "pre/resources/pre_string_ids.h"

namespace kx::pre::testing {

// The number of strings registered.
inline int loadPreStrings()
{
    return static_cast<int>(kx::registerStringTable(kx::ProgramModule, kx::prestr::table));
}

} // namespace kx::pre::testing
