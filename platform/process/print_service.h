#pragma once
// What the system's print service answered: its print calls are made for a program by the
// toolkit, which keeps the answer to itself.

#include <string>

namespace kx::platform {

// The refusal of the last request this thread made of the print service (a job sent to a printer
// that does not accept jobs, say), in the service's words; empty when it was taken, or when no
// print service is loaded in the program.
std::string lastPrintServiceRefusal();

} // namespace kx::platform
