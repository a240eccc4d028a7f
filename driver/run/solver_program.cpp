#include "driver/run/solver_program.h"

#include <filesystem>

#include <unistd.h>

namespace kx::run {

std::string resolveSolverProgram(const std::string &setting, const std::string &ownFolder)
{
    if (setting.find('/') != std::string::npos)
        return setting;
    const std::filesystem::path beside = std::filesystem::path(ownFolder) / setting;
    if (!setting.empty() && ::access(beside.c_str(), X_OK) == 0)
        return beside.string();
    if (setting.empty() || setting == DefaultSolverSetting)
        return (std::filesystem::path(ownFolder) / "Solver").string();
    return setting;
}

} // namespace kx::run
