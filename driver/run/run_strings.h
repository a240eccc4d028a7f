#pragma once
// The texts a controller shows about a run it ends or words itself, shared by the pre-processor's
// run dialog and the driver, from the driver's string table.

#include "driver/resources/driver_string_ids.h"

#include <string>

namespace kx::run {

// The ids are those of driver/resources/driver_strings.txt (%s and %d: the values filled in).
namespace runstr = driverstr;

// The text of `id` in the run's table.
std::string runText(int id);

} // namespace kx::run
