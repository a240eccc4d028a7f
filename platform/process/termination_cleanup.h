#pragma once
// Files a program removes when it is ended by a signal (SIGTERM, SIGINT, SIGHUP, SIGQUIT), as it
// removes them when it ends normally: temporary files in a shared folder are not left behind
// for every later listing of that folder. A kill that cannot be caught (SIGKILL) still leaves
// them. Registration is for the main thread; the handler only unlinks, then ends the program by
// the same signal.

#include <string>

namespace kx::platform {

// Removes `path` when a termination signal ends the program; false when every slot is taken.
bool removeOnTermination(const std::string &path);
// Takes `path` off again (the program removed it itself).
void keepOnTermination(const std::string &path);

} // namespace kx::platform
