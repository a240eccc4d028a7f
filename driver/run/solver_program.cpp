/*
 * Turns the solver setting into the program to start, by tests whose order matters.
 */
#include "driver/run/solver_program.h"

#include <filesystem>

#include "platform/files/file_calls.h"

namespace kx::run {

std::string resolveSolverProgram(const std::string &setting, const std::string &ownFolder)
{
    if (setting.find('/') != std::string::npos)
        return setting;
    const std::filesystem::path beside = std::filesystem::path(ownFolder) / setting;
    // An empty name would leave the folder itself, which can pass an X_OK test.
    if (!setting.empty() && platform::accessError(beside.string(), X_OK) == 0)
        return beside.string();
    // An executable with the default name beside the controller has already been chosen above.
    if (setting.empty() || setting == DefaultSolverSetting)
        return (std::filesystem::path(ownFolder) / "Solver").string();
    return setting;
}

} // namespace kx::run
