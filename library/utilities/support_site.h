#pragma once
// The address of the suite's support site, which the help command opens and the about boxes
// link to: the environment's KX_SUPPORT_SITE; empty when it names none.

#include <cstdlib>
#include <string>

namespace kx {

inline std::string supportSiteAddress()
{
    const char *url = std::getenv("KX_SUPPORT_SITE");
    return url ? std::string(url) : std::string();
}

} // namespace kx
