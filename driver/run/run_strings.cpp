/*
 * Looks a text up by its id in the driver's string table.
 */
#include "driver/run/run_strings.h"

#include "driver/resources/driver_string_ids.h"

namespace kx::run {

std::string runText(int id)
{
    return driverstr::str(id);
}

} // namespace kx::run
