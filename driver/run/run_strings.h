#pragma once
// The texts a controller shows about a run it ends or words itself, shared by the pre-processor's
// run dialog and the driver, from the driver's string table.

#include "driver/resources/driver_string_ids.h"

namespace kx::run {

// The ids are those of driver/resources/driver_strings.txt (%s and %d: the values filled in).
namespace runstr = driverstr;

} // namespace kx::run
